#pragma once
// The address-space limit of the user's session (as shared machines set one
// per user with `ulimit -v`), which this program and the offices it starts
// inherit, and how a process keeps within it.

// The address space (bytes) this process may take: its soft limit; 0 when
// it has none.
long long SessionMemoryLimit();
// The most address space (bytes) this process may give the processes it
// starts: its hard limit; 0 when it has none.
long long SessionMemoryHardLimit();

// How many allocator arenas a process held to Limit bytes of address space
// keeps: the C library's allocator gives each thread that allocates an arena
// of its own, up to eight for each processor, and each reserves 64 MB of
// address space that it mostly never touches, so that a few threads would
// take the limit without holding the memory. One for each 256 MB of the
// limit (at least one): the arenas take at most a quarter of it.
int ArenasWithin(long long Limit);

// Whether the user has set the number of arenas (MALLOC_ARENA_MAX, or
// glibc.malloc.arena_max in GLIBC_TUNABLES), which is then left as it is.
bool ArenasSetByUser();

// Under a limit of the session, the allocator of this process keeps to
// ArenasWithin(limit) arenas, unless the user has set their number. Called
// first at start, before any thread.
void FitAllocatorToSessionLimit();
