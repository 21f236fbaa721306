#pragma once
// A second source of a folder's names, for the shares the desktop opens
// through GVFS (smb://, sftp://, dav://...): GVFS shows each under the
// user's runtime folder (`$XDG_RUNTIME_DIR/gvfs/smb-share:server=S,share=X`)
// through gvfsd-fuse, where every entry examined is a request that the
// share's daemon answers one at a time, a round trip to the server each.
// Its daemon lists a whole folder, types and sizes with the names, in one
// exchange when asked through GIO (g_file_enumerate_children), as the file
// managers ask it.
//
// The folder is still opened through its FUSE path, which gives its
// identity and keeps every path shown and every link the same; only the
// reading of its names and the examination of its files come from GIO. A
// sub-folder, and any entry GIO does not plainly call a file or a folder,
// is examined through the FUSE path as before, so that identities, links
// and every attribute are those that path gives. Any failure of GIO gives
// the folder back to the FUSE path whole.
#include "platform/parcours/enumeration_donnees.h"

#include <cstddef>
#include <string>

// Reads the names of the folder open at `fd` through GIO when it lies in
// a GVFS share folder that GIO reaches: `d` then holds them (the caller's
// descriptor stays the caller's) and the answer is true. False, `d`
// untouched, for any other folder and on any GIO error.
bool lit_noms_gio(TEnumeration::TDonnees& d, int fd);

// examine_entree() for names read by lit_noms() or lit_noms_gio(): a file
// whose size GIO gave is not examined again.
int examine_entree_lue(int fd, const char* nom, TEntreeRepertoire& entree, int& erreur);

// Folders whose names GIO gave since the program started.
std::size_t dossiers_lus_par_gio();

// The GVFS folder of the user (`$XDG_RUNTIME_DIR/gvfs`, else
// `/run/user/UID/gvfs`), with a final slash.
std::string dossier_gvfs();
