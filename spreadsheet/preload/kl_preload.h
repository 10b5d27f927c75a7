#pragma once
// What the libraries the program preloads into each office share: each takes
// itself out of the list of libraries to preload that the office's own
// children inherit (the shells and tools an office runs are no office), and
// the variable that tells it where to leave its mark. Both work in place,
// with nothing allocated: they run as the library is loaded, before the
// allocator may be used.
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

namespace klpreload {

// Takes the path that `self` (any address in the library) was loaded from
// out of LD_PRELOAD, wherever it stands in the list; the rest of the list
// stays as the user gave it, and an empty list goes.
inline void LeavePreloadList(const void* self)
{
    Dl_info info{};
    char* list = getenv("LD_PRELOAD");
    if (!list || !dladdr(const_cast<void*>(self), &info) || !info.dli_fname)
        return;
    const size_t ours = strlen(info.dli_fname);
    if (ours == 0)
        return;
    // The list holds paths between colons or blanks; ours, as it was given,
    // holds neither.
    auto separator = [](char c) { return c == ':' || c == ' '; };
    for (char* at = list; (at = strstr(at, info.dli_fname)) != nullptr; ++at) {
        char* end = at + ours;
        if ((at != list && !separator(at[-1])) || (*end && !separator(*end)))
            continue;
        // The entry goes with the separator before it (or after it, for the
        // first entry).
        char* from = at != list ? at - 1 : (*end ? end + 1 : end);
        if (at == list)
            memmove(list, from, strlen(from) + 1);
        else
            memmove(from, end, strlen(end) + 1);
        break;
    }
    if (!*list)
        unsetenv("LD_PRELOAD");
}

// The next definition of the function `name` after the calling library's,
// kept in `slot` once looked up (on the first call, which may come before
// the library's constructor runs). A successful lookup allocates nothing.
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

// The value of the variable `name`, copied into `into` (empty when unset or
// too long), and the variable taken out of the environment.
template <size_t N>
void TakeVariable(const char* name, char (&into)[N])
{
    into[0] = '\0';
    const char* value = getenv(name);
    if (!value)
        return;
    if (strlen(value) < N)
        strcpy(into, value);
    unsetenv(name);
}

} // namespace klpreload
