// What the main window looks like when it is first shown: every tab laid
// out before its first showing and the status bar whole at the first size.
#include "tests/ui/test_F_Main_Support.h"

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

} // namespace
