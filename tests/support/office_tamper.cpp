// A library the pipe tests preload into an office (as a user's own) to do
// to it what another user, a cleaner of the temporary folder or a mishap
// may do as it starts. KL_TEST_OFFICE_TAMPER says what:
// - "remove-pipe-folder": as the office starts, the folder of its control
//   pipe (named on its command line, --accept=pipe,name=<folder>/p) goes;
// - "block-pipe": a folder is put where its control pipe goes, which the
//   office cannot remove;
// - "take-pipe-name:<uid>": just before the office binds its single-instance
//   pipe, a file of the user <uid> takes that name (only root may give it);
// - "read-only-tmp": as the office starts, /tmp becomes read-only to it, as a
//   remount may make it once the program has made the folder of its control
//   pipe there: the office then makes its pipes in /var/tmp, where that
//   folder is not (only root may do it: the office gets a mount namespace
//   of its own, so that no other process sees the change);
// - "fail-pipe-bind": each bind of its control pipe fails (ENOENT) before
//   anything preloaded after this library sees it, so that the office tries
//   again and again, and tells no one.
// Anything else, and any process but an office, is left alone.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <dlfcn.h>
#include <fcntl.h>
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

// The paths the folder of the control pipe may have: its name from the
// command line, in either pipe folder, with or without the uid.
void ForEachPipeFolder(void (*act)(const char* folder))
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
            char folder[4096];
            snprintf(folder, sizeof folder, "%s/OSL_PIPE_%u_%.*s", dir, getuid(), length, name);
            act(folder);
            snprintf(folder, sizeof folder, "%s/OSL_PIPE_%.*s", dir, length, name);
            act(folder);
        }
    }
}

__attribute__((constructor)) void TamperAsItStarts()
{
    const char* what = Tamper();
    if (strcmp(what, "remove-pipe-folder") == 0) {
        ForEachPipeFolder([](const char* folder) {
            // What a folder of the pipe may hold: a link to the pipe guard.
            char link[4200];
            snprintf(link, sizeof link, "%s/libkl_office_pipes.so", folder);
            unlink(link);
            rmdir(folder);
        });
    } else if (strcmp(what, "read-only-tmp") == 0) {
        // Private first: nothing done here reaches the namespace it came from.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("/tmp", "/tmp", nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
            mount(nullptr, "/tmp", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            _exit(97);
    } else if (strcmp(what, "block-pipe") == 0) {
        ForEachPipeFolder([](const char* folder) {
            char pipe[4200];
            snprintf(pipe, sizeof pipe, "%s/p", folder);
            struct stat st {};
            if (stat(folder, &st) == 0)
                mkdir(pipe, 0700);
        });
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) int bind(int fd, const sockaddr* addr, socklen_t length) noexcept
{
    using BindFn = int (*)(int, const sockaddr*, socklen_t);
    static BindFn next = reinterpret_cast<BindFn>(dlsym(RTLD_NEXT, "bind"));
    static const char take[] = "take-pipe-name:";
    const char* what = Tamper();
    if (strcmp(what, "fail-pipe-bind") == 0 && addr && addr->sa_family == AF_UNIX) {
        const char* path = reinterpret_cast<const sockaddr_un*>(addr)->sun_path;
        const size_t n = strnlen(path, sizeof(sockaddr_un::sun_path));
        if (memmem(path, n, "kl_office_", 10) && n > 2 && strncmp(path + n - 2, "/p", 2) == 0) {
            errno = ENOENT;
            return -1;
        }
    }
    if (strncmp(what, take, sizeof take - 1) == 0 && addr && addr->sa_family == AF_UNIX) {
        const auto* local = reinterpret_cast<const sockaddr_un*>(addr);
        if (strstr(local->sun_path, "SingleOfficeIPC_")) {
            const uid_t owner = static_cast<uid_t>(strtoul(what + sizeof take - 1, nullptr, 10));
            const int file = open(local->sun_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (file >= 0) {
                if (fchown(file, owner, owner) != 0)
                    unlink(local->sun_path);
                close(file);
            }
        }
    }
    return next(fd, addr, length);
}
