#pragma once
// An office's start (see XLAuto_LO_Start.cpp): the process started in its
// own process group, the wait for it, and the ways it is started again.
// Included by the automation layer's units that start offices, and by
// nothing else.
#include "spreadsheet/XLAuto_LO_Impl.h"

#include <optional>

namespace xllo {

// Starts soffice.bin (args[0]) in its own process group with its temporary
// files in tmpDir and the variables env ("NAME=value") added to, or put in
// place in, its environment, with the group's and others' bits added to the
// umask; it dies with the thread that started it. 0 or less when it could
// not be started.
pid_t Spawn(const std::vector<QByteArray>& args, const QByteArray& tmpDir, const std::vector<QByteArray>& env = {});

// An office's command line: soffice.bin, headless and unseen, with no
// restore, logo, document, first-start wizard or lock check, and the option
// that tells what it is started for (to accept connections, or to end once
// it has started).
std::vector<QByteArray> OfficeCommandLine(const QByteArray& option);

// The wait for an office to start: 30 seconds at a time, and another 30 as
// long as it ran or used processor time in the last ones (on a loaded
// machine a start can take minutes). An office that makes no progress for
// 30 seconds has hung. The whole start, with every office started again in
// it, is bounded (StartLimit): an office that works without end, as one
// that tries again and again to make a pipe it cannot make, is not waited
// for past it.
class StartWait {
public:
    // ticks: the office's processor time so far as GroupCpuTicks answers it.
    explicit StartWait(std::function<long long(bool* running)> ticks);
    // Waits again from now, for an office started anew: its progress is
    // judged from now, within what is left of the start's bound.
    void Restart();
    // The office was started again (it asked to be): its processor time
    // counts from its new process.
    void NewProcess() { m_ticks = -1; }
    // Whether the office is overdue: a period ended without its progress,
    // or the start's bound has passed.
    bool Overdue();
    // Whether the start's bound has passed: no office is started again.
    bool PastLimit() const;
    std::chrono::seconds Waited() const;
    std::chrono::milliseconds WaitedExactly() const;

private:
    static constexpr auto kPeriod = std::chrono::seconds(30);
    std::function<long long(bool* running)> m_ticksOf;
    std::chrono::steady_clock::time_point m_startedAt;
    std::chrono::steady_clock::time_point m_deadline;
    std::chrono::steady_clock::duration m_limit;
    long long m_ticks = -1;
};
// The bound of an office's start (see XLSetStartLimit).
std::chrono::seconds StartLimit();

// What an office is started with.
struct StartPlan {
    // Its command line (soffice.bin and its options) and its temporary folder.
    std::vector<QByteArray> args;
    QByteArray tmpDir;
    // Its profile, which every later start of it finds under a new name.
    QString profile;
    // The folder of its control pipe; none for an office that makes none,
    // as the profile seed's, which is done once it has ended as asked.
    const OfficePipeFolder* pipe = nullptr;
    // Where the pipe guard tells of a pipe it could not bind ("" for none).
    QString pipeMark;
    // The profile seed its profile was copied from ("" for a fresh
    // profile): an office that does not start from it is started once more
    // on a fresh profile, and the seed goes.
    QString seed;
    // Where the office tells that the system refused it memory ("" for
    // none), for the message of a start that fails under the session's
    // memory limit.
    QString memoryMark;
    // The office's processor time so far, as GroupCpuTicks answers it.
    std::function<long long(bool* running)> ticks;
    // One try to connect to the office through its control pipe: its
    // component context, or a NoConnectException while its pipe takes no
    // connection yet; anything else it throws ends the start.
    std::function<Reference<css::uno::XInterface>()> connect;
    // Runs at each turn of the wait: what it throws (a cancel) ends the
    // start, its office stopped, and leaves it.
    std::function<void()> wait;
};

// An office's start as one small machine. It enters a state at a time,
// each through a function of its own (Enter...), and only SetState sets
// it:
//   Prepared --(the first start)--> Spawned
//   Spawned, or any state started again --(a turn's verdict)-->
//     Answered        it answered through its control pipe (an office
//                     without one: it ended as asked);
//     SetUpAgain      it set up its fresh profile and asked to be started
//                     again (exit status 81);
//     WithFewer       it failed beside the libraries the user preloads: one
//                     of ours is left out;
//     OnFreshProfile  it failed from a copy of the profile seed: the seed
//                     goes, and a fresh profile is set up;
//     Failed          it cannot start: Failure() says why, and no process of
//                     it is left.
// Every start of the office, the first and each later one, goes through
// Launch. Turn runs one turn of the wait: it asks every question once,
// before any try to connect, and gives one verdict.
class OfficeStart {
public:
    enum class State { Prepared, Spawned, SetUpAgain, WithFewer, OnFreshProfile, Answered, Failed };

    // pid and reaped: the office's process, as its owner keeps it (read by
    // the owner's other threads while the office starts).
    OfficeStart(StartPlan plan, OfficeLibraries& libraries, std::atomic<pid_t>& pid, std::atomic<bool>& reaped);

    // Runs the start to its end: Answered or Failed. What the wait throws,
    // or the connection's want of memory, stops the office and leaves.
    State Run();

    State state() const { return m_state; }
    const QString& Failure() const { return m_failure; }
    // The office's component context, once it has answered.
    Reference<css::uno::XComponentContext> Remote() const { return m_remote; }
    // Its profile, where the last start found it.
    const QString& Profile() const { return m_profile; }
    const QString& ProfileUrl() const { return m_profileUrl; }
    // Whether it started from a copy of the seed, how often it set up its
    // profile and was started again (since the last start with fewer
    // libraries or on a fresh profile), and whether it was started again on
    // a fresh profile.
    bool FromSeed() const { return m_fromSeed; }
    int Restarts() const { return m_restarts; }
    bool RetriedFresh() const { return m_retriedFresh; }

    // Notes what the office takes of the session's memory limit, for a
    // failure's message.
    void NoteUse();
    // The message of an office that failed as it started (why): where it was
    // refused memory under the session's limit, with that reason, or with
    // the process limit of the session where that is the likely cause.
    QString FailedBecause(QString why);

private:
    // How the office is started again.
    enum class Again { SetUp, Fewer, Fresh };
    // What a turn of the wait found: wait on (and try again), answered,
    // start again (and how), or end with message.
    struct Verdict {
        enum Kind { WaitOn, Answered, StartAgain, End } kind = WaitOn;
        Again again = Again::SetUp;
        QString message;
    };
    static Verdict EndWith(const QString& message);
    static Verdict StartAgain(Again how);

    Verdict Turn();
    Verdict Ended(const siginfo_t& info, bool setUp);
    Verdict Overdue();
    Verdict TryToConnect();
    // Between two turns.
    void Pause();

    void SetState(State state);
    void EnterSpawned();
    void EnterSetUpAgain();
    void EnterWithFewer();
    void EnterOnFreshProfile();
    void EnterAnswered();
    void EnterFailed(const QString& why);
    // Starts the office, the first time or again: false, in Failed, where
    // it may not or cannot be.
    bool Launch();
    // Stops the office and reaps it, unless that is done (it has been seen
    // to end, and so reaped).
    void Stop();
    bool Gone();
    QString Because(const QString& why);

    StartPlan m_plan;
    OfficeLibraries& m_libraries;
    std::atomic<pid_t>& m_pid;
    std::atomic<bool>& m_reaped;
    State m_state = State::Prepared;
    QString m_failure;
    Reference<css::uno::XComponentContext> m_remote;
    QString m_profile, m_profileUrl;
    bool m_fromSeed = false;
    int m_restarts = 0;
    bool m_retriedFresh = false;
    // Whether an office has been started yet, and whether the one now has
    // been seen to hold its single-instance pipe.
    bool m_launched = false;
    bool m_nameBound = false;
    PipeNameWatch m_nameWatch;
    std::optional<StartWait> m_wait;
    // The memory limit of the session as the office has it, and the most
    // of it the office was seen to take; whether the user's processes were
    // seen at the process limit while it started.
    TklSessionLimit m_session;
    long long m_peak = -1;
    const bool m_processLimited;
    bool m_atProcessLimit = false;
};

} // namespace xllo
