// The splash window: version line, status line protocol, pictures, size and timer.
#include "tests/support/TestSupport.h"

#include "app/OBJ_Utils.h"
#include "app/Splash.h"
#include "app/klUIL.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(Splash, ShowsTheVersionAndThePictures)
{
    TUF_Splash splash;
    EXPECT_EQ(splash.Lbl_Ver->text(), QStringLiteral(" Version 7.2.0.0 "));
    EXPECT_EQ(splash.Lbl_Status->text(), QStringLiteral(" ... "));
    EXPECT_EQ(splash.Img_App->pixmap().size(), QSize(204, 44));
    EXPECT_EQ(splash.Img_App->pos(), QPoint(8, 8));
    EXPECT_EQ(splash.Img_UV->pixmap().size(), QSize(145, 37));
    // The logo keeps to the bottom right corner; the status line is below the version.
    EXPECT_EQ(splash.Img_UV->geometry().right() + 1 + 8, splash.width());
    EXPECT_EQ(splash.Img_UV->geometry().bottom() + 1 + 8, splash.height());
    EXPECT_GT(splash.Lbl_Status->y(), splash.Lbl_Ver->y());
    EXPECT_EQ(splash.cursor().shape(), Qt::WaitCursor);
}

TEST(Splash, IsWideEnoughForEveryStepText)
{
    TUF_Splash splash;
    const QFontMetrics fm(splash.font());
    int widest = 0;
    for (int id = 7; id <= 38; ++id)
        widest = std::max(widest, fm.horizontalAdvance(UILTextOrEmpty(id)));
    EXPECT_GE(splash.width(), widest + 16);
    EXPECT_GE(splash.width(), int(splash.height() * 1.6));
    EXPECT_EQ(splash.height(), splash.Img_App->height() + splash.Lbl_Ver->height() + splash.Lbl_Status->height() + 83);
    // Centred in the work area.
    const QRect wa = splash.screen()->availableGeometry();
    EXPECT_NEAR(splash.geometry().center().x(), wa.center().x(), 1);
    EXPECT_NEAR(splash.geometry().center().y(), wa.center().y(), 1);
}

TEST(Splash, StatusLineFollowsTheStartUpSteps)
{
    SplashStatus(19);  // no splash window: nothing happens
    TUF_Splash* splash = new TUF_Splash;
    UF_Splash = splash;
    splash->show();
    for (int id : {7, 19, 35, 38}) {
        SplashStatus(id);
        EXPECT_EQ(splash->Lbl_Status->text(), " " + getUIT(id) + " ") << id;
        EXPECT_LE(splash->Lbl_Status->geometry().right(), splash->width());
    }
    delete splash;
    EXPECT_EQ(UF_Splash, nullptr);
}

TEST(Splash, StaysUpUntilItsTimerHasFired)
{
    QElapsedTimer clock;
    clock.start();
    TUF_Splash splash;
    splash.show();
    EXPECT_EQ(splash.TmrSplash->interval(), 1500);
    EXPECT_TRUE(splash.TimerEnabled());
    // A start-up that is done at once still waits for the timer.
    splash.WaitForTimer();
    EXPECT_FALSE(splash.TimerEnabled());
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_LT(clock.elapsed(), 5000);
}

} // namespace
