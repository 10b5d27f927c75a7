// The program under a session that allows few open descriptors: a flood of
// connections to its listener leaves it what its own work needs, and a box
// shown when the process has no descriptor left is drawn and closes, on a
// desktop whose X server hands shared images over as descriptors.
#include "tests/desktop/test_Desktop_Support.h"
#include "tests/support/InstanceFlood.h"
#include "tests/support/TestSupport.h"

#include "app/REG_Utils.h"
#include "app/Utils_Text.h"
#include "app/Utils_Instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include <sys/resource.h>

namespace {

using kltest::Flood;
using kltest::FloodKind;

// The session's limit of open descriptors, soft and hard: the programs
// cannot raise it.
constexpr rlim_t SessionDescriptors = 64;

// Starts P as a program of such a session.
void StartLimited(QProcess& P, const QString& Program, const QStringList& Arguments, const QProcessEnvironment& Env,
                  QProcess::ProcessChannelMode Channels = QProcess::ForwardedChannels)
{
    P.setChildProcessModifier([] {
        const rlimit few{SessionDescriptors, SessionDescriptors};
        ::setrlimit(RLIMIT_NOFILE, &few);
    });
    P.setProcessEnvironment(Env);
    P.setProcessChannelMode(Channels);
    P.start(Program, Arguments);
}

// Whether P ends within Limit ms (far more than a loaded machine needs, so
// that only a fault reaches it); one that does not is ended. Meanwhile is
// called as it waits.
bool Ends(QProcess& P, int Limit, const std::function<void()>& Meanwhile = [] {})
{
    const bool ended = kldesk::WaitFor([&] {
        Meanwhile();
        return P.state() == QProcess::NotRunning;
    }, Limit);
    if (!ended) {
        P.kill();
        P.waitForFinished(10000);
    }
    return ended;
}

// Whether the running instance of Dir takes a second start without files,
// as it does once it has started and shows no message; what it said
// otherwise is in Boxes.
bool TakesASecondStart(const QString& Dir, QStringList* Boxes = nullptr)
{
    kltest::ModalRecorder rec;
    std::unique_ptr<TklInstanceLock> lock;
    bool taken = false;
    const bool second = SingleInstanceGuard(Dir, {}, lock, &taken);
    if (Boxes)
        for (const auto& b : rec.plainBoxes)
            Boxes->append(b.text);
    return second && taken;
}

// The descriptors process Pid holds open.
int OpenDescriptors(qint64 Pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(Pid))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

const QString Program = QStringLiteral(KL_BUILD_DIR "/kelo-tov-vyn");

} // namespace

// Under a limit of 64 descriptors, a flood of 300 idle connections to the
// running program's listener (one that fills the queue at once, and one that
// fills it again as it empties), and a second start during it: the second
// start's file is opened, the recent files list saved with it, and the
// program still answers a later second start. Its listener holds only a few
// connections at once: a listener that took them all would leave the open
// and the save no descriptor, and the box of the failure would then wait
// without end for the display.
TEST(DescriptorShortage, ASecondStartDuringAFloodOfIdleConnectionsIsOpenedSavedAndAnswered)
{
    kltest::ShortTempDir instance;
    kltest::TempDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KL_INSTANCE_DIR"), instance.path());
    env.insert(QStringLiteral("KL_SETTINGS_DIR"), home.file(QStringLiteral("settings")));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.file(QStringLiteral("config")));

    // The sample with its output files in full, so that it opens without a
    // word to the user.
    QFile sample(QStringLiteral(KL_BUILD_DIR "/Samples/Sample.tovx"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QString handed = home.file(QStringLiteral("Handed.tovx"));
    {
        QFile out(handed);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(sample.readAll().replace("\nOF_DrivePathFilenameExtnXL=",
                                           "\nOF_DrivePathFilenameExtnXL=" + QFile::encodeName(home.path()) + '/'));
    }

    QProcess running;
    StartLimited(running, Program, {}, env);
    ASSERT_TRUE(running.waitForStarted(60000));
    ASSERT_TRUE(kldesk::WaitFor([&] { return TakesASecondStart(instance.path()); }, 120000))
        << "the program does not take a second start";

    // The most descriptors the program holds while the flood lasts.
    const int before = OpenDescriptors(running.processId());
    int most = before;
    const auto look = [&] { most = std::max(most, OpenDescriptors(running.processId())); };
    Flood once(instance.path(), 300, false, FloodKind::Once);
    ASSERT_GT(once.Made(), MaxHeldConnections);
    Flood refill(instance.path(), 300, false, FloodKind::Refill);
    QProcess second;
    StartLimited(second, Program, {handed}, env);
    ASSERT_TRUE(second.waitForStarted(60000));
    ASSERT_TRUE(Ends(second, 120000, look)) << "the second start did not end";
    EXPECT_EQ(second.exitCode(), 0) << "the running program did not take the file";

    // The open follows the answer, and the save the open.
    const auto firstRecent = [&] {
        kltest::ScopedEnv store("KL_SETTINGS_DIR", home.file(QStringLiteral("settings")));
        try {
            return RegReadString(HKEY_CURRENT_USER, QStringLiteral("Software\\Ulvetta\\Kelo TOV Vyn\\MRUs\\MRU_1"),
                                 QStringLiteral("MRU_DF_DrivePathFilenameExtn"), QString());
        } catch (const Exception&) {
            return QString();
        }
    };
    EXPECT_TRUE(kldesk::WaitFor([&] {
        look();
        return firstRecent() == handed;
    }, 120000)) << "the recent files list holds " << firstRecent().toStdString();
    // However the flood goes, the program keeps descriptors for its own
    // work: it holds the few connections, the file, the settings and their
    // lock, and little else more than before.
    EXPECT_LE(most - before, MaxHeldConnections + 8)
        << "the program held " << most << " descriptors, " << before << " before the flood";

    once.End();
    refill.End();
    QStringList boxes;
    EXPECT_TRUE(TakesASecondStart(instance.path(), &boxes)) << boxes.join('\n').toStdString();
    EXPECT_EQ(running.state(), QProcess::Running);
    running.kill();
    running.waitForFinished(10000);
}

// Under a limit of 64 descriptors, a save of the recent files list while
// the process has no descriptor left fails, and the program's box says so:
// the box is drawn and closes, and the program goes on. The display
// connection must then need no descriptor to draw it: one it cannot take
// loses the display's reply, for which the program would wait without end.
TEST(DescriptorShortage, TheBoxOfASaveThatFailedForWantOfADescriptorIsDrawnAndCloses)
{
    QProcess box;
    StartLimited(box, QStringLiteral(KL_BUILD_DIR "/kl_test_starved_box"), {}, QProcessEnvironment::systemEnvironment(),
                 QProcess::ForwardedErrorChannel);
    ASSERT_TRUE(box.waitForStarted(60000));
    ASSERT_TRUE(Ends(box, 120000)) << "the box waited without end";
    EXPECT_EQ(box.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(box.exitCode(), 0);
    const QByteArray said = box.readAllStandardOutput();
    EXPECT_TRUE(said.startsWith("painted\n")) << said.constData();
    EXPECT_TRUE(said.contains(" Unable to write to the Windows Registry. ")) << said.constData();
    // The box names the cause.
    EXPECT_TRUE(said.contains("this program has no file descriptor left: the limit of open files of this session, 64 "
                              "for each program (ulimit -n), was reached"))
        << said.constData();
    EXPECT_TRUE(said.endsWith("closed\n")) << said.constData();
}
