#include "app/OBJ_Utils.h"
#include "app/klAD.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <gtest/gtest.h>

namespace {

TEST(klADTest, DetailsAfterCreation)
{
    TklAD ad;
    const QString dir = QCoreApplication::applicationDirPath() + "/";
    EXPECT_EQ(ad.getExeDrivePath(), dir);
    EXPECT_EQ(ad.getExeFileName(), "test_app");
    EXPECT_EQ(ad.getVersion(), "7.2.0.0");

    struct Case { QString fe, dpfe, drivePath, wantFE, wantFolder; };
    const Case cases[] = {
        {ad.SampleDF_FE, ad.getSampleDF_DPFE(), ad.getSampleDF_DrivePath(), "Sample.tovx", "Samples/"},
        {ad.Tutorial_FE, ad.getTutorial_DPFE(), ad.getTutorial_DrivePath(), "Kelo_TOV_Vyn_Tutorial.pdf", "Tutorial/"},
        {ad.UserManual_FE, ad.getUserManual_DPFE(), ad.getUserManual_DrivePath(), "Kelo_TOV_Vyn_User_Manual.pdf",
         "User_Manual/"},
        {ad.WhitePaper_FE, ad.getWhitePaper_DPFE(), ad.getWhitePaper_DrivePath(), "Quillon.pdf", "White_Paper/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.fe, c.wantFE);
        EXPECT_EQ(c.dpfe, dir + c.wantFolder + c.wantFE);
        EXPECT_EQ(c.drivePath, dir + c.wantFolder);
    }
    EXPECT_TRUE(ad.MsgLines.isEmpty());
    EXPECT_FALSE(ad.AddMode || ad.RenameMode || ad.CopyMode);
    EXPECT_TRUE(ad.IsWin7OrLater);
    EXPECT_TRUE(ad.IsVistaOrLater);

    ad.setRenameMode(true);
    EXPECT_TRUE(ad.RenameMode);
    ad.setRenameMode(false);
    ad.setCopyMode(true);
    ad.setAddMode(true);
    EXPECT_TRUE(ad.CopyMode && ad.AddMode && !ad.RenameMode);
}

TEST(klADTest, LayoutMeasuresFromThePinnedFont)
{
    TklAD ad;
    // DejaVu Sans Condensed at 11 px: the metrics the layouts are designed for.
    EXPECT_EQ(intTextHeight, 13);
    EXPECT_EQ(intAvgCharWidth, 6);
    EXPECT_EQ(intImgWidth, 22);
    EXPECT_EQ(intImgHeight, 21);
    EXPECT_EQ(intSmallBBtnPad, 8);
    EXPECT_EQ(intBBtnPad, 11);
    EXPECT_EQ(intSBtnPad, 11);
}

TEST(klADTest, SmallFontKeepsButtonHeightFloors)
{
    const QFont saved = QApplication::font();
    QFont small = saved;
    small.setPixelSize(7);
    QApplication::setFont(small);
    {
        TklAD ad;
        EXPECT_LT(intTextHeight, 13);
        EXPECT_EQ(intTextHeight + intSmallBBtnPad, 21);
        EXPECT_EQ(intTextHeight + intBBtnPad, 24);
        EXPECT_EQ(intTextHeight + intSBtnPad, 24);
    }
    QApplication::setFont(saved);
    TklAD restored;
    EXPECT_EQ(intTextHeight, 13);
}

} // namespace
