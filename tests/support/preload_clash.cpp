// A library a user might preload that cannot run beside the library that
// marks the memory refused an office: a process that has loaded both ends
// as with a crash, before it does anything. For the test of an office
// started where that library cannot work.
#include <csignal>

#include <dlfcn.h>

namespace {

__attribute__((constructor)) void EndBesideTheMark()
{
    if (dlopen("libkl_office_memory.so", RTLD_NOW | RTLD_NOLOAD))
        raise(SIGSEGV);
}

} // namespace
