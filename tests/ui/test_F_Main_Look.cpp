// What the windows look like when they are first shown: every tab of the
// main window laid out before its first showing, the status bar whole at
// the first size, and a glyph on every push button.
#include "tests/ui/test_F_Main_Support.h"

#include "ui/F_About.h"
#include "ui/F_AddRenameCopy.h"
#include "ui/F_BrowseFile.h"
#include "ui/F_BrowseFld.h"
#include "ui/F_BrowseVal.h"
#include "ui/F_BrowseWS.h"
#include "ui/F_CfgErr.h"
#include "ui/F_CreateTF.h"
#include "ui/F_DFVErr.h"
#include "ui/F_Options.h"
#include "ui/F_PreviewDSF.h"
#include "ui/F_PreviewDate.h"
#include "ui/F_Summary.h"

#include <QPushButton>

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>

#include <map>

using kluitest::ShownMainTest;

namespace {

class MainLookTest : public ShownMainTest {
protected:
    // Shows Page as the user's click does and answers where its controls stand.
    std::map<QString, QRect> ShowPage(int Page)
    {
        m->PC_Main->setCurrentIndex(Page);
        QCoreApplication::processEvents();
        QWidget* page = m->PC_Main->widget(Page);
        (void)page->grab();
        std::map<QString, QRect> where{{QStringLiteral("<page>"), page->geometry()}};
        for (QWidget* w : page->findChildren<QWidget*>())
            if (!w->objectName().isEmpty())
                where[w->objectName()] = w->geometry();
        return where;
    }
};

TEST_F(MainLookTest, EveryTabIsLaidOutBeforeItIsFirstShown)
{
    std::map<int, std::map<QString, QRect>> first;
    for (int page = 1; page < m->PC_Main->count(); ++page)
        first[page] = ShowPage(page);
    ShowPage(0);
    for (int page = 1; page < m->PC_Main->count(); ++page) {
        const std::map<QString, QRect> again = ShowPage(page);
        for (const auto& [name, r] : again) {
            const QRect was = first[page][name];
            EXPECT_EQ(was, r) << "tab " << page << ": " << name.toStdString() << " stood at " << was.x() << ","
                              << was.y() << " " << was.width() << "x" << was.height() << " on the first showing, at "
                              << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " on the second";
        }
    }
    // The path boxes of the S Curve Files tab reach to their buttons.
    const QRect box = first[TUF_Main::pgSCF]["TB_SCF_DSF_DrivePathFilenameExtn"];
    const QRect browse = first[TUF_Main::pgSCF]["BBtn_SCF_DSF_DrivePathFilenameExtn_Browse"];
    EXPECT_EQ(box.right() + 1 + 4, browse.left());
    EXPECT_GT(box.width(), 200);
}

TEST_F(MainLookTest, TheStatusBarIsWholeAtTheFirstSize)
{
    QCoreApplication::processEvents();
    QStatusBar* sb = m->SB_Main;
    EXPECT_EQ(sb->geometry().bottom(), m->rect().bottom()) << "the bar ends at the window's bottom edge";
    EXPECT_GE(sb->height(), sb->minimumSizeHint().height());
    for (QLabel* panel : m->SB_Panels) {
        SCOPED_TRACE(panel->objectName().toStdString());
        const QRect r = panel->geometry();
        EXPECT_TRUE(sb->rect().contains(r)) << r.y() << "+" << r.height() << " in a bar of " << sb->height();
        EXPECT_GE(r.height(), panel->minimumSizeHint().height()) << "the panel's frame and text fit";
    }
    EXPECT_LE(m->minimumHeight(), m->height()) << "the minimum height counts the whole bar";
}

// Whether Icon draws something at 16 pixels: some pixel is opaque.
bool Drawn(const QIcon& Icon)
{
    const QImage img = Icon.pixmap(16, 16).toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) == 255)
                return true;
    return false;
}

TEST_F(MainLookTest, EveryPushButtonOfTheWindowsShowsAGlyph)
{
    const QWidget* windows[] = {UF_Main,      UF_Options,    UF_CreateTF,   UF_About,      UF_AddRenameCopy,
                                UF_BrowseFile, UF_BrowseFld, UF_BrowseVal,  UF_BrowseWS,   UF_CfgErr,
                                UF_DFVErr,    UF_PreviewDate, UF_PreviewDSF, UF_Summary};
    int buttons = 0;
    for (const QWidget* w : windows) {
        ASSERT_TRUE(w);
        for (const QPushButton* b : w->findChildren<QPushButton*>()) {
            ++buttons;
            EXPECT_TRUE(Drawn(b->icon())) << w->objectName().toStdString() << " " << b->objectName().toStdString();
        }
    }
    EXPECT_GT(buttons, 50);
    // The small buttons beside a box show only their glyph and say what they do in their hint.
    m->GoToPage(TUF_Main::pgSCF);
    for (const QPushButton* b : m->findChildren<QPushButton*>()) {
        const QString n = b->objectName();
        if (n.endsWith(QLatin1String("_Browse")) || n.endsWith(QLatin1String("_Open")) ||
            n.endsWith(QLatin1String("_Default"))) {
            EXPECT_FALSE(b->toolTip().isEmpty()) << n.toStdString();
        }
    }
}

} // namespace
