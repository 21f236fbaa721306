#pragma once
// Lowers the soft limit of open files for the life of the object, so that a
// walk must do with far fewer descriptors than it has levels.
#include <gtest/gtest.h>

#include <sys/resource.h>

class TLimiteFichiers {
public:
    explicit TLimiteFichiers(rlim_t souple) {
        getrlimit(RLIMIT_NOFILE, &avant);
        rlimit limite = avant;
        limite.rlim_cur = souple;
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &limite), 0);
    }
    ~TLimiteFichiers() { setrlimit(RLIMIT_NOFILE, &avant); }
    TLimiteFichiers(const TLimiteFichiers&) = delete;
    TLimiteFichiers& operator=(const TLimiteFichiers&) = delete;

private:
    rlimit avant{};
};
