#pragma once
// The limit of open files (descriptors) of the user's session, which this
// program and the processes it starts inherit, and how the program keeps
// its windows working under a low one.

// The most the soft limit is raised to: processes that close every
// descriptor they might hold before they run another program take time in
// proportion to the limit they inherit.
constexpr long long DescriptorCeiling = 65536;

// Under a soft limit below this many descriptors, windows are drawn without
// the display's shared memory: the X server hands each shared image to the
// program as a descriptor, and the library of the display connection loses
// its reply when the process has none left to take it, after which the
// program would wait for that reply without end.
constexpr long long FewDescriptors = 1024;

// Raises the soft limit of open descriptors (as many programs do, the
// session's default being far below what it allows), and where even that
// leaves few, has the windows drawn without the display's shared memory.
// Called first at start, before any thread and before the application.
void FitToDescriptorLimit();
