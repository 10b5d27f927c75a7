// A library the pipe tests preload into an office (as a user's own) to do
// to it what another user, a cleaner of the temporary folder or a mishap
// may do as it starts. KL_TEST_OFFICE_TAMPER says what, as a list of the
// following separated by commas:
// - "remove-pipe-folder": as the office starts, the folder of its control
//   pipe (named on its command line, --accept=pipe,name=<folder>/p) goes, in
//   either pipe folder;
// - "remove-var-tmp-folder": as the office starts, the folder of its control
//   pipe goes from /var/tmp alone;
// - "block-pipe": a folder is put where its control pipe goes, which the
//   office cannot remove;
// - "take-pipe-name:<uid>": just before the office binds its single-instance
//   pipe, a file of the user <uid> takes that name (only root may give it);
// - "take-pipe-name-socket:<uid>": the same with a socket of the user <uid>
//   that listens (the office holds the descriptor it listens on);
// - "read-only-tmp": as the office starts, /tmp becomes read-only to it, as a
//   remount may make it once the program has made the folder of its control
//   pipe there: the office then makes its pipes in /var/tmp (only root may
//   do it: the office gets a mount namespace of its own, so that no other
//   process sees the change);
// - "remount-tmp:ro" and "remount-tmp:rw": as the office starts, /tmp becomes
//   read-only, or writable again, to the office and to the program that
//   started it, as a remount of /tmp makes it for every process (only root
//   may do it, and only where the program runs in a mount namespace of its
//   own with a mount of /tmp of its own, which KL_TEST_PRIVATE_MOUNTS names:
//   elsewhere the office ends at once, with status 97);
// - "fail-pipe-bind": each bind of its control pipe fails (ENOENT) before
//   anything preloaded after this library sees it, so that the office tries
//   again and again, and tells no one;
// - "end-first-after:<seconds>:<mark>": the first office to make the file
//   <mark> ends with status 3 that many seconds after it started;
// - "fail-first-end:<mark>": the first office to make the file <mark> ends
//   with status 3 where it would end as asked (with status 0), once it has
//   bound its pipes and let them go again.
// Anything else, and any process but an office, is left alone.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool InOffice()
{
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    return n > 0 && strstr(exe, "/soffice.bin");
}

const char* Tamper()
{
    const char* what = getenv("KL_TEST_OFFICE_TAMPER");
    return what && InOffice() ? what : "";
}

// Whether the list of what to do holds the action `action` ("name", or
// "name:" for one with an argument); its argument, if any, in argument.
bool Does(const char* action, char (*argument)[512] = nullptr)
{
    const char* list = Tamper();
    const size_t n = strlen(action);
    for (const char* at = list; *at;) {
        const char* end = strchr(at, ',');
        const size_t length = end ? size_t(end - at) : strlen(at);
        const bool takes = action[n - 1] == ':';
        if ((takes ? length >= n : length == n) && strncmp(at, action, n) == 0) {
            if (argument) {
                const size_t rest = std::min(length - n, sizeof *argument - 1);
                memcpy(*argument, at + n, rest);
                (*argument)[rest] = '\0';
            }
            return true;
        }
        at += length + (end ? 1 : 0);
    }
    return false;
}

// The paths the folder of the control pipe may have: its name from the
// command line, in the pipe folders given (either, where none is), with or
// without the uid.
void ForEachPipeFolder(void (*act)(const char* folder), const char* only = nullptr)
{
    char cmdline[16384] = {};
    const int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    const ssize_t n = read(fd, cmdline, sizeof cmdline - 1);
    close(fd);
    for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(strlen(cmdline + at)) + 1) {
        const char* arg = cmdline + at;
        static const char accept[] = "--accept=pipe,name=";
        if (strncmp(arg, accept, sizeof accept - 1) != 0)
            continue;
        const char* name = arg + sizeof accept - 1;
        const char* slash = strchr(name, '/');
        if (!slash)
            return;
        const int length = static_cast<int>(slash - name);
        for (const char* dir : {"/tmp", "/var/tmp"}) {
            if (only && strcmp(only, dir) != 0)
                continue;
            char folder[4096];
            snprintf(folder, sizeof folder, "%s/OSL_PIPE_%u_%.*s", dir, getuid(), length, name);
            act(folder);
            snprintf(folder, sizeof folder, "%s/OSL_PIPE_%.*s", dir, length, name);
            act(folder);
        }
    }
}

// Removes the folder of a pipe, with what it may hold: a link to the pipe guard.
void RemoveFolder(const char* folder)
{
    char link[4200];
    snprintf(link, sizeof link, "%s/libkl_office_pipes.so", folder);
    unlink(link);
    rmdir(folder);
}

// Whether this office is the first to make the file mark.
bool First(const char* mark)
{
    const int fd = open(mark, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

// Whether this process is in the mount namespace of a test's own that
// KL_TEST_PRIVATE_MOUNTS names (as /proc/<pid>/ns/mnt tells it): nothing
// done to its mounts reaches any other process.
bool InPrivateMounts()
{
    const char* told = getenv("KL_TEST_PRIVATE_MOUNTS");
    char own[64] = {};
    return told && *told && readlink("/proc/self/ns/mnt", own, sizeof own - 1) > 0 && strcmp(own, told) == 0;
}

bool g_failFirstEnd = false;

void* EndLater(void* seconds)
{
    sleep(static_cast<unsigned>(reinterpret_cast<long>(seconds)));
    _exit(3);
}

__attribute__((constructor)) void TamperAsItStarts()
{
    if (!*Tamper())
        return;
    char argument[512];
    if (Does("read-only-tmp")) {
        // Private first: nothing done here reaches the namespace it came from.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("/tmp", "/tmp", nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
            mount(nullptr, "/tmp", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            _exit(97);
    }
    if (Does("remount-tmp:", &argument)) {
        const unsigned long readOnly = strcmp(argument, "ro") == 0 ? MS_RDONLY : 0;
        if (!InPrivateMounts() || mount(nullptr, "/tmp", nullptr, MS_REMOUNT | MS_BIND | readOnly, nullptr) != 0)
            _exit(97);
    }
    if (Does("remove-pipe-folder"))
        ForEachPipeFolder(RemoveFolder);
    if (Does("remove-var-tmp-folder"))
        ForEachPipeFolder(RemoveFolder, "/var/tmp");
    if (Does("block-pipe")) {
        ForEachPipeFolder([](const char* folder) {
            char pipe[4200];
            snprintf(pipe, sizeof pipe, "%s/p", folder);
            struct stat st {};
            if (stat(folder, &st) == 0)
                mkdir(pipe, 0700);
        });
    }
    if (Does("end-first-after:", &argument)) {
        const char* colon = strchr(argument, ':');
        pthread_t thread;
        if (colon && First(colon + 1))
            pthread_create(&thread, nullptr, EndLater, reinterpret_cast<void*>(atol(argument)));
    }
    if (Does("fail-first-end:", &argument))
        g_failFirstEnd = First(argument);
}

__attribute__((destructor)) void TamperAsItEnds()
{
    if (g_failFirstEnd)
        _exit(3);
}

// Binds a listening socket at path with bindNext and gives it to the user
// owner; the descriptor stays open, so that the socket takes connections.
void TakeWithSocket(const char* path, uid_t owner, int (*bindNext)(int, const sockaddr*, socklen_t))
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (strlen(path) >= sizeof addr.sun_path)
        return;
    strcpy(addr.sun_path, path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    if (bindNext(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0 ||
        chmod(path, 0777) != 0 || lchown(path, owner, owner) != 0) {
        unlink(path);
        close(fd);
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) int bind(int fd, const sockaddr* addr, socklen_t length) noexcept
{
    using BindFn = int (*)(int, const sockaddr*, socklen_t);
    static BindFn next = reinterpret_cast<BindFn>(dlsym(RTLD_NEXT, "bind"));
    const bool local = addr && addr->sa_family == AF_UNIX;
    const char* path = local ? reinterpret_cast<const sockaddr_un*>(addr)->sun_path : "";
    char argument[512];
    if (local && Does("fail-pipe-bind")) {
        const size_t n = strnlen(path, sizeof(sockaddr_un::sun_path));
        if (memmem(path, n, "kl_office_", 10) && n > 2 && strncmp(path + n - 2, "/p", 2) == 0) {
            errno = ENOENT;
            return -1;
        }
    }
    if (local && strstr(path, "SingleOfficeIPC_")) {
        if (Does("take-pipe-name:", &argument)) {
            const uid_t owner = static_cast<uid_t>(strtoul(argument, nullptr, 10));
            const int file = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (file >= 0) {
                if (fchown(file, owner, owner) != 0)
                    unlink(path);
                close(file);
            }
        } else if (Does("take-pipe-name-socket:", &argument)) {
            TakeWithSocket(path, static_cast<uid_t>(strtoul(argument, nullptr, 10)), next);
        }
    }
    return next(fd, addr, length);
}
