// The sizing kit of the windows: sizes from the font's measures, and the
// fits of a window into the work area.
#include "app/Utils.h"
#include "app/klAD.h"
#include "app/klWindowFrame.h"
#include "tests/support/ScopedGlobal.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowKit, SizesFollowTheFontMeasures)
{
    struct Case { int th, acw, s80, s26, btn, sbtn, small, bar; };
    const Case cases[] = {
        {13, 6, 80, 26, 24, 24, 21, 21}, // nominal: the design sizes
        {11, 6, 80, 26, 24, 24, 21, 19}, // small font: buttons keep their floors
        {16, 6, 80, 26, 27, 27, 24, 24},
        {13, 7, 93, 30, 24, 24, 21, 21},
        {13, 5, 67, 22, 24, 24, 21, 21}, // 66.67 and 21.67 rounded to the nearest
    };
    {
        kltest::ScopedGlobal keepTH(intTextHeight);
        kltest::ScopedGlobal keepACW(intAvgCharWidth);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "TH " << c.th << " ACW " << c.acw);
            intTextHeight = c.th;
            intAvgCharWidth = c.acw;
            InitUIPads();
            EXPECT_EQ(S(80), c.s80);
            EXPECT_EQ(S(26), c.s26);
            EXPECT_EQ(BBtnHeight(), c.btn);
            EXPECT_EQ(SBtnHeight(), c.sbtn);
            EXPECT_EQ(SmallBtnHeight(), c.small);
            EXPECT_EQ(BarHeight(), c.bar);
        }
    }
    // The pads follow the measures again once they are back.
    InitUIPads();
}

TEST(WindowKit, ScaledWidthRoundsHalvesAwayFromZero)
{
    kltest::ScopedGlobal acw(intAvgCharWidth, 9); // × 1.5
    EXPECT_EQ(S(1), 2);       // 1.5
    EXPECT_EQ(S(3), 5);       // 4.5
    EXPECT_EQ(S(-1), -2);     // -1.5
}

TEST(WindowKit, FixedBorderWindowTakesItsMinimumSizeWithinTheWorkArea)
{
    struct Case {
        const char* what;
        QRect outer, wa;
        TklMinSize min;
        QRect want;
        TklMinSize minAfter;
    };
    const Case cases[] = {
        {"keeps its centre", {100, 100, 500, 400}, {0, 0, 1280, 1024}, {300, 200}, {200, 200, 300, 200}, {300, 200}},
        {"work area lower than the window", {0, 0, 300, 100}, {0, 40, 1280, 150}, {300, 200},
         {0, 40, 300, 150}, {300, 150}},
        {"work area narrower than the window, kept inside it", {0, 0, 300, 200}, {0, 0, 250, 1024}, {300, 200},
         {0, 0, 250, 200}, {250, 200}},
        {"kept inside the work area's bottom-right corner", {1100, 900, 300, 200}, {0, 0, 1280, 1024}, {300, 200},
         {980, 824, 300, 200}, {300, 200}},
        {"never above or left of a work area away from the origin", {0, 0, 100, 100}, {200, 100, 800, 600},
         {300, 200}, {200, 100, 300, 200}, {300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TklMinSize min = c.min;
        EXPECT_EQ(FitRectToWorkArea(c.outer, min, c.wa), c.want);
        EXPECT_EQ(min.Width, c.minAfter.Width);
        EXPECT_EQ(min.Height, c.minAfter.Height);
    }
}

TEST(WindowKit, AutoSizedWindowFitsItsContentIntoTheWorkArea)
{
    struct Case {
        const char* what;
        QRect outer;
        QSize wanted;
        QRect wa;
        TklMinSize min;
        QRect want;
        TklMinSize minAfter;
        QSize autoSize;
    };
    const QRect screen(0, 0, 1280, 1024);
    const Case cases[] = {
        {"fits where it is", {100, 100, 400, 300}, {500, 400}, screen, {200, 150}, {100, 100, 500, 400}, {200, 150},
         {500, 400}},
        {"moves up until its bottom is the work area's", {100, 900, 400, 300}, {500, 400}, screen, {200, 150},
         {100, 624, 500, 400}, {200, 150}, {500, 400}},
        {"higher than the work area", {100, 500, 400, 300}, {500, 2000}, screen, {200, 150},
         {100, 0, 500, 1024}, {200, 150}, {500, 1024}},
        {"a top above the work area is kept", {100, 10, 400, 300}, {500, 300}, {0, 50, 1280, 974}, {200, 150},
         {100, 10, 500, 300}, {200, 150}, {500, 300}},
        {"a left beside the work area is moved into it", {20, 100, 400, 300}, {500, 300}, {100, 0, 1180, 1024},
         {200, 150}, {100, 100, 500, 300}, {200, 150}, {500, 300}},
        {"moves left until its right is the work area's", {1000, 100, 400, 300}, {500, 300}, screen, {200, 150},
         {780, 100, 500, 300}, {200, 150}, {500, 300}},
        {"wider than the work area", {1000, 100, 400, 300}, {1500, 300}, screen, {200, 150}, {0, 100, 1280, 300},
         {200, 150}, {1280, 300}},
        {"content smaller than the minimum lowers it", {100, 100, 700, 500}, {500, 300}, screen, {600, 400},
         {100, 100, 500, 300}, {500, 300}, {500, 300}},
        {"work area away from the origin", {0, 300, 400, 300}, {900, 700}, {200, 100, 800, 600}, {200, 150},
         {200, 100, 800, 600}, {200, 150}, {800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TklMinSize min = c.min;
        QSize autoSize;
        EXPECT_EQ(AutoSizeRect(c.outer, c.wanted, min, c.wa, autoSize), c.want);
        EXPECT_EQ(min.Width, c.minAfter.Width);
        EXPECT_EQ(min.Height, c.minAfter.Height);
        EXPECT_EQ(autoSize, c.autoSize);
    }
}

TEST(WindowKit, CentringCountsFromTheWorkArea)
{
    EXPECT_EQ(CentrePos(QSize(400, 300), QRect(0, 0, 1280, 1024)), QPoint(440, 362));
    EXPECT_EQ(CentrePos(QSize(400, 300), QRect(100, 50, 800, 600)), QPoint(300, 200));
    // Larger than the work area: not clamped, unless asked to stay inside.
    EXPECT_EQ(CentrePos(QSize(900, 300), QRect(100, 50, 800, 600)), QPoint(50, 200));
    EXPECT_EQ(CentrePosInside(QSize(900, 300), QRect(100, 50, 800, 600)), QPoint(100, 200));
}

} // namespace
