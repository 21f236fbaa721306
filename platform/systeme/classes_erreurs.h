#pragma once
// Which failures a call's errno, or a thrown failure, stands for.
#include <exception>

// A failure of the volume rather than of the folder: the folder may hold
// entries that were not given (EIO, ENOTCONN, ESTALE, ETIMEDOUT, ...). A
// permission refusal is none.
bool echec_de_volume(int erreur);

// The process, or the system, is out of descriptors.
bool manque_de_descripteurs(int erreur);

// The errno a reader's failure stands for.
int erreur_de(const std::exception_ptr& echec) noexcept;
