// Loaded into each office the program starts (LD_PRELOAD, see
// Office::Start): leaves a mark when the system refuses the office memory.
//
// Each allocating function of the C library is passed on to the next
// definition of it after ours, in the order the dynamic linker searches
// (RTLD_NEXT): the C library's own, or an allocator that the user preloads
// (the program puts this library after the user's). So the pointers an
// allocator answers are always freed by the same allocator. mmap and mremap,
// through which every allocator takes its memory, are made as system calls.
// When one fails for want of memory (ENOMEM), the file that
// KL_OFFICE_MEMORY_MARK names in the office's environment is made. An office
// under the address-space limit its memory budget sets then fails in a way
// of its own choosing (a load it gives up, an exception it does not catch, a
// crash); the mark tells the program that the limit is why. Making it takes
// system calls alone, with nothing allocated, so it works on the allocator's
// failure path and in any thread; errno is kept as the failure set it.
//
// The office's own children (the shells and tools it runs) are no part of
// its budget: the constructor takes the mark's variable and this library out
// of the environment they inherit.
//
// It also keeps the office's pipes (its local sockets in the system's pipe
// folder, named OSL_PIPE_...) to the user alone: whoever may connect to one
// can drive the office as the user. The office makes them with the mode the
// umask leaves, and opens them to every user where the user has no account.
// A pipe is made owner-only as it is bound, so that it is never open to
// anyone else, and is not opened any wider afterwards.
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The path of the mark, read once as the office starts.
char g_mark[4096];

// The next definition of the function `name` after this library's, looked up
// on its first call (the allocator is called before this library's
// constructor runs). A successful lookup allocates nothing.
template <class F>
F Next(F& slot, const char* name)
{
    F f = __atomic_load_n(&slot, __ATOMIC_ACQUIRE);
    if (!f) {
        f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
        __atomic_store_n(&slot, f, __ATOMIC_RELEASE);
    }
    return f;
}

using AllocFn = void* (*)(size_t);
using PairFn = void* (*)(size_t, size_t);
using ReallocFn = void* (*)(void*, size_t);
using PosixMemalignFn = int (*)(void**, size_t, size_t);
AllocFn g_malloc, g_valloc;
PairFn g_calloc, g_memalign, g_alignedAlloc;
ReallocFn g_realloc;
PosixMemalignFn g_posixMemalign;
using BindFn = int (*)(int, const sockaddr*, socklen_t);
using ChmodFn = int (*)(const char*, mode_t);
BindFn g_bind;
ChmodFn g_chmod;

// Whether path names one of the office's pipes, or something in a folder of
// one.
bool OfficePipe(const char* path)
{
    return path && strstr(path, "/OSL_PIPE_");
}

__attribute__((constructor)) void Start()
{
    const char* path = getenv("KL_OFFICE_MEMORY_MARK");
    if (!path)
        return;
    if (strlen(path) < sizeof g_mark)
        strcpy(g_mark, path);
    unsetenv("KL_OFFICE_MEMORY_MARK");
    // The program puts this library last in LD_PRELOAD, after what the user
    // preloads: the user's list stays for the children, ours goes. The
    // string is cut where it is, with nothing allocated.
    Dl_info self{};
    char* list = getenv("LD_PRELOAD");
    if (!list || !dladdr(reinterpret_cast<void*>(&Start), &self) || !self.dli_fname)
        return;
    const size_t length = strlen(list), ours = strlen(self.dli_fname);
    if (length == ours && strcmp(list, self.dli_fname) == 0)
        unsetenv("LD_PRELOAD");
    else if (length > ours && list[length - ours - 1] == ':' && strcmp(list + length - ours, self.dli_fname) == 0)
        list[length - ours - 1] = '\0';
}

// Marks a failure whose error tells it was one for want of memory.
void Refused(int error)
{
    if (error == ENOMEM && g_mark[0]) {
        const int kept = errno;
        const long fd = syscall(SYS_openat, AT_FDCWD, g_mark, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0)
            syscall(SYS_close, fd);
        errno = kept;
    }
}

void* Checked(void* p)
{
    if (!p)
        Refused(errno);
    return p;
}

// mmap and mmap64 both: a call of one exported function from the other
// would go to whichever the dynamic linker found first.
void* Map(void* addr, size_t length, int prot, int flags, int fd, off64_t offset)
{
    const long p = syscall(SYS_mmap, addr, length, prot, flags, fd, offset);
    if (p == -1) {
        Refused(errno);
        return MAP_FAILED;
    }
    return reinterpret_cast<void*>(p);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void* malloc(size_t size) noexcept
{
    return Checked(Next(g_malloc, "malloc")(size));
}

__attribute__((visibility("default"))) void* calloc(size_t count, size_t size) noexcept
{
    return Checked(Next(g_calloc, "calloc")(count, size));
}

__attribute__((visibility("default"))) void* realloc(void* old, size_t size) noexcept
{
    void* p = Next(g_realloc, "realloc")(old, size);
    // realloc(p, 0) frees p and may answer nothing.
    return p || size == 0 ? p : Checked(p);
}

__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size) noexcept
{
    return Checked(Next(g_memalign, "memalign")(alignment, size));
}

__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    return Checked(Next(g_alignedAlloc, "aligned_alloc")(alignment, size));
}

__attribute__((visibility("default"))) void* valloc(size_t size) noexcept
{
    return Checked(Next(g_valloc, "valloc")(size));
}

__attribute__((visibility("default"))) int posix_memalign(void** out, size_t alignment, size_t size) noexcept
{
    const int error = Next(g_posixMemalign, "posix_memalign")(out, alignment, size);
    Refused(error);
    return error;
}

__attribute__((visibility("default"))) void* mmap(void* addr, size_t length, int prot, int flags, int fd,
                                                    off_t offset) noexcept
{
    return Map(addr, length, prot, flags, fd, offset);
}

__attribute__((visibility("default"))) void* mmap64(void* addr, size_t length, int prot, int flags, int fd,
                                                      off64_t offset) noexcept
{
    return Map(addr, length, prot, flags, fd, offset);
}

__attribute__((visibility("default"))) void* mremap(void* old, size_t oldSize, size_t newSize, int flags, ...) noexcept
{
    void* to = nullptr;
    if (flags & MREMAP_FIXED) {
        va_list args;
        va_start(args, flags);
        to = va_arg(args, void*);
        va_end(args);
    }
    const long p = syscall(SYS_mremap, old, oldSize, newSize, flags, to);
    if (p == -1) {
        // A mapping that cannot grow where it is (it may not move) fails so
        // whatever the memory: its caller moves it itself.
        if (flags & MREMAP_MAYMOVE)
            Refused(errno);
        return MAP_FAILED;
    }
    return reinterpret_cast<void*>(p);
}

// A local socket takes the mode of its descriptor, less the umask, as it
// is bound: an office pipe gets the owner's alone.
__attribute__((visibility("default"))) int bind(int fd, const sockaddr* addr, socklen_t length) noexcept
{
    constexpr size_t at = offsetof(sockaddr_un, sun_path);
    if (addr && addr->sa_family == AF_UNIX && length > at) {
        const auto* local = reinterpret_cast<const sockaddr_un*>(addr);
        char path[sizeof local->sun_path + 1];
        const size_t n = std::min(static_cast<size_t>(length) - at, sizeof local->sun_path);
        memcpy(path, local->sun_path, n);
        path[n] = '\0';
        if (path[0] && OfficePipe(path) && syscall(SYS_fchmod, fd, 0600) != 0) {
            errno = EACCES;
            return -1;
        }
    }
    return Next(g_bind, "bind")(fd, addr, length);
}

// The office opens its pipes to every user where the user has no account:
// they stay the owner's.
__attribute__((visibility("default"))) int chmod(const char* path, mode_t mode) noexcept
{
    struct stat st {};
    if ((mode & 077) && OfficePipe(path) && lstat(path, &st) == 0 && S_ISSOCK(st.st_mode))
        mode &= 0700;
    return Next(g_chmod, "chmod")(path, mode);
}

} // extern "C"
