// The data file choice window: paths that are not data files are greyed and
// cannot be chosen, the file chosen last is preselected, Cancel and an empty
// list answer Cancel.
#include "tests/ui/test_ui_Support.h"

#include "app/F_StdDlg.h"
#include "app/klUIL.h"
#include "ui/F_BrowseFile.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

class BrowseFileTest : public kluitest::WindowTest {
protected:
    // The paths given at once, as the main window hands them over.
    void GiveFiles(const QStringList& Paths)
    {
        df->setFL_Count(int(Paths.size()));
        for (int i = 1; i <= int(Paths.size()); ++i) {
            df->setDFL_DPFE(i, Paths[i - 1]);
            if (dv.CheckDataFileExtn(getUIT(1479), Paths[i - 1]))
                df->setDFL_Valid(i, false);
        }
    }
    const QStringList three{"/data/north.tovx", "/data/north.xlsx", "/data/south.tovx"};
};

TEST_F(BrowseFileTest, AWorkbookIsGreyedAndCannotBeChosen)
{
    TUF_BrowseFile w;
    GiveFiles(three);
    w.Setup();
    EXPECT_EQ(w.windowTitle(), " Select Data File ");
    EXPECT_EQ(w.HC->model()->headerData(1, Qt::Horizontal).toString(), " File ");
    EXPECT_EQ(w.StatusPanels[1]->text(), " 3 ");
    EXPECT_EQ(w.CellText(2, 1), " /data/north.xlsx ");
    EXPECT_FALSE(w.EntryGreyed(1));
    EXPECT_TRUE(w.EntryGreyed(2));
    EXPECT_FALSE(w.EntryGreyed(3));

    w.show();
    EXPECT_EQ(w.LB->currentRow(), 0);
    EXPECT_TRUE(w.BBtn_Select->isEnabled());
    w.LB->setCurrentRow(1);
    EXPECT_FALSE(w.BBtn_Select->isEnabled());
    kluitest::DoubleClickRow(w.LB, 1);
    EXPECT_TRUE(w.isVisible()) << "a double-click on a workbook does nothing";
    EXPECT_TRUE(w.DPFE().isEmpty());
    w.LB->setCurrentRow(2);
    EXPECT_TRUE(w.BBtn_Select->isEnabled());

    // Esc answers Cancel with no path.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), mrCancel);
    EXPECT_TRUE(w.DPFE().isEmpty());
}

TEST_F(BrowseFileTest, SelectAndDoubleClickChooseAValidFile)
{
    TUF_BrowseFile w;
    GiveFiles(three);
    w.Setup();
    EXPECT_EQ(kluitest::RunModal(w, [&w] {
                  w.LB->setCurrentRow(2);
                  w.BBtn_Select->click();
              }),
              mrOk);
    EXPECT_EQ(w.DPFE(), "/data/south.tovx");
    EXPECT_EQ(w.LB->count(), 0) << "the list is emptied when the window closes";

    w.Setup();
    EXPECT_EQ(kluitest::RunModal(w, [&w] { kluitest::DoubleClickRow(w.LB, 0); }), mrOk);
    EXPECT_EQ(w.DPFE(), "/data/north.tovx");
}

TEST_F(BrowseFileTest, TheFileChosenLastIsPreselected)
{
    struct Case { QStringList paths; QString chosen; int row; };
    const Case cases[] = {
        {{"/data/north.tovx", "/data/south.tovx", "/data/east.tovx"}, "/data/south.tovx", 1},
        {{"/data/north.tovx", "/data/south.tovx", "/data/east.tovx"}, "  /DATA/SOUTH.TOVX ", 1},
        {{"/data/north.tovx", "/data/south.tovx", "/data/north.tovx"}, "/data/north.tovx", 2}, // the later one
        {{"/data/north.tovx", "/data/south.tovx"}, "/data/west.tovx", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        TUF_BrowseFile w;
        GiveFiles(c.paths);
        w.setDPFE(c.chosen);
        w.Setup();
        EXPECT_EQ(w.LB->currentRow(), c.row);
    }
}

TEST_F(BrowseFileTest, NoFilesCloseTheWindowWithCancel)
{
    TUF_BrowseFile w;
    GiveFiles({});
    w.Setup();
    EXPECT_EQ(kluitest::RunModal(w), mrCancel);
}

TEST_F(BrowseFileTest, AutoSizeFitsTheLongestPathAndThreeButtons)
{
    TUF_BrowseFile w;
    EXPECT_EQ(w.MinWidth(), w.OuterWidth(3 * 80 + 4 * 8));
    const QString longPath = "/home/planner/projects/2026/north-site/works/" + QString(60, QLatin1Char('x')) + ".tovx";
    GiveFiles({longPath, "/data/a.tovx"});
    w.Setup();
    w.show();
    const QFontMetrics lfm(w.LB->font());
    EXPECT_EQ(w.HC->sectionSize(1), lfm.horizontalAdvance(" " + longPath + " ") + 12);
    EXPECT_GE(w.OuterRect().width(), w.OuterWidth(w.HC->sectionSize(0) + w.HC->sectionSize(1)));
    EXPECT_EQ(w.LB->height(), 3 * 16 + 4);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    w.reject();
}

} // namespace
