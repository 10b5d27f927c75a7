// An office's start.
//
// An office is started in its own process group (Spawn) and waited for
// while it makes progress, within one bound for the whole start (StartWait).
// One that set up its fresh profile asks to be started again; one that
// fails beside the libraries the user preloads is started again with one of
// ours fewer; one that fails from a copy of the profile seed is started
// again on a fresh profile. Each start after the first finds its profile
// under a new name (see MoveProfile), so that no name of a single-instance
// pipe that an office has bound, and everyone has seen, is bound again.
//
// Each turn of the wait asks its questions before it tries to connect:
// whether the folder of the control pipe is still the one made, what the
// pipe guard tells, whether the office has bound its single-instance pipe
// or another user holds its name, whether it has ended, whether it is
// overdue, and whether the connection, which picks its pipe folder as it
// connects, would reach the pipe in a folder made or claimed for it. Only
// then does it try, so that it never reaches a socket it has not looked at.
// The profile seed's office is started the same way; it makes no control
// pipe and is done once it ends as asked.
#include "spreadsheet/XLAuto_LO_Start.h"

#include <csignal>
#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace xllo {

namespace {

// What the child that becomes an office needs, made before it starts.
struct TOfficeChild {
    char* const* Argv;
    char* const* Envp;
    int DevNull;
    pid_t Parent;
    struct rlimit Memory, NoCore;
    // The data-size limit, its soft one raised to the hard one as the
    // address space is, also where only the soft one is set (a soft `data`
    // item of limits.conf, the hard one unlimited); the office's failures
    // are judged by the one it has (OfficeSessionLimit of it).
    bool SetData;
    struct rlimit Data;
};

// The child, in the program's memory until execve: it makes system calls
// only. The signals the program catches are reset first (all are blocked
// until then), so that no handler of the program runs in it.
int StartOffice(void* Arg)
{
    const TOfficeChild& c = *static_cast<const TOfficeChild*>(Arg);
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction action;
        if (sigaction(sig, nullptr, &action) == 0 && action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN) {
            action.sa_handler = SIG_DFL;
            action.sa_flags = 0;
            sigaction(sig, &action, nullptr);
        }
    }
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != c.Parent)
        _exit(127);
    setrlimit(RLIMIT_AS, &c.Memory);
    if (c.SetData)
        setrlimit(RLIMIT_DATA, &c.Data);
    setrlimit(RLIMIT_CORE, &c.NoCore);
    // Whatever the user's umask, the office's pipes are bound without the
    // group's and others' bits; it writes only in its own work folder.
    umask(umask(077) | 077);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (c.DevNull >= 0) {
        dup2(c.DevNull, 0);
        dup2(c.DevNull, 1);
        dup2(c.DevNull, 2);
    }
    syscall(SYS_close_range, 3u, ~0u, 0u);
    execve(c.Argv[0], c.Argv, c.Envp);
    _exit(127);
}

} // namespace

// Starts soffice.bin in its own process group with its temporary files in
// tmpDir and the variables added in its environment, under the memory limit
// and without core dumps (its memory holds the passwords of the workbooks),
// with a umask that keeps what it makes to this user;
// it dies with the thread that started it. Under the session's memory limit,
// its allocator keeps to the arenas that the limit leaves room for, as this
// program's does, unless the user has set their number.
//
// The child shares the program's memory until it has become the office (as
// a vfork does), the program waiting meanwhile: a fork would mark every page
// of the program copy-on-write, and the program would then take a fault for
// each page it writes again after each office start, as many as a run's
// large tables hold.
pid_t Spawn(const std::vector<QByteArray>& args, const QByteArray& tmpDir, const std::vector<QByteArray>& added)
{
    std::vector<char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    // The environment is made here: the child may only make system calls.
    std::vector<QByteArray> env = added;
    env.push_back("TMPDIR=" + tmpDir);
    if (const TklSessionLimit session = OfficeSessionLimit(); session && !ArenasSetByUser())
        env.push_back("MALLOC_ARENA_MAX=" + QByteArray::number(ArenasWithin(session.Bytes)));
    const size_t ours = env.size();
    for (char** e = environ; *e; ++e) {
        const char* is = strchr(*e, '=');
        const QByteArray name = is ? QByteArray(*e, is - *e + 1) : QByteArray(*e);
        if (std::none_of(env.begin(), env.begin() + ours, [&](const QByteArray& a) { return a.startsWith(name); }))
            env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (const QByteArray& e : env)
        envp.push_back(const_cast<char*>(e.constData()));
    envp.push_back(nullptr);
    const rlim_t memoryLimit = OfficeMemoryLimit();
    struct rlimit data {};
    const bool setData = ::getrlimit(RLIMIT_DATA, &data) == 0 && data.rlim_cur != data.rlim_max;
    TOfficeChild child{argv.data(), envp.data(), ::open("/dev/null", O_RDWR | O_CLOEXEC), getpid(),
                       {memoryLimit, memoryLimit}, {0, 0}, setData, {data.rlim_max, data.rlim_max}};
    constexpr size_t StackSize = 256 * 1024;
    void* stack = mmap(nullptr, StackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    pid_t pid = -1;
    if (stack != MAP_FAILED) {
        sigset_t all, was;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &was);
        pid = clone(StartOffice, static_cast<char*>(stack) + StackSize, CLONE_VM | CLONE_VFORK | SIGCHLD, &child);
        pthread_sigmask(SIG_SETMASK, &was, nullptr);
        munmap(stack, StackSize);
    }
    if (child.DevNull >= 0)
        ::close(child.DevNull);
    if (pid > 0)
        setpgid(pid, pid);
    return pid;
}

std::vector<QByteArray> OfficeCommandLine(const QByteArray& option)
{
    return {
        QByteArray(kProgramDir) + "/soffice.bin",
        "--headless", "--invisible", "--norestore", "--nologo", "--nodefault", "--nofirststartwizard",
        "--nolockcheck", option,
    };
}

namespace {

// Three minutes: a start on a loaded machine takes seconds (the slowest of
// some 550 starts of the whole test suite beside stress-ng, at a load of 30
// on eight processors, took under 6 seconds).
constexpr int kStandardStartLimit = 180;
std::atomic<int> g_startLimit{kStandardStartLimit};
// The longest start so far (milliseconds), for the benchmarks.
std::atomic<long long> g_longestStart{0};

} // namespace

std::chrono::seconds StartLimit()
{
    return std::chrono::seconds(g_startLimit.load());
}

StartWait::StartWait(std::function<long long(bool* running)> ticks)
    : m_ticksOf(std::move(ticks)), m_startedAt(std::chrono::steady_clock::now()), m_limit(StartLimit())
{
    Restart();
}

void StartWait::Restart()
{
    m_deadline = std::chrono::steady_clock::now() + kPeriod;
    m_ticks = -1;
}

bool StartWait::PastLimit() const
{
    return std::chrono::steady_clock::now() - m_startedAt >= m_limit;
}

bool StartWait::Overdue()
{
    if (PastLimit())
        return true;
    const auto now = std::chrono::steady_clock::now();
    if (now <= m_deadline)
        return false;
    bool running = false;
    const long long ticks = m_ticksOf(&running);
    if (ticks >= 0 && (running || ticks > m_ticks)) {
        m_ticks = ticks;
        m_deadline = now + kPeriod;
        return false;
    }
    return true;
}

std::chrono::seconds StartWait::Waited() const
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_startedAt);
}

std::chrono::milliseconds StartWait::WaitedExactly() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_startedAt);
}

// ---------------------------------------------------------------------------
// The start
// ---------------------------------------------------------------------------

namespace {

// How long the start waits between two turns.
constexpr auto kTurn = std::chrono::milliseconds(20);

} // namespace

OfficeStart::OfficeStart(StartPlan plan, OfficeLibraries& libraries, std::atomic<pid_t>& pid,
                         std::atomic<bool>& reaped)
    : m_plan(std::move(plan)), m_libraries(libraries), m_pid(pid), m_reaped(reaped), m_profile(m_plan.profile),
      m_profileUrl(toQ(FileUrl(m_plan.profile))), m_fromSeed(!m_plan.seed.isEmpty()),
      m_processLimited(SessionProcessLimit() > 0)
{
}

OfficeStart::Verdict OfficeStart::EndWith(const QString& message)
{
    Verdict v;
    v.kind = Verdict::End;
    v.message = message;
    return v;
}

OfficeStart::Verdict OfficeStart::StartAgain(Again how)
{
    Verdict v;
    v.kind = Verdict::StartAgain;
    v.again = how;
    return v;
}

OfficeStart::State OfficeStart::Run()
{
    try {
        EnterSpawned();
        while (m_state != State::Answered && m_state != State::Failed) {
            const Verdict verdict = Turn();
            switch (verdict.kind) {
            case Verdict::WaitOn:
                Pause();
                break;
            case Verdict::Answered:
                EnterAnswered();
                break;
            case Verdict::End:
                EnterFailed(verdict.message);
                break;
            case Verdict::StartAgain:
                if (verdict.again == Again::SetUp)
                    EnterSetUpAgain();
                else if (verdict.again == Again::Fewer)
                    EnterWithFewer();
                else
                    EnterOnFreshProfile();
                break;
            }
        }
    } catch (...) {
        Stop();
        throw;
    }
    return m_state;
}

OfficeStart::Verdict OfficeStart::Turn()
{
    const OfficePipeFolder* pipe = m_plan.pipe;
    // An office that cannot make its pipe tries again for ever: its start
    // ends with the reason. So does one whose pipe's name another user
    // holds (the seed was not at fault): the office hands its command line
    // to whatever listens there and waits, or ends.
    if (pipe && !PipeFolderIntact(*pipe))
        return EndWith(QStringLiteral("LibreOffice could not make its pipe: its folder %1 was removed while it started.")
                           .arg(pipe->folder));
    if (pipe) {
        if (const QString refused = PipeRefused(m_plan.pipeMark, *pipe, m_profileUrl); !refused.isEmpty())
            return EndWith(refused);
    }
    // Another user holds the name only where the office did not bind it
    // itself: the name of an office that bound it, or that set up its
    // profile, went with it as it ended, and anyone may take it then (the
    // next office has a name of its own). Looked at before the office's end
    // is, so that an office seen to end was seen with its name; an office
    // that holds its name for moments only, as the seed's does, is known to
    // have bound it once the name is seen to go.
    if (!m_nameBound)
        m_nameBound = PipeNameBound(m_profileUrl) || m_nameWatch.Went();
    siginfo_t info{};
    const bool ended = waitid(P_PID, static_cast<id_t>(m_pid.load()), &info, WEXITED | WNOHANG) == 0 &&
                       info.si_pid == m_pid;
    if (ended)
        m_reaped = true;
    // Exit code 81: the office set up its fresh profile and asks to be started again.
    const bool setUp = ended && info.si_code == CLD_EXITED && info.si_status == 81 && m_restarts < 3;
    if (!setUp && !m_nameBound) {
        if (const QString held = PipeNameHeld(m_profileUrl); !held.isEmpty())
            return EndWith(held);
    }
    if (ended)
        return Ended(info, setUp);
    if (m_wait->Overdue())
        return Overdue();
    if (!pipe)
        return Verdict{};
    // The connection picks its pipe folder as it connects: it goes only
    // where a folder made or claimed for the pipe lies, and only where the
    // office made its pipe.
    if (const QString unreachable = PipeUnreachable(*pipe); !unreachable.isEmpty())
        return EndWith(unreachable);
    return TryToConnect();
}

OfficeStart::Verdict OfficeStart::Ended(const siginfo_t& info, bool setUp)
{
    if (setUp)
        return StartAgain(Again::SetUp);
    // An office without a control pipe is asked to end once it has started.
    if (!m_plan.pipe && info.si_code == CLD_EXITED && info.si_status == 0) {
        Verdict done;
        done.kind = Verdict::Answered;
        return done;
    }
    if (m_libraries.CanLeaveOneOut())
        return StartAgain(Again::Fewer);
    if (m_fromSeed)
        return StartAgain(Again::Fresh);
    return EndWith(FailedBecause(QStringLiteral("LibreOffice ended while starting (exit status %1)").arg(info.si_status)));
}

OfficeStart::Verdict OfficeStart::Overdue()
{
    // Past the start's bound, no office is started again.
    const bool bound = m_wait->PastLimit();
    if (!bound && m_libraries.CanLeaveOneOut())
        return StartAgain(Again::Fewer);
    if (!bound && m_fromSeed)
        return StartAgain(Again::Fresh);
    // An office that kept working without making its control pipe (it tries
    // again and again where it cannot) is told so.
    if (bound && m_plan.pipe && !PipeMade(*m_plan.pipe))
        return EndWith(Because(QStringLiteral("LibreOffice did not make its pipe %1/p within %2 seconds of its start, "
                                              "and has been stopped.")
                                   .arg(m_plan.pipe->folder)
                                   .arg(m_wait->Waited().count())));
    return EndWith(
        Because(QStringLiteral("LibreOffice did not answer within %1 seconds of its start.").arg(m_wait->Waited().count())));
}

OfficeStart::Verdict OfficeStart::TryToConnect()
{
    try {
        const Reference<css::uno::XInterface> answer = m_plan.connect();
        m_remote.set(answer, UNO_QUERY);
        if (!m_remote.is())
            return EndWith(QStringLiteral("LibreOffice answered without its component context."));
        Verdict answered;
        answered.kind = Verdict::Answered;
        return answered;
    } catch (const css::connection::NoConnectException&) {
        return Verdict{};
    } catch (const css::uno::Exception& e) {
        NoteUse();
        return EndWith(FailedBecause(QStringLiteral("LibreOffice could not be reached: %1").arg(CleanOfficeMessage(e.Message))));
    } catch (const std::runtime_error& e) {
        // The connection starts threads of its own in this program, and
        // tells one the system does not start so.
        return EndWith(ThreadRefused(QString::fromLocal8Bit(e.what())));
    }
}

void OfficeStart::Pause()
{
    NoteUse();
    if (m_processLimited && !m_atProcessLimit)
        m_atProcessLimit = AtProcessLimit();
    std::this_thread::sleep_for(kTurn);
    if (m_plan.wait)
        m_plan.wait();
}

void OfficeStart::SetState(State state)
{
    m_state = state;
}

void OfficeStart::EnterSpawned()
{
    if (!Launch())
        return;
    // On a loaded machine a start can take minutes: the start is waited for
    // as long as the office makes progress.
    m_wait.emplace(m_plan.ticks);
    SetState(State::Spawned);
}

void OfficeStart::EnterSetUpAgain()
{
    ++m_restarts;
    if (!Launch())
        return;
    m_wait->NewProcess();
    SetState(State::SetUpAgain);
}

// An office that fails to start with our libraries beside libraries the
// user preloads is started again with one fewer (see OfficeLibraries); if
// that one starts, the library left out cannot work beside the user's, and
// offices start without it from now on. One whose pipes would be open to
// other users is not started.
void OfficeStart::EnterWithFewer()
{
    m_libraries.LeaveOneOut();
    // Where it has not ended.
    Stop();
    m_restarts = 0;
    if (!Launch())
        return;
    m_wait->Restart();
    SetState(State::WithFewer);
}

// An office that fails to start from a copy of the seed is started once
// more on a fresh profile, and the seed goes (the next office makes it
// again).
void OfficeStart::EnterOnFreshProfile()
{
    // Where it has not ended.
    Stop();
    m_fromSeed = false;
    m_retriedFresh = true;
    WarnFreshProfile(SeedLoss::FailedToStart,
                     QStringLiteral("it did not start from its profile seed %1, which is made again.").arg(m_plan.seed));
    DropProfileSeed(m_plan.seed);
    QDir(m_profile).removeRecursively();
    WriteProfile(m_profile);
    m_restarts = 0;
    // With every library again, where one was left out above: the office
    // did not start without it either.
    m_libraries.Restore();
    if (!Launch())
        return;
    m_wait->Restart();
    SetState(State::OnFreshProfile);
}

void OfficeStart::EnterAnswered()
{
    // What it started without, it is left out of later offices.
    m_libraries.Started();
    if (m_plan.pipe) {
        const long long took = m_wait->WaitedExactly().count();
        for (long long longest = g_longestStart.load(); took > longest;)
            if (g_longestStart.compare_exchange_weak(longest, took))
                break;
    }
    SetState(State::Answered);
}

void OfficeStart::EnterFailed(const QString& why)
{
    m_failure = why;
    Stop();
    SetState(State::Failed);
}

// Every start of the office, the first and each later one: no office whose
// pipes would be open to other users, nor one whose pipe's name another
// user holds, is started; each after the first is told first what the one
// before it could not bind (the guard's mark keeps the first failure only),
// and finds its profile under a new name, which no one has seen: the office
// before it bound the single-instance pipe of the old name, which everyone
// could then list and, once it went, take.
bool OfficeStart::Launch()
{
    if (const QString unguarded = m_libraries.Unguarded(); !unguarded.isEmpty()) {
        EnterFailed(unguarded);
        return false;
    }
    if (m_launched) {
        if (m_plan.pipe) {
            if (const QString refused = PipeRefused(m_plan.pipeMark, *m_plan.pipe, m_profileUrl); !refused.isEmpty()) {
                EnterFailed(refused);
                return false;
            }
        }
        if (!m_plan.pipeMark.isEmpty())
            QFile::remove(m_plan.pipeMark);
        if (const QString unmoved = MoveProfile(&m_profile, &m_profileUrl); !unmoved.isEmpty()) {
            EnterFailed(unmoved);
            return false;
        }
    }
    if (const QString held = PipeNameHeld(m_profileUrl); !held.isEmpty()) {
        EnterFailed(held);
        return false;
    }
    m_launched = true;
    m_nameBound = false;
    m_nameWatch.Watch(m_profileUrl);
    const pid_t pid = Spawn(m_plan.args, m_plan.tmpDir, m_libraries.Environment(m_profileUrl));
    if (pid <= 0) {
        const QString processes = RefusedByProcessLimit(errno);
        m_pid = 0;
        EnterFailed(processes.isEmpty() ? QStringLiteral("LibreOffice could not be started.")
                                        : QStringLiteral("LibreOffice could not be started: %1.").arg(processes));
        return false;
    }
    m_pid = pid;
    m_reaped = false;
    m_session = OfficeSessionLimit(pid);
    return true;
}

void OfficeStart::Stop()
{
    const pid_t pid = m_pid;
    if (pid > 0 && !m_reaped) {
        // Whatever else the group holds goes too, before the leader is reaped.
        ::kill(-pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    m_reaped = true;
}

bool OfficeStart::Gone()
{
    const pid_t pid = m_pid;
    if (pid <= 0 || m_reaped)
        return true;
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

QString OfficeStart::Because(const QString& why)
{
    return BecauseOfProcesses(why, m_atProcessLimit, !Gone());
}

void OfficeStart::NoteUse()
{
    m_peak = std::max(m_peak, LimitUse(m_pid, m_session));
}

QString OfficeStart::FailedBecause(QString why)
{
    if (!m_session || !RefusedAtStart(m_plan.memoryMark, m_peak, m_session))
        return Because(why.endsWith(QLatin1Char('.')) ? why : why + QLatin1Char('.'));
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return why + QStringLiteral(": it was refused memory, as ") + m_session.Reached() + QLatin1Char('.');
}

} // namespace xllo

using namespace xllo;

int XLSetStartLimit(int seconds)
{
    return g_startLimit.exchange(seconds > 0 ? seconds : kStandardStartLimit);
}

long long XLTakeLongestOfficeStart()
{
    return g_longestStart.exchange(0);
}
