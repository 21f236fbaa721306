#pragma once
// Shows whether anything opened a file: a pipe or a device node watched
// through inotify, which reports each real open of its inode (a name taken
// with O_PATH opens nothing and reports nothing). A pipe keeps a writer
// waiting on its other end, so that a reader that opens it by mistake never
// blocks the test; the writer is let go when the watch ends.
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

class TOuvertureSurveillee {
public:
    enum class Sorte { tube, peripherique };

    // Makes at `hote` a pipe, or a character device that reads nothing and
    // takes every write (the numbers of /dev/null), and watches it.
    TOuvertureSurveillee(const std::string& hote_, Sorte sorte) : hote(hote_) {
        const int fait = sorte == Sorte::tube ? mkfifo(hote.c_str(), 0600)
                                              : mknod(hote.c_str(), S_IFCHR | 0600, makedev(1, 3));
        if (fait != 0) {
            throw std::runtime_error("cannot make " + hote);
        }
        inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (inotify < 0 || inotify_add_watch(inotify, hote.c_str(), IN_OPEN) < 0) {
            throw std::runtime_error("cannot watch " + hote);
        }
        if (sorte == Sorte::tube) {
            ecrivain = std::thread([this] {
                const int fd = open(hote.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0) {
                    close(fd);
                }
            });
        }
    }
    ~TOuvertureSurveillee() {
        if (ecrivain.joinable()) {
            // A reader of our own lets the waiting writer go, whether or
            // not something else opened the pipe meanwhile.
            const int fd = open(hote.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ecrivain.join();
            if (fd >= 0) {
                close(fd);
            }
        }
        close(inotify);
    }
    TOuvertureSurveillee(const TOuvertureSurveillee&) = delete;
    TOuvertureSurveillee& operator=(const TOuvertureSurveillee&) = delete;

    // Something opened the file since the watch began (the writer waiting on
    // a pipe is reported only once a reader has let it in).
    bool ouverte() const {
        char evenements[4096];
        return read(inotify, evenements, sizeof evenements) > 0;
    }

private:
    std::string hote;
    int inotify = -1;
    std::thread ecrivain;
};
