#pragma once
// The limit of open files (descriptors) of the user's session, which this
// program and the processes it starts inherit, and how the program keeps
// its windows working under a low one.
#include <QString>

#include <sys/types.h>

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

// The fewest descriptors the program starts with: its windows, the display
// connection, its fonts and the listener for second starts hold about 20,
// and the listener keeps eight free for the program's own work. Below it the
// toolkit ends the program as it starts (GLib's wake-up pipe).
constexpr long long StartDescriptors = 32;

// How many descriptors the process Pid (this program with 0) holds open now,
// counted in /proc (the one that reads them among them for this program);
// -1 when they cannot be read, errno then telling why.
long long OpenDescriptors(pid_t Pid = 0);

// "the limit of open files of this session, 64 for each program (ulimit -n),
// was reached", for a limit of 64.
QString DescriptorLimitReached(long long Limit);

// The reason, for its error output, why the program cannot start: its limit
// of open descriptors, raised as far as it may be, is below
// StartDescriptors; "" when it is not. Called after FitToDescriptorLimit,
// before the application.
QString TooFewDescriptorsToStart();

// The limit of open files as the likely cause of a failure of the process
// Pid (this program's own with 0) that the system gave no reason for (a file
// it could not open): the text of DescriptorLimitReached where the process
// holds within a few descriptors of its limit now; "" otherwise.
QString DescriptorLimitAsCause(pid_t Pid = 0);
