#pragma once
// Runs part of a test as a user without privileges, so that permission bits
// hold: the super-user (as the tests run in CI) passes through them. Under
// the super-user the part runs in a child process that has become "nobody";
// the folders it works in are given to that user first. Otherwise it runs
// in place.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline void en_utilisateur_ordinaire(const std::vector<std::string>& dossiers,
                                     const std::function<void()>& partie) {
    if (geteuid() != 0) {
        partie();
        return;
    }
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
    for (const std::string& dossier : dossiers) {
        ASSERT_EQ(chown(dossier.c_str(), uid, gid), 0) << dossier;
        std::error_code erreur;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dossier, erreur)) {
            ASSERT_EQ(lchown(e.path().c_str(), uid, gid), 0) << e.path();
        }
    }
    std::fflush(nullptr);
    const pid_t enfant = fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 ||
            setresuid(uid, uid, uid) != 0 || geteuid() == 0) {
            std::fputs("cannot become an ordinary user\n", stderr);
            _exit(2);
        }
        partie();
        std::fflush(nullptr);
        // Failures are reported on the output as they happen; the status
        // carries them to the test itself.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int statut = 0;
    ASSERT_EQ(waitpid(enfant, &statut, 0), enfant);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0)
        << "the part run as an ordinary user failed (status " << statut << ")";
}
