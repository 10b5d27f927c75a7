#pragma once
// What the parts of the LibreOffice automation layer share: the office
// process with its connection and watchdog, the loaded workbook, and the
// factories of the object model's classes. Included only by XLAuto_LO*.cpp.
#include "spreadsheet/XLAuto_LO.h"
#include "spreadsheet/XLAuto_LO_Budget.h"
#include "spreadsheet/XLAuto_LO_Pipes.h"
#include "spreadsheet/XLRef.h"

#include "app/klProcessLimit.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <type_traits>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <osl/file.hxx>
#include <rtl/ref.hxx>
#include <rtl/ustring.hxx>

#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/CellDeleteMode.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/CellInsertMode.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XDatabaseRange.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSheetFilterDescriptor.hpp>
#include <com/sun/star/sheet/XSheetFilterable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUnnamedDatabaseRanges.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/sheet/XViewFreezable.hpp>
#include <com/sun/star/sheet/XViewPane.hpp>
#include <com/sun/star/sheet/XViewSplitable.hpp>
#include <com/sun/star/sheet/TableFilterField.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/task/XInteractionRequest.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XNumberFormatTypes.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

namespace css = com::sun::star;
using rtl::OUString;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace xllo {

using XLRef::Area;

extern const char* const kSource;
extern const char* const kFilterXls;
extern const char* const kFilterXlsx;
extern const char* const kFilterCsv;
extern const char* const kProgramDir;

// Default call timeout (milliseconds) of offices started from now on.
extern int g_defaultTimeout;

// The wait hook (SetXLWaitHook), and how often a waiting thread runs it.
XLWaitHook WaitHook();
constexpr int kWaitSliceMs = 40;

inline OUString toO(const QString& s)
{
    return OUString(reinterpret_cast<const sal_Unicode*>(s.utf16()), s.size());
}

inline QString toQ(const OUString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getStr()), s.getLength());
}

inline OUString A(const char* s)
{
    return OUString::createFromAscii(s);
}

inline css::beans::PropertyValue Prop(const char* name, const Any& value)
{
    css::beans::PropertyValue p;
    p.Name = A(name);
    p.Value = value;
    return p;
}

template <class T>
Sequence<T> SeqOf(const std::vector<T>& v)
{
    return Sequence<T>(v.data(), static_cast<sal_Int32>(v.size()));
}

OUString FileUrl(const QString& path);
// The seam set by SetXLCountSeam (empty when none is).
XLCountSeam CountSeam();

// The processor time so far (clock ticks) of the process group of leader,
// -1 when the leader is stopped or gone. Asked whether it is running (a
// thread of the group runs, waits for a processor or for the disk), it
// looks at all the processes of the group and keeps them in group; else it
// looks only at those group holds from the last look.
long long GroupCpuTicks(pid_t leader, std::vector<QByteArray>& group, bool* running);

// Starts a thread of the layer's own. One that the system does not start
// (for want of address space under the memory limit of the session, or of
// threads) ends the call that needed it: an EOleException says so
// (ThreadRefused).
std::thread StartThread(std::function<void()> run);
// The message of a thread the system did not start (why: what it told;
// error: its errno, where known).
QString ThreadRefused(const QString& why, int error = EAGAIN);

// --- Profiles (XLAuto_LO_Profile.cpp) ---------------------------------------
// The installed office's version ("7.4"); "" when it cannot be found.
QString OfficeVersion();
// The text of the registrymodifications.xcu every profile starts with: the
// office version recorded, macros off, formulas recalculated on load.
QByteArray ProfileSettings();
// Writes a fresh profile with those settings in profileDir.
bool WriteProfile(const QString& profileDir);
// The profile seed to copy each office's profile from, made first when
// needed (wait runs while it is made, and what it throws ends the making);
// "" when no seed can be kept or made.
QString ProfileSeed(const std::function<void()>& wait);
// Why an office starts without the profile seed, each warned of once in
// the program's life: the office's version cannot be read, no private cache
// folder can hold the seed, the seed cannot be made, it cannot be copied,
// or the office failed to start from it (and it is made again).
enum class SeedLoss { NoVersion, NoCacheFolder, NotMade, NotCopied, FailedToStart };
void WarnFreshProfile(SeedLoss loss, const QString& why);
// Copies the seed into profileDir (without locks); false, and nothing left
// in profileDir, when that fails or the copy is not the seed as it was made.
bool CopyProfile(const QString& seed, const QString& profileDir);
// Removes a seed that did not work, so that the next office makes it again;
// given what was judged (its lstat), only that.
void DropProfileSeed(const QString& seed, const struct stat* judged = nullptr);
// How many seeds this program has made.
long ProfileSeedsMade();
[[noreturn]] void Fail(const QString& description = QString());
// A duration for a message: "1 second", "120 seconds", "0.25 seconds".
QString DurationText(int ms);
// The office's message without the source position it often carries.
QString CleanOfficeMessage(const OUString& m);
// Colours: the office keeps red in the high byte, the automation model in the low one.
int SwapRB(int c);

// Why an office failed (why, ending with a full stop), with the process
// limit of the session where that is the likely cause: the user's processes
// were seen at the limit meanwhile (AtLimit), or are at it now and the office
// ended (Running: it has not).
inline QString BecauseOfProcesses(QString why, bool AtLimit, bool Running)
{
    const QString processes = AtLimit ? ProcessLimitReached(SessionProcessLimit()) : ProcessLimitAsCause(Running);
    if (processes.isEmpty())
        return why;
    why.chop(1);
    return why + QStringLiteral(": it could not start its threads, as %1.").arg(processes);
}

// ---------------------------------------------------------------------------
// Watchdog: a call that has not come back when its time is up asks the owner
// whether the office is still working on it; one that has stopped answering
// is killed, a busy one gets another period, up to kMaxPeriods in all.
// ---------------------------------------------------------------------------
class Watchdog {
public:
    static constexpr int kMaxPeriods = 10;
    // onArm runs on the calling thread when a call starts; stillBusy on the
    // watchdog's thread each time a period ends, true to wait another period;
    // onTimeout once when the watchdog gives up.
    Watchdog(std::function<void()> onArm, std::function<bool()> stillBusy, std::function<void()> onTimeout);
    ~Watchdog();
    // Starts watching a call (calls nest: only the outermost one counts)
    // that gets periods of ms each, at most `periods` in all.
    void arm(int ms, int periods = kMaxPeriods);
    void disarm();
    // Gives the call under way, if any, periods of ms from now on: its
    // period ends ms from now.
    void setPeriod(int ms);
    bool fired() const { return m_fired.load(); }
private:
    void run();
    std::function<void()> m_onArm;
    std::function<bool()> m_stillBusy;
    std::function<void()> m_onTimeout;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_thread;
    bool m_stop = false;
    bool m_armed = false;
    int m_depth = 0;
    int m_periods = 0;
    int m_maxPeriods = kMaxPeriods;
    std::chrono::milliseconds m_period{0};
    std::chrono::steady_clock::time_point m_deadline;
    std::atomic<bool> m_fired{false};
};

// ---------------------------------------------------------------------------
// A thread of its own that makes the calls into one office while a wait
// hook is set, so that the thread that waits for them can run the hook.
// ---------------------------------------------------------------------------
class CallThread {
public:
    CallThread();
    ~CallThread();
    // Starts Task there (the thread must be idle).
    void Start(std::function<void()> Task);
    // Waits up to ms for the task to end: true when it has.
    bool WaitFor(int ms);
    // Whether the calling thread is this thread, or a task is running.
    bool IsCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }
    bool Busy() const;
private:
    void run();
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::function<void()> m_task;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

// ---------------------------------------------------------------------------
// The office process and its connection
// ---------------------------------------------------------------------------
struct Book;

struct Office : std::enable_shared_from_this<Office> {
    // Read by the watchdog's thread too.
    std::atomic<pid_t> pid{0};
    std::atomic<bool> reaped{false};
    bool dead = false;
    bool quit = false;
    std::atomic<int> timeoutMs{g_defaultTimeout};
    // How many periods of timeoutMs a call of a busy office may last.
    std::atomic<int> busyPeriods{Watchdog::kMaxPeriods};
    QString workDir;
    // The folder of its control pipe, made and claimed for it.
    OfficePipeFolder pipe;
    QString profileUrl;
    // How the office started: from a copy of the profile seed, how many times
    // it ended with exit code 81 and was started again, and whether a start
    // from the seed failed and a fresh profile was used.
    bool fromSeed = false;
    int restarts = 0;
    bool retriedFresh = false;
    // Once the office has ended: its work folder, and the pipes it made in
    // the system's fixed pipe folder, which outlive a killed office.
    void RemoveFiles();
    int docCounter = 0;
    Reference<css::frame::XDesktop2> desktop;
    std::unique_ptr<Watchdog> watchdog;
    std::vector<std::shared_ptr<Book>> books;
    std::weak_ptr<Book> active;

    ~Office() { Quit(); }

    void Start();
    // Makes what the office starts with: its work folder, with its profile
    // (a copy of the profile seed, which is made first where needed, else a
    // fresh one) and its temporary folder, and the folder of its control
    // pipe. Answers the profile, and the seed it was copied from ("" for a
    // fresh one) in seedCopied.
    QString Prepare(QString* seedCopied);
    void Quit();
    bool ProcessGone();
    void KillGroup(int sig)
    {
        if (pid > 0 && !reaped)
            ::kill(-pid, sig);
    }
    void Reap(int timeoutMs);
    // The processor time so far (clock ticks) of the office and the
    // processes it started, -1 when it is stopped or gone. Asked whether it
    // is running, it looks at all the processes of its group (and keeps
    // them); else only at those it found at the last look. Working: whether
    // the office is working on a call: running, or it has used processor
    // time since the last look (a stopped or blocked office is neither).
    long long CpuTicks(bool* running = nullptr) const;
    bool Working();
    std::atomic<long long> lastTicks{0};
    mutable std::mutex groupMutex;
    mutable std::vector<QByteArray> group;
    // Text exports and calls made so far (for tests and the benchmark).
    std::atomic<long> textExports{0};
    // The most cells a scratch worksheet for displayed texts has held.
    long long scratchCells = 0;
    std::atomic<long> calls{0};
    // How many looks of the watchdog found the office working.
    std::atomic<long> busyLooks{0};
    void MarkDead()
    {
        dead = true;
        KillGroup(SIGKILL);
    }

    // The memory budget of an office that has opened outside workbooks: its
    // resident memory may reach kOfficeMemoryBase plus kOfficeMemoryPerByte
    // times what those workbooks unpack to as counted, all of them together
    // (a run holds the task workbook and the template at once, and memory
    // the office gave back is not counted on), plus kOfficeMemoryPerCell for
    // each cell the program has written since. An office past it is stopped
    // by its memory watch; its address space is held by the system to the
    // budget plus what the office reserves beyond what it holds (see
    // AddToBudget), so that it cannot run far past the budget while the
    // watch waits for a processor. 0 while the office has opened none.
    long long countedBytes = 0;
    long long writtenCells = 0;
    std::atomic<long long> budget{0};
    rlim_t addressReserve = 0;
    // The address-space limit the budget set (0: none yet), and the file the
    // office makes when the system refuses it memory (MemoryMarkLibrary).
    rlim_t addressLimit = 0;
    // The memory limit of the session where that limit, below the
    // budget's, is the one that holds the office (none: the budget's holds
    // it): a refusal under it is then not a workbook's doing.
    TklSessionLimit sessionLimit;
    QString memoryMark;
    std::atomic<bool> overBudget{false};
    // Set with overBudget when the office was refused memory under the
    // limit rather than found past its budget: its peak resident memory
    // then (-1: unknown), which the message gives.
    std::atomic<bool> refusedUnderLimit{false};
    std::atomic<long long> refusedResident{-1};
    // Under the session's data-size limit, the most data the office was
    // seen to hold then (-1: unknown), which the message gives instead.
    std::atomic<long long> refusedData{-1};
    // The process limit of the session, where the user's processes were at
    // it then (ProcessLimitAsCause; "" where they were not).
    QString refusedProcesses;
    // The outside workbook the office last opened or worked on: the one
    // named when the office goes past its budget.
    QString budgetWorkbook;
    std::unique_ptr<MemoryWatch> memoryWatch;
    // Adds a workbook of `counted` unpacked bytes to the budget before the
    // office loads it (shown: its path as messages show it).
    void AddToBudget(long long counted, const QString& shown);
    // Adds cells the program writes to the budget, once the office has one:
    // what the program puts in is its own, never a workbook's doing.
    void AddWritten(long long cells);
    // Sets the budget from what it is made of, the system's limit and the
    // watch with it (first: the office's first outside workbook).
    void SetBudget(bool first);
    // Whether the office has gone past its budget: the watch found it so, or
    // its peak resident memory is past it now (an office that ended before
    // the watch looked is judged by the peak the system kept of it). An
    // office found past it is stopped.
    bool PastBudget();
    // Whether an office that has failed (a call or a load that failed, the
    // office gone) failed for its budget: it is past it as PastBudget
    // judges, or it was refused memory while its address space was held to
    // the budget, or that address space came to or near its limit (both
    // told as refused under the limit, and under the process limit where
    // the user's processes are at it). An office so judged is stopped.
    bool FailedForBudget();
    // The message of an office stopped for its budget: it went past it, or
    // the system refused it memory under the limit the budget set, or under
    // the session's where that is lower, or while the user's processes were
    // at their limit.
    EOleException BudgetFailure(uint32_t code) const
    {
        const QString budgetMB = QString::number(budget.load() >> 20);
        const long long held = refusedResident;
        if (refusedUnderLimit && sessionLimit) {
            const long long data = refusedData;
            const QString heldText = sessionLimit.Data ? (data >= 0 ? QStringLiteral(" while it held %1 MB of data")
                                                                           .arg(data >> 20)
                                                                     : QString())
                                                       : (held >= 0 ? QStringLiteral(" while it held %1 MB")
                                                                          .arg(held >> 20)
                                                                    : QString());
            return EOleException(code,
                                 QStringLiteral("LibreOffice was refused memory for the workbook '%1'%2: %3, and "
                                                "LibreOffice has been stopped.")
                                     .arg(budgetWorkbook, heldText, sessionLimit.Reached()),
                                 kSource);
        }
        if (refusedUnderLimit && !refusedProcesses.isEmpty())
            return EOleException(code,
                                 QStringLiteral("LibreOffice was refused memory for the workbook '%1': it could not "
                                                "start its threads, as %2, and LibreOffice has been stopped.")
                                     .arg(budgetWorkbook, refusedProcesses),
                                 kSource);
        QString why;
        if (!refusedUnderLimit)
            why = QStringLiteral("LibreOffice went past the %1 MB of memory it may take for it and has been stopped.")
                      .arg(budgetMB);
        else if (held >= 0)
            why = QStringLiteral("LibreOffice was refused memory for it while it held %1 MB of the %2 MB it may "
                                 "take, and has been stopped.")
                      .arg(QString::number(held >> 20), budgetMB);
        else
            why = QStringLiteral("LibreOffice was refused memory for it under the %1 MB it may take, and has been "
                                 "stopped.")
                      .arg(budgetMB);
        return EOleException(
            code, QStringLiteral("The workbook '%1' unpacks to more than it declares: %2").arg(budgetWorkbook, why),
            kSource);
    }

    // Under a memory limit of this program's session, each call into the
    // office keeps room in this program's memory for the office's answer:
    // a thread of the connection takes it in, and ends the program when the
    // system refuses it memory. A call the limit leaves too little room for
    // (kRoomForCalls, and replyBytes more for a call that brings a large
    // answer) is not made: the office is stopped, and that call and every
    // later one fail with a message that names the limit.
    static constexpr long long kRoomForCalls = 24LL << 20;
    // What the answer of a read takes for each cell, a number or a short
    // text: the value in the message and the value made of it; and for each
    // UTF-16 unit of its texts, up to three bytes of UTF-8 in the message
    // and two in the text made of it.
    static constexpr long long kReplyBytesPerCell = 64;
    static constexpr long long kReplyBytesPerUnit = 6;
    static constexpr long long ReplyBytes(long long cells, long long units)
    {
        return kReplyBytesPerCell * cells + kReplyBytesPerUnit * units;
    }
    void EnsureRoom(long long replyBytes = 0);
    // The limit that left too little room (none while there was room).
    TklSessionLimit roomShort;
    static EOleException RoomFailure(uint32_t code, const TklSessionLimit& limit)
    {
        return EOleException(code,
                             QStringLiteral("This program has too little memory left to go on working with "
                                            "LibreOffice: %1, and LibreOffice has been stopped.")
                                 .arg(limit.Reached()),
                             kSource);
    }

    void EnsureAlive()
    {
        if (watchdog && watchdog->fired())
            MarkDead();
        if (overBudget && !quit) {
            MarkDead();
            throw BudgetFailure(RPC_S_SERVER_UNAVAILABLE);
        }
        if (roomShort && !quit)
            throw RoomFailure(RPC_S_SERVER_UNAVAILABLE, roomShort);
        if (quit || dead)
            throw EOleException(RPC_S_SERVER_UNAVAILABLE, quit ? QString() : StoppedMessage(), kSource);
    }
    QString StoppedMessage() { return Because(QStringLiteral("LibreOffice stopped unexpectedly.")); }
    // Why, with the process limit of the session where that is the likely
    // cause: an office that cannot start a thread it needs ends, or stops
    // answering, or fails the load of a sound workbook.
    // (AtLimit: the user's processes were seen at the limit meanwhile.)
    QString Because(const QString& why, bool AtLimit = false) { return BecauseOfProcesses(why, AtLimit, !ProcessGone()); }

    EOleException Translate(const css::uno::Exception& e, bool disposed)
    {
        if (FailedForBudget()) {
            MarkDead();
            return BudgetFailure(RPC_S_CALL_FAILED);
        }
        if (watchdog && watchdog->fired()) {
            MarkDead();
            return EOleException(RPC_S_CALL_FAILED,
                                 Because(QStringLiteral("LibreOffice did not answer within %1 and has been stopped.")
                                             .arg(DurationText(timeoutMs))),
                                 kSource);
        }
        if (ProcessGone() || disposed) {
            MarkDead();
            return EOleException(RPC_S_SERVER_UNAVAILABLE, StoppedMessage(), kSource);
        }
        return EOleException(XL_E_FAILED, CleanOfficeMessage(e.Message), kSource);
    }

    // Runs f as one watched call into the office. With a wait hook set, the
    // call is made on the office's call thread while this thread runs the
    // hook (a call made meanwhile, from the hook or from that thread, runs
    // where it is made).
    template <class F>
    auto Call(F&& f) -> decltype(f())
    {
        EnsureAlive();
        EnsureRoom();
        ++calls;
        struct Scope {
            Office& o;
            explicit Scope(Office& of) : o(of) { o.watchdog->arm(o.timeoutMs, o.busyPeriods); }
            ~Scope() { o.watchdog->disarm(); }
        } scope(*this);
        try {
            const XLWaitHook hook = WaitHook();
            if (!hook || (caller && (caller->IsCurrent() || caller->Busy())))
                return f();
            using R = decltype(f());
            if constexpr (std::is_void_v<R>) {
                Waiting(hook, [&] { f(); });
            } else {
                std::optional<R> result;
                Waiting(hook, [&] { result.emplace(f()); });
                return std::move(*result);
            }
        } catch (const EOleException&) {
            // The office's own failure may be one of memory.
            if (FailedForBudget()) {
                MarkDead();
                throw BudgetFailure(RPC_S_CALL_FAILED);
            }
            throw;
        } catch (const css::lang::DisposedException& e) {
            throw Translate(e, true);
        } catch (const css::uno::Exception& e) {
            throw Translate(e, false);
        }
    }

    // Runs Task on the call thread, running Hook meanwhile; a hook that
    // raises stops the office, and its exception leaves once the call has
    // come back.
    void Waiting(const XLWaitHook& Hook, const std::function<void()>& Task);
    // Runs the hook once: when it raises, the office is stopped first.
    void RunHook(const XLWaitHook& Hook);
    std::unique_ptr<CallThread> caller;

    QString NewDocDir()
    {
        const QString d = workDir + QStringLiteral("/doc%1").arg(++docCounter);
        QDir().mkpath(d);
        return d;
    }
};

// ---------------------------------------------------------------------------
// Workbooks
// ---------------------------------------------------------------------------
// What a number format may add to a value, as ReachOfCode counts it: each
// word of its code (a month's or a day's name, "General", "AM/PM", an era)
// shows at most kWordChars characters, and a number's digits with their
// separators at most kDigitChars (a double has at most 309 digits before
// its point); a number spelt out in words takes at most kSpellFactor times
// the characters of its digits.
constexpr long long kWordChars = 64;
constexpr long long kDigitChars = 1024;
constexpr long long kSpellFactor = 64;
// What a number format can make a cell show, bounded from its code alone
// (ReachOfCode, in XLAuto_LO_ShownFormats.cpp): a cell shows at most `fixed`
// characters besides at most `copies` copies of its value's text (of a
// number, of 64 characters), whatever its value; a text at least
// `copiesAtLeast` copies of itself, a number at least `numberAtLeast`
// characters. asIs: every text shows as it is; hidesTexts: the code shows
// nothing for a text (its text section is empty, as in ";;;").
struct FormatReach {
    bool asIs = true;
    bool hidesTexts = false;
    long long fixed = 0;
    long long copies = 0;
    long long copiesAtLeast = 1;
    long long numberAtLeast = 0;
};
FormatReach ReachOfCode(const QString& code);

struct Book {
    std::shared_ptr<Office> office;
    Reference<css::lang::XComponent> comp;
    Reference<css::sheet::XSpreadsheetDocument> doc;
    Reference<css::frame::XModel> model;
    QString fullName;
    // The path an outside workbook was opened from, as messages show it
    // (empty for a workbook added by the program).
    QString source;
    QString docDir;    // private folder of the loaded copy (removed on close)
    int format = xlOpenXMLWorkbook;
    QString otherFilter;  // the filter of a workbook that is neither ".xls" nor ".xlsx"
    bool readOnly = false;
    bool neverSaved = false;
    bool closed = false;
    QString password;  // kept in memory only, to protect saved copies like the original
    int csvCounter = 0;
    std::map<sal_Int32, sal_Int16> formatTypes;
    std::map<QString, sal_Int32> formatKeys;
    std::map<sal_Int32, FormatReach> formatReach;
    // Whether the number format of a key whose code hides texts does so, as
    // the office shows a text through it (asked once).
    std::map<sal_Int32, bool> hidesTexts;
    // The displayed texts of the error cells the last read of values found
    // (by sheet index, row and column), kept until the next change to the
    // workbook: a read of a column's values is followed by a read of each of
    // its error cells' texts.
    std::map<std::tuple<int, int, int>, QString> shownCells;
    // Every change to cells or their layout forgets the displayed texts.
    void Changed() { shownCells.clear(); }
    // The index of a sheet, asked of the office once per sheet (the layer
    // never moves, adds or removes sheets, and the bridge gives one remote
    // object one proxy while it is held).
    std::vector<std::pair<Reference<css::sheet::XSpreadsheet>, int>> sheetIndexes;
    int SheetIndex(const Reference<css::sheet::XSpreadsheet>& sheet);
    // The drawing shapes of the worksheets whose charts were looked at (by
    // sheet index), each with the name of the object it shows ("" for none),
    // held from the first look until the workbook closes. The office makes
    // a shape's object anew whenever one is asked for that no one holds, and
    // destroys a released one on a thread of its own, once it has its lock:
    // one destroyed while the next is made for the same chart takes that
    // one's drawing with it, so that the new one shows no chart and stands
    // at the top of the worksheet, and a change made through it is lost.
    // Held, a chart's shape is one object at every look.
    struct DrawShape {
        OUString persistName;
        Reference<css::drawing::XShape> shape;
        Reference<css::beans::XPropertySet> props; // the same shape's
    };
    std::map<int, std::vector<DrawShape>> drawShapes;

    int MaxCols() const { return format == xlExcel8 ? 256 : 16384; }
    int MaxRows() const { return format == xlExcel8 ? 65536 : 1048576; }

    template <class F>
    auto Call(F&& f) -> decltype(f())
    {
        if (closed)
            throw EOleException(RPC_E_DISCONNECTED, QString(), kSource);
        if (!source.isEmpty())
            office->budgetWorkbook = source;
        return office->Call(std::forward<F>(f));
    }

    // The workbook's window. A workbook is loaded hidden, so that the work on
    // its cells costs no drawing; its window is shown (by the headless
    // office, which shows nothing on any screen) where the office needs a
    // window of a size: to freeze panes at the active cell, and for a save,
    // whose export writes the active worksheet, the frozen panes and the
    // selected cells only from a shown window, the office's active one.
    bool windowShown = false;
    Reference<css::frame::XFrame> Frame()
    {
        Reference<css::frame::XController> c = model->getCurrentController();
        Reference<css::frame::XFrame> f = c.is() ? c->getFrame() : Reference<css::frame::XFrame>();
        if (!f.is())
            Fail(QStringLiteral("The workbook has no window."));
        return f;
    }
    void ShowWindow()
    {
        if (windowShown)
            return;
        Frame()->getContainerWindow()->setVisible(true);
        windowShown = true;
    }
    // Shows the window and makes it the office's active one.
    void ActivateWindow()
    {
        ShowWindow();
        Frame()->activate();
    }

    Reference<css::sheet::XSpreadsheetView> View()
    {
        Reference<css::sheet::XSpreadsheetView> v(model->getCurrentController(), UNO_QUERY);
        if (!v.is())
            Fail(QStringLiteral("The workbook has no view."));
        return v;
    }

    sal_Int16 FormatType(sal_Int32 key)
    {
        auto it = formatTypes.find(key);
        if (it != formatTypes.end())
            return it->second;
        Reference<css::util::XNumberFormatsSupplier> sup(doc, UNO_QUERY_THROW);
        sal_Int16 type = 0;
        Reference<css::beans::XPropertySet> f = sup->getNumberFormats()->getByKey(key);
        if (f.is())
            f->getPropertyValue(A("Type")) >>= type;
        formatTypes[key] = type;
        return type;
    }

    // What the number format of this key can make a cell show.
    const FormatReach& Reach(sal_Int32 key)
    {
        auto it = formatReach.find(key);
        if (it != formatReach.end())
            return it->second;
        Reference<css::util::XNumberFormatsSupplier> sup(doc, UNO_QUERY_THROW);
        OUString code;
        Reference<css::beans::XPropertySet> f = sup->getNumberFormats()->getByKey(key);
        if (f.is())
            f->getPropertyValue(A("FormatString")) >>= code;
        return formatReach.emplace(key, ReachOfCode(toQ(code))).first->second;
    }

    // The key of the number format of Code in the English (United States)
    // notation, added to the workbook when it has none yet.
    sal_Int32 FormatKey(const QString& Code)
    {
        auto it = formatKeys.find(Code);
        if (it != formatKeys.end())
            return it->second;
        Reference<css::util::XNumberFormatsSupplier> sup(doc, UNO_QUERY_THROW);
        Reference<css::util::XNumberFormats> formats = sup->getNumberFormats();
        css::lang::Locale loc;
        loc.Language = A("en");
        loc.Country = A("US");
        sal_Int32 key = formats->queryKey(toO(Code), loc, false);
        if (key == -1)
            key = formats->addNew(toO(Code), loc);
        formatKeys[Code] = key;
        return key;
    }

    // The format code of Key in the English (United States) notation.
    QString FormatCode(sal_Int32 Key)
    {
        Reference<css::util::XNumberFormatsSupplier> sup(doc, UNO_QUERY_THROW);
        Reference<css::util::XNumberFormats> formats = sup->getNumberFormats();
        Reference<css::beans::XPropertySet> f = formats->getByKey(Key);
        OUString code;
        if (f.is())
            f->getPropertyValue(A("FormatString")) >>= code;
        css::lang::Locale loc;
        if (f.is())
            f->getPropertyValue(A("Locale")) >>= loc;
        if (loc.Language != "en" || loc.Country != "US") {
            // Another notation: the same format as the English one reads it.
            Reference<css::util::XNumberFormatTypes> types(formats, UNO_QUERY_THROW);
            css::lang::Locale en;
            en.Language = A("en");
            en.Country = A("US");
            const sal_Int32 enKey = types->getFormatForLocale(Key, en);
            Reference<css::beans::XPropertySet> g = formats->getByKey(enKey);
            if (g.is())
                g->getPropertyValue(A("FormatString")) >>= code;
        }
        return toQ(code);
    }

    sal_Int32 StandardFormat(sal_Int16 type)
    {
        Reference<css::util::XNumberFormatsSupplier> sup(doc, UNO_QUERY_THROW);
        Reference<css::util::XNumberFormatTypes> types(sup->getNumberFormats(), UNO_QUERY_THROW);
        css::lang::Locale loc;
        loc.Language = A("en");
        loc.Country = A("US");
        return types->getStandardFormat(type, loc);
    }

    void Close()
    {
        if (closed)
            return;
        closed = true;
        try {
            Reference<css::util::XCloseable> c(comp, UNO_QUERY);
            if (c.is())
                c->close(true);
            else if (comp.is())
                comp->dispose();
        } catch (...) {
        }
        comp.clear();
        doc.clear();
        model.clear();
        sheetIndexes.clear();
        drawShapes.clear();
        shownCells.clear();
        if (!docDir.isEmpty())
            QDir(docDir).removeRecursively();
    }
};

int SheetIndexOf(const Reference<css::sheet::XSpreadsheet>& sheet);

// Whether two paths name the same file.
bool SameFile(const QString& a, const QString& b);
// Refuses a save target as the spreadsheet program does: a missing or
// unwritable folder, a folder in place of a file, a read-only file, a file
// another office has open.
void CheckSaveTarget(const QString& path);
// Stores the document with a filter into the office's work folder, copies
// it to a temporary file beside `path` and renames that over `path`; removes
// first what saves into that folder left when their program ended.
void StoreReplacing(const std::shared_ptr<Book>& book, const QString& path, int format, const QString& password);
// Workbooks whose members unpack to more than this are not opened: an
// .xlsx takes about 50 bytes a cell unpacked, so a task list of 100,000
// tasks in 30 columns comes to about 150 MB, and the limit leaves more than
// three times that.
constexpr long long kMaxUnpackedBytes = 512LL << 20;
// --- Cells (XLAuto_LO_Cells.cpp) ---------------------------------------------
// Reads and copies of more cells than this are refused rather than
// exhausting the memory of either process.
constexpr long long kMaxBulkCells = 16LL * 1024 * 1024;
void CheckBulkSize(const Area& a);

// --- Displayed texts (XLAuto_LO_Shown.cpp) -----------------------------------
// What one part of a read may hold: the texts one export writes, or one
// fetch brings, at most 4 Mi characters (8 MB as the program holds them, at
// most 12 MB in UTF-8). How much a part holds is known before it is written
// or fetched: the office measures the texts of its cells, and their number
// formats bound what they make of them.
constexpr long long kPartChars = 4LL << 20;
// The displayed texts of an area of a sheet: of the cells that all show a
// text as it is, the texts themselves; of others, a text export of those
// cells alone, but for the texts the office keeps as paragraphs (with a line
// break), which it shows as they are whatever their number formats. The office measures the cells' texts first, and their number
// formats bound what they show, so that no export and no fetch holds more
// than a part of 4 Mi characters. A read whose texts pass what one read may
// take, or with a cell whose format can make it show more than a part, is
// refused with the workbook's name, its worksheet and the cells.
std::vector<std::vector<QString>> ShownTexts(const std::shared_ptr<Book>& book,
                                              const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a);
// The values of an area of a sheet that holds texts, as the office's data
// array gives them (but with the tabs of the texts it keeps as paragraphs,
// which it gives as U+0001), fetched in parts that hold at most 4 Mi characters of
// text each, measured by the office first (a longer text in pieces):
// value(row, column, v) for the cells of each part, text(row, column, t)
// for a text fetched in pieces. A read whose texts pass what one read may
// take is refused, before any is fetched, as ShownTexts refuses one.
void FetchValues(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a,
                 const std::function<void(int, int, const Any&)>& value,
                 const std::function<void(int, int, QString&&)>& text);
// The displayed texts of the cells (row, column) of a read of area a, from a
// text export of those cells alone.
std::vector<QString> ErrorTexts(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet,
                                const Area& a, const std::vector<std::pair<int, int>>& cells);
// Keeps the displayed texts of the cells of a read of values (forgetting
// those of the read before), and answers one of them (null when unknown).
void RememberShown(const std::shared_ptr<Book>& book, int sheetIndex, const std::vector<std::pair<int, int>>& cells,
                   const std::vector<QString>& texts);
const QString* RememberedShown(const std::shared_ptr<Book>& book, int sheetIndex, int row, int col);
// --- The tabs of texts kept as paragraphs (XLAuto_LO_ShownTabs.cpp) ---------
// The office's data array, and every formula that refers to a cell, give
// each tab of a text the office keeps as paragraphs (a text with a line
// break, or with parts formatted apart) as U+0001, where the cell's own
// text holds the tab. Whether `own`, a cell's own text, is `given`, what the
// office gave for it, with a tab in place of some of its U+0001.
bool TabsGivenAsOne(QStringView given, QStringView own);
// Which cells of area a (row by row) lie in `ranges`.
std::vector<char> Marks(const Area& a, const Sequence<css::table::CellRangeAddress>& ranges);
// The characters (code points) of the formulas of the cells (row, column)
// of a worksheet, as the office counts them.
using FormulaLengths = std::function<std::vector<long long>(const std::vector<std::pair<int, int>>& cells)>;
// An area of a read, the office's data array of it, and the cells that
// hold texts the office keeps as paragraphs (row by row) where they are
// known.
struct ReadArea {
    Area area;
    Sequence<Sequence<Any>> values;
    std::vector<char> paragraphs;
    bool paragraphsKnown = false;
};
// In the data arrays of `areas`, gives each text that holds U+0001, of a
// cell whose text the office keeps as paragraphs, the cell's own text where
// that holds a tab in place of some of its U+0001 (a text that holds U+0001
// of its own keeps it). The cells' formulas give their own texts: they are
// asked for in runs of rows down each column of a run of areas one below
// another, from one such cell to another, as many as fit a part (a text,
// and a number's input form, bound what a cell's formula takes; a formula
// the office measures first through `lengths`), so that a few calls serve a
// column whatever the mix of its cells. Answers the most UTF-16 units one
// call brought (0 where no call was made).
long long RestoreTabs(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet,
                      std::vector<ReadArea>& areas, const FormulaLengths& lengths);
// The own text of the cell `cell`, of `units` UTF-16 units, in pieces of at
// most `piece` of them, through a cursor over the cell's text (which moves
// at most 32,767 of them at a step); empty where the text is shorter.
// `largest` grows to the largest piece fetched.
QString OwnText(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& cell,
                long long units, long long piece, long long& largest);
// The calls that have asked the office for cells' own texts since the last
// call.
long long TakeOwnTextCalls();

// The values of an area (Value2 when value2, else Value), and writing them.
XLVariant ReadValues(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a,
                     bool value2);
void WriteValues(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a,
                 const XLVariant& value);

// The object model's classes.
XLRangePtr MakeRange(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet, const Area& a,
                     int mode = 0);
XLWorksheetPtr MakeSheet(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet);
XLSheetsPtr MakeSheets(const std::shared_ptr<Book>& book);
XLWindowPtr MakeWindow(const std::shared_ptr<Book>& book);
XLChartObjectsPtr MakeChartObjects(const std::shared_ptr<Book>& book, const Reference<css::sheet::XSpreadsheet>& sheet);
XLWorkbookPtr MakeWorkbook(const std::shared_ptr<Book>& book);
XLWorkbooksPtr MakeWorkbooks(const std::shared_ptr<Office>& office);

} // namespace xllo
