#pragma once
// Files that must never be read as data: a named pipe, a device, a file
// larger than the program reads; and a forked child to try them in, so that
// a fault that would hang the test program, or take all the memory it can
// get, fails the test instead. Header only.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kltest {

// The address space process Pid has mapped (0: this process), in bytes; 0
// when it cannot be read.
inline long long MappedBytes(pid_t Pid = 0)
{
    const std::string Path = Pid > 0 ? "/proc/" + std::to_string(Pid) + "/statm" : std::string("/proc/self/statm");
    long long Pages = 0;
    if (FILE* f = std::fopen(Path.c_str(), "r")) {
        if (std::fscanf(f, "%lld", &Pages) != 1)
            Pages = 0;
        std::fclose(f);
    }
    return Pages * ::sysconf(_SC_PAGESIZE);
}

// What RunInChild answers for a child that had not ended in time.
constexpr int kChildHung = -1;

// Runs Body in a forked child whose address space may grow by ExtraBytes at
// most, and answers Body's answer (0..255); kChildHung when the child had not
// ended after Seconds (it is then killed), 128 + the signal when a signal
// ended it, 255 when Body threw. Seconds only ends a run that would never
// end: it is far above what any body needs on a loaded machine.
inline int RunInChild(const std::function<int()>& Body, int Seconds = 120, long long ExtraBytes = 1LL << 30)
{
    std::fflush(nullptr);
    const pid_t Child = ::fork();
    if (Child < 0)
        return 254;
    if (Child == 0) {
        const long long Mapped = MappedBytes();
        struct rlimit Limit {};
        if (Mapped > 0 && ::getrlimit(RLIMIT_AS, &Limit) == 0) {
            const rlim_t Want = rlim_t(Mapped + ExtraBytes);
            if (Limit.rlim_max == RLIM_INFINITY || Want < Limit.rlim_max) {
                Limit.rlim_cur = Want;
                ::setrlimit(RLIMIT_AS, &Limit);
            }
        }
        int Code = 255;
        try {
            Code = Body();
        } catch (...) {
            Code = 255;
        }
        std::fflush(nullptr);
        ::_exit(Code);
    }
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    int Status = 0;
    for (;;) {
        const pid_t R = ::waitpid(Child, &Status, WNOHANG);
        if (R == Child)
            break;
        if (R < 0 && errno != EINTR)
            return 254;
        if (std::chrono::steady_clock::now() > Deadline) {
            ::kill(Child, SIGKILL);
            while (::waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
            }
            return kChildHung;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFSIGNALED(Status))
        return 128 + WTERMSIG(Status);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 254;
}

// A file of each kind that must be refused, made at a path, with the words
// the refusal gives.
struct SpecialFile {
    const char* name;
    std::function<bool(const QString& path)> make; // false: could not be made
    const char* why;
};

inline std::vector<SpecialFile> SpecialFiles()
{
    return {
        {"a named pipe",
         [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
         "It is a named pipe, not a regular file."},
        {"a link to the zero device",
         [](const QString& path) { return ::symlink("/dev/zero", QFile::encodeName(path).constData()) == 0; },
         "It is a device, not a regular file."},
        // Sparse: no disk is used.
        {"a file over 64 MB",
         [](const QString& path) {
             const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
             const bool ok = fd >= 0 && ::ftruncate(fd, (off_t(64) << 20) + 1) == 0;
             if (fd >= 0)
                 ::close(fd);
             return ok;
         },
         "It is larger than 64 MB, the most this program reads from one file."},
    };
}

} // namespace kltest
