#pragma once
// The automation layer over LibreOffice: every application object is a
// private headless office process of its own (throw-away profile, unique
// pipe), driven through UNO. See XLAuto.h for the object model.
//
// Process hygiene: the office runs in its own process group and is killed
// when the thread that started it ends (so start it from the thread that
// lives as long as the work, the user-interface thread); Quit (and the
// destruction of the last reference to the application) ends the group.
// Each office's profile is a copy of a profile seed kept in the user's
// private cache folder (see XLAuto_LO_Profile.cpp), or a fresh one where
// there is no seed. Work folders (profile, private copies of the workbooks,
// the office's own temporary folder) live under the temporary folder as
// kl-office-<pid>-XXXXXX and are removed by Quit together with the pipes the
// office made; those of runs that ended without quitting are removed by the
// next start. The first start ignores SIGPIPE in this program (when it was
// not handled), so that writing to an office that has just died fails instead
// of ending it.
//
// A watchdog guards every call: when the call timeout has passed it looks at
// the office and the programs it started; one that is running, waiting for
// a processor or for the disk, or still using processor time gets another
// period (up to ten in all, unless set otherwise), one that is stopped or
// idle has stopped answering and is killed: the call fails with RPC_S_CALL_FAILED and every
// later call with RPC_S_SERVER_UNAVAILABLE ("LibreOffice stopped
// unexpectedly.", as after a crash).
//
// Memory: an office starts under an address-space limit of half the
// machine's memory (at least 3 GiB). Once it opens an outside workbook it
// runs under a budget sized from what the size count found that workbook to
// unpack to: its resident memory may reach kOfficeMemoryBase plus
// kOfficeMemoryPerByte times the counted sizes of all the outside workbooks
// it has opened. An office that goes past it (a workbook that unpacks to
// more than the count found) is stopped at once: the call fails with
// RPC_S_CALL_FAILED, and every later call with RPC_S_SERVER_UNAVAILABLE,
// with a message that names the workbook and says that it unpacks to more
// than it declares. Its address space is held to the budget and a reserve,
// so the system may refuse it memory before its resident memory gets
// there: an office that then fails (a load it gives up, a call that fails,
// the office ended), or fails with its address space at or near that limit,
// is judged past its budget the same way.
#include "spreadsheet/XLAuto.h"

#include <QByteArray>

#include <functional>
#include <optional>

#include <sys/types.h>

// The memory budget of an office that has opened outside workbooks: the base
// (the office itself and the program's work in it), the resident bytes
// allowed for each byte its workbooks unpack to, and those for each cell the
// program writes into them (the values, and what charts and a save make of
// them: a long run's Chart Data holds a row for each of its days).
constexpr long long kOfficeMemoryBase = 1LL << 30;
constexpr long long kOfficeMemoryPerByte = 24;
constexpr long long kOfficeMemoryPerCell = 400;

// Starts a new office and answers its application object.
XLApplicationPtr CreateXLApplication_LO();

// The call timeout of applications created from now on (milliseconds; 120 s
// unless set). A value of 0 or less restores the default.
void XLSetDefaultCallTimeout(int milliseconds);
int XLDefaultCallTimeout();
// For tests: the longest an office's start may take in all, every office
// started again in it included (180 seconds unless set; 0 or less restores
// that), for offices started from now on; answers the bound set before.
int XLSetStartLimit(int seconds);
// For the benchmarks: the longest time, in milliseconds, that an office's
// start has taken (from its first process until it answered, the profile
// seed's office's aside) since the last call.
long long XLTakeLongestOfficeStart();

// For tests and diagnostics, on an application made by CreateXLApplication_LO
// (other applications answer 0 / do nothing):
// the process id of its office (0 once it has ended);
pid_t XLOfficeProcessId(XLApplication* app);
// its call timeout in milliseconds, for a call under way too (set from
// another thread: its period then ends that long from now);
void XLSetCallTimeout(XLApplication* app, int milliseconds);
// how many call timeouts a call of a busy office may last (10 unless set; 0
// or less restores that).
void XLSetBusyPeriods(XLApplication* app, int periods);
// how its office started: from a copy of the profile seed, how many times
// it ended asking to be started again (exit code 81) before it answered, and
// whether a start from the seed failed and a fresh profile was used.
struct XLOfficeStart {
    bool fromSeed = false;
    int restarts = 0;
    bool retriedFresh = false;
};
XLOfficeStart XLOfficeStartInfo(XLApplication* app);
// How many profile seeds this program has made.
long XLProfileSeedsMade();
// What the office installed in programDir is, read from its files without
// starting it: its version as the office records it in a profile ("7.4",
// from bootstraprc's ProductKey; "" when it cannot be read), and what tells
// one build from another (bootstraprc, versionrc, and soffice.bin's size
// and time), which names the profile seed made for that build.
struct XLOfficeIdentity {
    QString version;
    QByteArray build;
};
XLOfficeIdentity XLReadOfficeIdentity(const QString& programDir);
// Records in the mark of the profile seed in seed what it holds now, so
// that it is used as it stands: for the tests, which need a seed that passes
// every check and on which the office still fails.
void XLResealProfileSeed(const QString& seed);
// How many text exports (for displayed texts) its office has made so far.
long XLTextExportCount(XLApplication* app);
// For tests: the most characters of displayed text one read may answer
// (128 Mi unless set; 0 or less restores that); answers the limit set before.
long long XLSetShownTextLimit(long long chars);
// For tests: the largest text export (bytes of its file) and the largest
// fetch of texts (UTF-16 units) that reads have made since the last call,
// and the calls they made to ask cells for their own texts (those whose
// tabs the office gives as U+0001).
struct XLShownParts {
    long long exportBytes = 0;
    long long fetchUnits = 0;
    long long ownTextCalls = 0;
};
XLShownParts XLTakeShownParts();
// How many calls have been made into its office so far.
long XLCallCount(XLApplication* app);
// How many times the watchdog has found its office busy at the end of a
// period and given the call another one.
long XLBusyLooks(XLApplication* app);
// The memory budget of its office (bytes; 0 while it has opened no outside
// workbook): the resident memory it may hold, and the address space the
// system holds it to.
struct XLOfficeBudget {
    long long resident = 0;
    long long addressSpace = 0;
};
XLOfficeBudget XLOfficeMemoryBudget(XLApplication* app);
// The largest resident budget any office of this program has had since the
// last call (bytes; 0 when none had one), and starts again: for a benchmark
// of whole runs, whose office is gone when they end.
long long XLTakeLargestMemoryBudget();

// The most resident memory (bytes) the process pid has held: while it runs,
// and once it has ended until it is reaped (a child of this program), as the
// budget judges an office. -1 when it cannot be read.
long long XLPeakResidentMemory(pid_t pid);

// For tests: while set, the size count of each workbook opened from now on
// answers what Seam answers for the path of the copy the office gets: a
// number of bytes (the workbook passes and counts as unpacking to that
// many), or nothing (the workbook is counted as it is). Answers the seam
// set before.
using XLCountSeam = std::function<std::optional<long long>(const QString& path)>;
XLCountSeam SetXLCountSeam(XLCountSeam Seam);
