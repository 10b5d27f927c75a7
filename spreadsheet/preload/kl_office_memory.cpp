// Loaded into each office the program starts (LD_PRELOAD, see
// Office::Start): leaves a mark when the system refuses the office memory.
//
// Each allocating function of the C library is passed on to the library's
// own (its __libc_ entry points; mmap and mremap as system calls); when one
// fails for want of memory (ENOMEM), the file that KL_OFFICE_MEMORY_MARK
// names in the office's environment is made. An office under the
// address-space limit its memory budget sets then fails in a way of its own
// choosing (a load it gives up, an exception it does not catch, a crash);
// the mark tells the program that the limit is why. Making it takes system
// calls alone, with nothing allocated, so it works on the allocator's
// failure path and in any thread; errno is kept as the failure set it.
#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* old, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
}

namespace {

// The path of the mark, read once as the office starts.
char g_mark[4096];

__attribute__((constructor)) void ReadMarkPath()
{
    const char* path = getenv("KL_OFFICE_MEMORY_MARK");
    if (path && strlen(path) < sizeof g_mark)
        strcpy(g_mark, path);
}

// Marks a failure that errno tells was one for want of memory.
void Refused()
{
    const int error = errno;
    if (error == ENOMEM && g_mark[0]) {
        const long fd = syscall(SYS_openat, AT_FDCWD, g_mark, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0)
            syscall(SYS_close, fd);
    }
    errno = error;
}

void* Checked(void* p)
{
    if (!p)
        Refused();
    return p;
}

// mmap and mmap64 both: a call of one exported function from the other
// would go to whichever the dynamic linker found first.
void* Map(void* addr, size_t length, int prot, int flags, int fd, off64_t offset)
{
    const long p = syscall(SYS_mmap, addr, length, prot, flags, fd, offset);
    if (p == -1) {
        Refused();
        return MAP_FAILED;
    }
    return reinterpret_cast<void*>(p);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void* malloc(size_t size) noexcept
{
    return Checked(__libc_malloc(size));
}

__attribute__((visibility("default"))) void* calloc(size_t count, size_t size) noexcept
{
    return Checked(__libc_calloc(count, size));
}

__attribute__((visibility("default"))) void* realloc(void* old, size_t size) noexcept
{
    void* p = __libc_realloc(old, size);
    // realloc(p, 0) frees p and may answer nothing.
    return p || size == 0 ? p : Checked(p);
}

__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size) noexcept
{
    return Checked(__libc_memalign(alignment, size));
}

__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    return Checked(__libc_memalign(alignment, size));
}

__attribute__((visibility("default"))) void* valloc(size_t size) noexcept
{
    return Checked(__libc_valloc(size));
}

__attribute__((visibility("default"))) int posix_memalign(void** out, size_t alignment, size_t size) noexcept
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;
    void* p = __libc_memalign(alignment, size);
    if (!p) {
        const int error = errno;
        Refused();
        return error;
    }
    *out = p;
    return 0;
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
            Refused();
        return MAP_FAILED;
    }
    return reinterpret_cast<void*>(p);
}

} // extern "C"
