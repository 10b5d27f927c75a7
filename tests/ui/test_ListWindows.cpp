// What every list window does the same way: its line on the splash window
// while it is created, its placement slot and design size.
#include "tests/ui/test_ui_Support.h"

#include "app/Splash.h"
#include "ui/F_BrowseFile.h"
#include "ui/F_BrowseFld.h"
#include "ui/F_BrowseVal.h"
#include "ui/F_BrowseWS.h"
#include "ui/F_CfgErr.h"
#include "ui/F_DFVErr.h"
#include "tests/support/ScopedGlobal.h"

#include <QLabel>
#include <functional>
#include <memory>

namespace {

using kluitest::WindowTest;

TEST_F(WindowTest, EachListWindowAnnouncesItsCreationAndTakesItsDesignSize)
{
    struct Case {
        std::function<TklListWindow*()> make;
        const char* splash;
        int slot;
        QSize design;
    };
    const Case cases[] = {
        {[] { return new TUF_CfgErr; }, " Initialising Configuration Errors Form... ", wmCfgErr, {400, 360}},
        {[] { return new TUF_DFVErr; }, " Initialising Data File Validation Errors Form... ", wmDFVErr, {400, 360}},
        {[] { return new TUF_BrowseFile; }, " Initialising Browse Files Form... ", wmBrowseFile, {480, 360}},
        {[] { return new TUF_BrowseFld; }, " Initialising Browse Task Fields Form... ", wmBrowseFld, {480, 360}},
        {[] { return new TUF_BrowseVal; }, " Initialising Browse Task Field Values Form... ", wmBrowseVal, {480, 360}},
        {[] { return new TUF_BrowseWS; }, " Initialising Browse Worksheets Form... ", wmBrowseWS, {480, 360}},
    };
    auto splash = std::make_unique<TUF_Splash>();
    kltest::ScopedGlobal splashSwap(UF_Splash, splash.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.splash);
        std::unique_ptr<TklListWindow> w(c.make());
        EXPECT_EQ(splash->Lbl_Status->text(), c.splash);
        EXPECT_EQ(w->size(), c.design);
        EXPECT_EQ(wms.getItems(c.slot)->DefaultWidth(), c.design.width());
        // Centred on the work area the first time, the frame counted.
        const QSize outer = w->OuterRect().size();
        EXPECT_EQ(w->OuterRect().topLeft(), QPoint((1280 - outer.width()) / 2, (1024 - outer.height()) / 2));
    }
}

} // namespace
