#pragma once
// The program's own limits, set once at start-up.

// Raises the soft limit of open files to the hard one: a walk holds folders
// open, and nothing the user has should be lost to a low default. Left as
// it is when the system refuses.
void releve_limite_fichiers();
