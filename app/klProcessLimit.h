#pragma once
// The process limit of the user's session (`ulimit -u`, RLIMIT_NPROC): how
// many processes, each thread counted as one, all the programs of the user
// may have together. Where it is nearly used up, neither a thread of this
// program nor an office can start: the program then tells so, and keeps Qt's
// drawing from waiting for a helper thread that never started.
#include <QString>

// The limit this process is held to: its soft limit; 0 when it has none, or
// when the system does not hold it to one (the root user, or a process with
// CAP_SYS_RESOURCE or CAP_SYS_ADMIN).
long long SessionProcessLimit();

// How many processes and threads the user (the real user of this process,
// whom the system counts, or the user Uid) has now, from /proc; -1 when they
// cannot be read.
long long UserTaskCount(long long Uid = -1);

// "the process limit of this session, 40 processes for this user (ulimit -u),
// was reached", for a limit of 40.
QString ProcessLimitReached(long long Limit);

// How many processes and threads an office and this program's threads for it
// take together, with room to spare: what a run needs free as it starts.
int OfficeTasks();

// Whether the room the user's processes leave under the limit is short of
// Needed: false without a limit, or where they cannot be counted (the
// system then tells when it refuses one). In Free, what is left.
bool ProcessRoomShort(int Needed, long long* Free = nullptr);

// Whether the user's processes are at the limit now: at most a few left.
bool AtProcessLimit();

// The reason for a thread or a process that the system did not start (Error:
// the errno it gave): the process limit reached, when the refusal is its
// (EAGAIN, under a limit, with the user's processes within a few of it); ""
// otherwise.
QString RefusedByProcessLimit(int Error);

// The process limit as the likely cause of an office's failure that the
// system gave no reason for (it ended, stopped answering, or failed a load
// as it could not start a thread of its own): what the user's processes
// leave now tells it, at most a few where the office still holds its own
// (OfficeHeld), fewer than an office takes and a few where it has ended.
// The text of ProcessLimitReached, or "".
QString ProcessLimitAsCause(bool OfficeHeld);

// Starts the helper threads of Qt's drawing (the global thread pool) once and
// for all, one at a time, each with a small stack, and keeps them for the
// life of the program: Qt's raster engine hands pieces of a large fill to
// them and waits for each, and a thread the system refuses would leave it
// waiting without end. So the drawing never starts a thread after this.
// Called as the program starts, before QApplication. False when not
// one thread could be started: nothing can then be drawn safely, and Why
// says why.
bool StartDrawingThreads(QString* Why);
// Whether the system refused a thread that the drawing's pool had counted on:
// the pool then counts it as working for good, and the end of QApplication,
// which waits for the pool's work to end, would wait without end.
bool DrawingThreadsLost();
// Ends the process at once with Status where a thread of the drawing was
// lost, before QApplication goes (what the program keeps is saved by then);
// returns otherwise.
void LeaveIfDrawingThreadsLost(int Status);

// As the program starts, before QApplication: where the process limit
// leaves too few processes for its start, or not one helper thread of the
// drawing starts, it says why on its error output and answers false (the
// program then ends with status 1); else the drawing's threads are started.
bool StartWithinProcessLimit();

// Declared right after QApplication: as it goes, before QApplication, it
// ends the process with Status where a thread of the drawing was lost
// (LeaveIfDrawingThreadsLost).
struct TklDrawingThreadsExit {
    int Status = 1;
    ~TklDrawingThreadsExit() { LeaveIfDrawingThreadsLost(Status); }
};

// The reason, for its error output, why the program cannot start: the process
// limit leaves too few processes for its start (its windows' threads and a
// helper thread of the drawing); "" when there is room or no limit. Called
// before QApplication.
QString TooFewProcessesToStart();
