#pragma once

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// Takes every file descriptor the process may still open, for as long as it
// lives: nothing that needs a new one (a kernel timer, say) can be had.
class FileDescriptorExhaustion {
public:
    FileDescriptorExhaustion() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
        // A low limit keeps the filling quick where the default is huge.
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, static_cast<rlim_t>(probe) + 64);
        setrlimit(RLIMIT_NOFILE, &low);
        held_.push_back(probe);
        for (;;) {
            const int fd = fcntl(probe, F_DUPFD_CLOEXEC, 0);
            if (fd < 0) break;
            held_.push_back(fd);
        }
        exhausted_ = errno == EMFILE;
    }
    ~FileDescriptorExhaustion() {
        for (const int fd : held_) close(fd);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }
    FileDescriptorExhaustion(const FileDescriptorExhaustion&) = delete;
    FileDescriptorExhaustion& operator=(const FileDescriptorExhaustion&) = delete;

    bool exhausted() const { return exhausted_; }

private:
    rlimit saved_{};
    std::vector<int> held_;
    bool exhausted_ = false;
};

inline int OpenFileDescriptors() {
    int count = 0;
    for (int fd = 0; fd < 4096; ++fd)
        if (fcntl(fd, F_GETFD) != -1) ++count;
    return count;
}
