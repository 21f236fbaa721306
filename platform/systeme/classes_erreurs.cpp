/*
 * Sorts errno values into volume failures and descriptor exhaustion, and turns a thrown failure
 * into the errno it stands for.
 */
#include "platform/systeme/classes_erreurs.h"

#include <cerrno>
#include <new>
#include <system_error>

bool echec_de_volume(int erreur) {
    switch (erreur) {
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ESTALE:
    case EREMOTEIO:
    case EUCLEAN:
    case ETIMEDOUT:
    case ENOTCONN:
    case ECONNABORTED:
    case ECONNRESET:
    case ECONNREFUSED:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ENOLINK:
    case ECOMM:
    case EPROTO:
        return true;
    default:
        return false;
    }
}

bool manque_de_descripteurs(int erreur) {
    return erreur == EMFILE || erreur == ENFILE;
}

// Allocation failure gives ENOMEM; a system_error gives its own value only for the generic or
// system category and a nonzero code, so a zero code or any other category becomes EIO, as does
// any other exception.
int erreur_de(const std::exception_ptr& echec) noexcept {
    try {
        std::rethrow_exception(echec);
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    } catch (const std::system_error& e) {
        const bool errno_ = e.code().category() == std::generic_category() ||
                            e.code().category() == std::system_category();
        return errno_ && e.code().value() != 0 ? e.code().value() : EIO;
    } catch (...) {
        return EIO;
    }
}
