// Main of the desktop tests: the windows on a real X desktop. A private
// virtual X server (1280x1024) with the openbox window manager is started
// for the run, the application runs on it through the xcb platform with the
// pinned font, and both are stopped at the end.
#include "tests/desktop/test_Desktop_Support.h"

#include "app/OBJ_Utils.h"
#include "app/UIL_EN.h"
#include "app/klUIL.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <utility>

#include <sys/prctl.h>

namespace {

class FreeOnDemandWindowsAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { FreeOnDemandWindows(); }
};

// The X server and the window manager of the run; both are stopped when it
// goes, and end with the test program however that ends.
class TDesktop {
public:
    TDesktop()
    {
        for (QProcess* p : {&FWM, &FServer})
            p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    }

    ~TDesktop()
    {
        StopAll();
        if (!FHome.isEmpty())
            QDir(FHome).removeRecursively();
    }

    // Starts both; false (with the reasons on stderr) when they cannot run.
    // A start that fails is tried again from a new server, as a server that
    // goes away while the manager connects (another program's, in the rare
    // case that it takes the same display) says nothing about the windows.
    bool Start()
    {
        for (int attempt = 1; attempt <= 3; ++attempt) {
            if (TryStart())
                return true;
            std::fprintf(stderr, "desktop tests: the server's output: %s\n",
                         FServer.readAllStandardError().trimmed().constData());
            StopAll();
        }
        return false;
    }

private:
    void StopAll()
    {
        for (QProcess* p : {&FWM, &FServer}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished(10000);
            }
        }
    }

    bool TryStart()
    {
        // The server picks a free display and writes its number to its output.
        FServer.setProgram(QStringLiteral("Xvfb"));
        FServer.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        FServer.setProcessChannelMode(QProcess::SeparateChannels);
        FServer.start();
        if (!FServer.waitForStarted(30000))
            return Fail("Xvfb does not start (tools/install-deps.sh installs it)");
        QByteArray number;
        while (!number.contains('\n')) {
            if (!FServer.waitForReadyRead(60000))
                return Fail("Xvfb names no display");
            number += FServer.readAllStandardOutput();
        }
        const QString display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        qputenv("DISPLAY", display.toLatin1());

        // The window manager with its stock settings, whatever the user's are.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (FHome.isEmpty()) {
            FHome = QDir::tempPath() + QStringLiteral("/kl-desktop-") + QUuid::createUuid().toString(QUuid::Id128);
            QDir().mkpath(FHome);
        }
        env.insert(QStringLiteral("HOME"), FHome);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome + QStringLiteral("/config"));
        FWM.setProcessEnvironment(env);
        FWM.setProgram(QStringLiteral("openbox"));
        FWM.setArguments({QStringLiteral("--sm-disable")});
        FWM.setProcessChannelMode(QProcess::ForwardedChannels);
        FWM.start();
        if (!FWM.waitForStarted(30000))
            return Fail("openbox does not start (tools/install-deps.sh installs it)");
        // The manager is ready once it has announced itself on the root window.
        const bool ready = kldesk::WaitFor([] {
            return kldesk::RootProperty(QStringLiteral("_NET_SUPPORTING_WM_CHECK")).contains(QLatin1String("window id"));
        }, 60000);
        if (!ready)
            return Fail(FServer.waitForFinished(100) ? "the X server ended before openbox took over the display"
                                                    : "openbox does not take over the display");
        return true;
    }

    bool Fail(const char* Why)
    {
        std::fprintf(stderr, "desktop tests: %s\n", Why);
        return false;
    }
    QProcess FServer;
    QProcess FWM;
    QString FHome;
};

} // namespace

int main(int argc, char** argv)
{
    const kltest::TestEnvironment environment;
    // Without an X server of our own the tests cannot run; QProcess works
    // before the application object exists.
    TDesktop desktop;
    if (!desktop.Start())
        return 1;
    qputenv("QT_QPA_PLATFORM", "xcb");
    int rc = 1;
    {
        QApplication app(argc, argv);
        kltest::PinFont();
        kltest::InstallFailingModalHandler();
        intUILIndex = 0;
        objUILs = new TklUILs;
        InitUIL_EN(intUILIndex);
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new FreeOnDemandWindowsAfterEachTest);
        rc = RUN_ALL_TESTS();
        FreeOnDemandWindows();
        delete std::exchange(objUILs, nullptr);
    }
    return rc;
}
