// The captions the window manager shows: exactly the windows' own, with
// nothing added from the application's name.
#include "tests/desktop/test_Desktop_Support.h"
#include "tests/ui/test_F_Main_Support.h"

#include "ui/F_About.h"
#include "ui/F_CreateTF.h"
#include "ui/F_Options.h"

namespace {

class CaptionsTest : public kluitest::MainTest {};

TEST_F(CaptionsTest, TheWindowManagerShowsEveryCaptionAsTheWindowGivesIt)
{
    SetUpApplication();
    StartUp();
    struct TCase {
        QWidget* Window;
        QString Caption;
    };
    const TCase cases[] = {
        {UF_Main, " Kelo TOV Vyn "},
        {UF_Options, " Kelo TOV Vyn: Options "},
        {UF_CreateTF, " Kelo TOV Vyn: Create A New Template File Based On The Output File "},
        {UF_About, " Kelo TOV Vyn: About "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Caption.toStdString());
        ASSERT_TRUE(kldesk::ShowFramed(c.Window));
        EXPECT_EQ(c.Window->windowTitle().toStdString(), c.Caption.toStdString());
        EXPECT_EQ(kldesk::ShownCaption(c.Window).toStdString(), c.Caption.toStdString());
        if (c.Window != UF_Main)
            c.Window->hide();
    }
}

} // namespace
