// Loaded into each office the program starts (LD_PRELOAD, see
// Office::Start): keeps the office's pipes to the user alone, and tells the
// program of a pipe the office could not make.
//
// Whoever may connect to one of the office's pipes (its local sockets in the
// system's pipe folder, named OSL_PIPE_..., or in a folder so named) can
// drive the office as the user. The office makes them with the mode the
// umask leaves (the program starts it with one that leaves the owner's bits
// alone), and opens them to every user where the user has no account. Here
// a pipe is made owner-only as it is bound, so that it is never open to
// anyone else, and it is not opened any wider afterwards.
//
// The office connects to a pipe of its names where it finds one: to hand its
// command line to an office that holds its single-instance pipe, and, as it
// makes a pipe, to learn whether whatever holds the name still listens. It
// never connects to another user's socket: whoever listens there would be
// handed the office's command line, or learn of it.
//
// An office that cannot bind the pipe the program connects through tries
// again at once, for ever. Where a pipe's bind fails, the file that
// KL_OFFICE_PIPE_MARK names is made, holding the error and the pipe's path,
// so that the program ends the start with the reason.
//
// This library holds nothing but that: it can be loaded beside libraries the
// user preloads where the library that watches the office's memory cannot.
// The office's own children (the shells and tools it runs) get neither it
// nor its variable.
#include "spreadsheet/preload/kl_preload.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The path of the mark, read once as the office starts.
char g_mark[4096];

// bind and connect.
using AddressFn = int (*)(int, const sockaddr*, socklen_t);
using ChmodFn = int (*)(const char*, mode_t);
AddressFn g_bind;
AddressFn g_connect;
ChmodFn g_chmod;

__attribute__((constructor)) void Start()
{
    klpreload::TakeVariable("KL_OFFICE_PIPE_MARK", g_mark);
    klpreload::LeavePreloadList(reinterpret_cast<void*>(&Start));
}

// Whether path names one of the office's pipes, or something in a folder of
// one.
bool OfficePipe(const char* path)
{
    return path && strstr(path, "/OSL_PIPE_");
}

// The path of a local socket's address, in path ("" for any other, and for
// one of the abstract namespace).
void SocketPath(const sockaddr* addr, socklen_t length, char (&path)[sizeof(sockaddr_un::sun_path) + 1])
{
    constexpr size_t at = offsetof(sockaddr_un, sun_path);
    path[0] = '\0';
    if (addr && addr->sa_family == AF_UNIX && length > at) {
        const auto* local = reinterpret_cast<const sockaddr_un*>(addr);
        const size_t n = std::min(static_cast<size_t>(length) - at, sizeof local->sun_path);
        memcpy(path, local->sun_path, n);
        path[n] = '\0';
    }
}

// Leaves the mark of a pipe that could not be bound: "<errno> <path>". The
// first failure is kept; errno is kept as the failure set it.
void Refused(int error, const char* path)
{
    if (!g_mark[0])
        return;
    const int kept = errno;
    const long fd =
        syscall(SYS_openat, AT_FDCWD, g_mark, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        char text[32 + sizeof(sockaddr_un::sun_path)];
        const int n = snprintf(text, sizeof text, "%d %s\n", error, path);
        if (n > 0)
            (void)syscall(SYS_write, fd, text, std::min(static_cast<size_t>(n), sizeof text - 1));
        syscall(SYS_close, fd);
    }
    errno = kept;
}

} // namespace

extern "C" {

// A local socket takes the mode of its descriptor, less the umask, as it
// is bound: an office pipe gets the owner's alone.
__attribute__((visibility("default"))) int bind(int fd, const sockaddr* addr, socklen_t length) noexcept
{
    char path[sizeof(sockaddr_un::sun_path) + 1];
    SocketPath(addr, length, path);
    const bool pipe = path[0] && OfficePipe(path);
    if (pipe && syscall(SYS_fchmod, fd, 0600) != 0) {
        Refused(errno, path);
        errno = EACCES;
        return -1;
    }
    const int bound = klpreload::Next(g_bind, "bind")(fd, addr, length);
    if (bound != 0 && pipe)
        Refused(errno, path);
    return bound;
}

// A pipe of the office's names that another user's socket holds is taken
// for one that nobody listens at.
__attribute__((visibility("default"))) int connect(int fd, const sockaddr* addr, socklen_t length)
{
    char path[sizeof(sockaddr_un::sun_path) + 1];
    SocketPath(addr, length, path);
    struct stat st {};
    if (path[0] && OfficePipe(path) && lstat(path, &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid != geteuid()) {
        errno = ECONNREFUSED;
        return -1;
    }
    return klpreload::Next(g_connect, "connect")(fd, addr, length);
}

// The office opens its pipes to every user where the user has no account:
// they stay the owner's.
__attribute__((visibility("default"))) int chmod(const char* path, mode_t mode) noexcept
{
    struct stat st {};
    if ((mode & 077) && OfficePipe(path) && lstat(path, &st) == 0 && S_ISSOCK(st.st_mode))
        mode &= 0700;
    return klpreload::Next(g_chmod, "chmod")(path, mode);
}

} // extern "C"
