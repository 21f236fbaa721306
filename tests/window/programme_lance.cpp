/*
 * Starts the program under test as a child process with posix_spawn. The display variables are
 * taken out of its environment, its standard input is /dev/null, and its outputs go to files or to
 * a descriptor. demarre only starts the child; attend_fin reaps it and turns its status into a
 * shell-style code. lance chains the two with a temporary tree that holds the two output files,
 * and reads them back once the child has ended.
 */
#include "programme_lance.h"

#include "../platform/contenu_fichiers.h"
#include "outils_fenetre.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX asks the program to declare environ itself; it is read to copy this process's variables.
extern char** environ;

namespace {

// The pointers point into the strings of textes, so that vector must stay alive and unchanged
// while the result is used; the closing nullptr ends an argv or envp array.
std::vector<char*> pointeurs(std::vector<std::string>& textes) {
    std::vector<char*> resultat;
    for (std::string& texte : textes)
        resultat.push_back(texte.data());
    resultat.push_back(nullptr);
    return resultat;
}

} // namespace

std::vector<std::string> environnement_sans_affichage(const std::vector<std::string>& en_plus) {
    std::vector<std::string> resultat;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string texte = *variable;
        const std::string nom = texte.substr(0, texte.find('='));
        // A variable is dropped when it is a display variable or when en_plus sets the same name.
        // en_plus is appended afterwards, so with {"HOME=/x"} the inherited HOME is replaced, not
        // duplicated.
        bool remplacee = nom == "DISPLAY" || nom == "WAYLAND_DISPLAY" || nom == "QT_QPA_PLATFORM";
        for (const std::string& autre : en_plus)
            remplacee = remplacee || autre.substr(0, autre.find('=')) == nom;
        if (!remplacee)
            resultat.push_back(texte);
    }
    resultat.insert(resultat.end(), en_plus.begin(), en_plus.end());
    return resultat;
}

pid_t demarre(const std::string& programme, const std::vector<std::string>& arguments,
              const std::vector<std::string>& en_plus, const std::string& sortie,
              const std::string& erreur, int erreur_fd, const std::string& travail) {
    // argv[0] is the program path itself, followed by the arguments.
    std::vector<std::string> argv_textes{programme};
    argv_textes.insert(argv_textes.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env_textes = environnement_sans_affichage(en_plus);
    std::vector<char*> argv = pointeurs(argv_textes);
    std::vector<char*> envp = pointeurs(env_textes);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // An empty travail keeps this process's working folder; the _np suffix marks a non-portable
    // extension.
    if (!travail.empty())
        posix_spawn_file_actions_addchdir_np(&actions, travail.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, sortie.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // With a descriptor given, standard error is duplicated onto it and the erreur name is
    // ignored.
    if (erreur_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, erreur_fd, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, erreur.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int echec =
        posix_spawn(&pid, programme.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The actions are released whatever the outcome; posix_spawn returns an error number, and any
    // nonzero value becomes -1.
    posix_spawn_file_actions_destroy(&actions);
    return echec == 0 ? pid : -1;
}

int attend_fin(pid_t pid) {
    int statut = 0;
    // Waits again when a signal interrupts waitpid.
    while (waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
    }
    // A normal exit gives its status, otherwise 128 plus the signal's number: a child killed by
    // SIGKILL (9) gives 137.
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : 128 + WTERMSIG(statut);
}

TResultat lance(const std::vector<std::string>& arguments, const std::vector<std::string>& en_plus,
                const std::string& programme, const std::string& travail) {
    // The tree is removed when lance returns, so both files are read into the result before that.
    TArbre sorties;
    TResultat resultat;
    const pid_t pid = demarre(programme, arguments, en_plus, sorties.hote("sortie"),
                              sorties.hote("erreur"), -1, travail);
    // A child that could not start leaves code -1 and empty outputs.
    if (pid < 0)
        return resultat;
    resultat.code = attend_fin(pid);
    resultat.sortie = contenu(sorties.hote("sortie"));
    resultat.erreur = contenu(sorties.hote("erreur"));
    return resultat;
}
