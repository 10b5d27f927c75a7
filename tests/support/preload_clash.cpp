// A library a user might preload that cannot run beside a library the
// program preloads into its offices: a process that has loaded both ends as
// with a crash, before it does anything. For the tests of an office started
// where our libraries cannot work: built once beside the library that marks
// refused memory alone, and once (KL_CLASH_WITH_PIPES) beside the pipe guard
// too.
#include <csignal>

#include <dlfcn.h>

namespace {

__attribute__((constructor)) void EndBesideOurs()
{
    if (dlopen("libkl_office_memory.so", RTLD_NOW | RTLD_NOLOAD))
        raise(SIGSEGV);
#ifdef KL_CLASH_WITH_PIPES
    if (dlopen("libkl_office_pipes.so", RTLD_NOW | RTLD_NOLOAD))
        raise(SIGSEGV);
#endif
}

} // namespace
