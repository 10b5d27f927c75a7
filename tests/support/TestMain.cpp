// Shared main of every test program: a real QApplication on the offscreen
// platform with a 1280x1024 screen and the pinned font (DejaVu Sans Condensed
// at 11 px: text height 13, average character width 6), and a modal handler
// that fails the running test instead of waiting for a click nobody makes.
// The windows made on first use are freed after every test.
#include "tests/support/TestSupport.h"

#include "app/OBJ_Utils.h"
#include "app/UIL_EN.h"
#include "app/klMemoryLimit.h"
#include "app/klProcessLimit.h"
#include "app/klUIL.h"

#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

#include <utility>

namespace {

// The windows made on first use (the standard dialog, the progress window)
// go after every test, so that none carries its lines, flags or size into
// the next one.
class FreeOnDemandWindowsAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { FreeOnDemandWindows(); }
};

} // namespace

int main(int argc, char** argv)
{
    // As the program starts: under a memory limit of the session too.
    FitProcessToSessionLimit();
    const kltest::TestEnvironment environment;
    // And under a process limit of the session: the drawing's helper threads
    // are started before any window.
    if (!StartWithinProcessLimit())
        return 1;
    QApplication app(argc, argv);
    TklDrawingThreadsExit leave;
    kltest::PinFont();
    kltest::InstallFailingModalHandler();
    // The text catalogue exists for the whole run, as after the program's start-up.
    intUILIndex = 0;
    objUILs = new TklUILs;
    InitUIL_EN(intUILIndex);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreeOnDemandWindowsAfterEachTest);
    const int rc = RUN_ALL_TESTS();
    FreeOnDemandWindows();
    delete std::exchange(objUILs, nullptr);
    return leave.Status = rc;
}
