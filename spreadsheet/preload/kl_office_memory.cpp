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
#include "spreadsheet/preload/kl_preload.h"

#include <cerrno>
#include <cstdarg>
#include <cstddef>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The path of the mark, read once as the office starts.
char g_mark[4096];

using AllocFn = void* (*)(size_t);
using PairFn = void* (*)(size_t, size_t);
using ReallocFn = void* (*)(void*, size_t);
using PosixMemalignFn = int (*)(void**, size_t, size_t);
AllocFn g_malloc, g_valloc;
PairFn g_calloc, g_memalign, g_alignedAlloc;
ReallocFn g_realloc;
PosixMemalignFn g_posixMemalign;

// The program puts this library after what the user preloads: the user's
// list stays for the children, ours goes.
__attribute__((constructor)) void Start()
{
    klpreload::TakeVariable("KL_OFFICE_MEMORY_MARK", g_mark);
    klpreload::LeavePreloadList(reinterpret_cast<void*>(&Start));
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
    return Checked(klpreload::Next(g_malloc, "malloc")(size));
}

__attribute__((visibility("default"))) void* calloc(size_t count, size_t size) noexcept
{
    return Checked(klpreload::Next(g_calloc, "calloc")(count, size));
}

__attribute__((visibility("default"))) void* realloc(void* old, size_t size) noexcept
{
    void* p = klpreload::Next(g_realloc, "realloc")(old, size);
    // realloc(p, 0) frees p and may answer nothing.
    return p || size == 0 ? p : Checked(p);
}

__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size) noexcept
{
    return Checked(klpreload::Next(g_memalign, "memalign")(alignment, size));
}

__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    return Checked(klpreload::Next(g_alignedAlloc, "aligned_alloc")(alignment, size));
}

__attribute__((visibility("default"))) void* valloc(size_t size) noexcept
{
    return Checked(klpreload::Next(g_valloc, "valloc")(size));
}

__attribute__((visibility("default"))) int posix_memalign(void** out, size_t alignment, size_t size) noexcept
{
    const int error = klpreload::Next(g_posixMemalign, "posix_memalign")(out, alignment, size);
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

} // extern "C"
