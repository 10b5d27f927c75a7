// The browse windows: the setup fills the list from the active definition's
// caches and preselects the current value, Select, Cancel, Refresh and the
// close box give their results, the caller's loop reads the list again after
// Refresh, and Auto Align places the window below the calling control.
#include "tests/ui/test_ui_Support.h"

#include "app/F_StdDlg.h"
#include "app/klUIL.h"
#include "ui/F_BrowseFld.h"
#include "ui/F_BrowseVal.h"
#include "ui/F_BrowseWS.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

class BrowseTest : public kluitest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        tds.Add();
        tds.setActiveTD(1);
        td = tds.getItems(1);
        SetWMWorkAreaOverride(QRect(0, 0, 1280, 1024));
    }
    void GiveSheets(int List, const QStringList& Names)
    {
        td->setWSL_Count(List, int(Names.size()));
        for (int k = 1; k <= int(Names.size()); ++k)
            td->setWSL_WS(List, k, Names[k - 1]);
        td->setWSL_Loaded(List, true);
    }
    void GiveColumns(const QStringList& Letters)
    {
        td->setFL_Count(int(Letters.size()));
        for (int k = 1; k <= int(Letters.size()); ++k) {
            td->setFL_TaskFld(k, Letters[k - 1]);
            td->setFL_TaskFldDesc(k, "Heading " + Letters[k - 1]);
            for (int j = 1; j <= up.ImportTaskFldValueCount(); ++j)
                td->setFL_TaskFldValue(k, j, QString("row %1 ").arg(j) + Letters[k - 1]);
        }
        td->setFL_Loaded(true);
    }
    TklTD* td = nullptr;
};

TEST_F(BrowseTest, WorksheetNamesPreselectIgnoringCaseButNotBlanks)
{
    TUF_BrowseWS w;
    GiveSheets(1, {"Sheet1", "Tasks", "sheet2"});
    struct Case {
        const char* current;
        int row;
    };
    const Case cases[] = {{"tasks", 1}, {" Sheet1", 0}, {"SHEET2", 2}, {"Sheet1 ", 0}, {"", 0}, {"Sheet1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        // " Sheet1" and "Sheet1 " match nothing, so the first entry stays selected.
        w.setWS(c.current);
        w.Setup("Data Source File", "Task Worksheet", 1, TklBrowseAnchor());
        EXPECT_EQ(w.LB->currentRow(), c.row);
    }
    GiveSheets(1, {"Plan", "plan"});
    w.setWS("PLAN");
    w.Setup("Data Source File", "Task Worksheet", 1, TklBrowseAnchor());
    EXPECT_EQ(w.LB->currentRow(), 1) << "the last equal entry stays selected";

    EXPECT_EQ(w.windowTitle(), " Select Data Source File Task Worksheet ");
    EXPECT_EQ(w.HC->model()->headerData(1, Qt::Horizontal).toString(), " Data Source File Worksheet ");
    EXPECT_EQ(w.StatusPanels[1]->text(), " 2 ");
    EXPECT_EQ(w.LB->toolTip(), "Select the Task Worksheet.\nShortcut: Double click to use the selected Task Worksheet.");
    EXPECT_EQ(w.BBtn_Cancel->toolTip(), "Cancel: Do not use the selected Task Worksheet.\nShortcut: (Esc)");
    EXPECT_EQ(w.CellText(2, 1), " plan ");
    // Five buttons on the panel, each with its margin, make the minimum width.
    EXPECT_EQ(w.MinWidth(), w.OuterWidth(5 * w.BBtn_Select->width() + 6 * 8));
    EXPECT_EQ(w.BBtn_Refresh->x(), w.SBtn_AutoAlign->x() + w.SBtn_AutoAlign->width() + 8);
}

TEST_F(BrowseTest, ResultsOfSelectDoubleClickCancelEscRefreshAndTheCloseBox)
{
    TUF_BrowseWS w;
    const QStringList sheets{"Summary", "Tasks"};
    struct Case {
        const char* name;
        std::function<void()> act;
        int result;
        QString ws;        // the value afterwards
        bool stillLoaded;  // the cached list
    };
    const std::vector<Case> cases = {
        {"select", [&w] { w.LB->setCurrentRow(1); w.BBtn_Select->click(); }, mrOk, "Tasks", true},
        {"double-click", [&w] { kluitest::DoubleClickRow(w.LB, 0); }, mrOk, "Summary", true},
        {"cancel", [&w] { w.BBtn_Cancel->click(); }, mrCancel, "", true},
        {"esc", [&w] {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&w, &esc);
         }, mrCancel, "", true},
        {"refresh", [&w] { w.BBtn_Refresh->click(); }, mrRetry, "Old", false},
        {"close box", [&w] { w.close(); }, mrCancel, "Old", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GiveSheets(2, sheets);
        w.setWS("Old");
        w.Setup("Template File", "Chart Data Worksheet", 2, TklBrowseAnchor());
        EXPECT_EQ(kluitest::RunModal(w, c.act), c.result);
        EXPECT_EQ(w.WS(), c.ws);
        EXPECT_EQ(td->getWSL_Loaded(2), c.stillLoaded);
    }
}

TEST_F(BrowseTest, AnEmptyListClosesWithCancelAndKeepsTheValue)
{
    TUF_BrowseWS w;
    GiveSheets(3, {});
    w.setWS("Chart Data");
    w.Setup("Output File", "Chart Data Worksheet", 3, TklBrowseAnchor());
    EXPECT_EQ(kluitest::RunModal(w), mrCancel);
    EXPECT_EQ(w.WS(), "Chart Data");
}

TEST_F(BrowseTest, TheLoopReadsTheListAgainAfterRefresh)
{
    // The workbook: its sheets as the read finds them each time.
    QStringList workbook{"Tasks"};
    int reads = 0;
    const auto read = [&] {
        ++reads;
        GiveSheets(1, workbook);
        return true;
    };
    TUF_BrowseWS w;
    int showings = 0;
    const int result = RunBrowseLoop([&] { return td->getWSL_Loaded(1); }, read, [&] {
        ++showings;
        w.setWS("Tasks");
        w.Setup("Data Source File", "Task Worksheet", 1, TklBrowseAnchor());
        return kluitest::RunModal(w, [&] {
            if (showings == 1) {
                workbook << "Added Later";
                w.BBtn_Refresh->click();
            } else {
                EXPECT_EQ(w.LB->count(), 2) << "the sheet added after the first browse is listed";
                w.LB->setCurrentRow(1);
                w.BBtn_Select->click();
            }
        });
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(showings, 2);
    EXPECT_EQ(w.WS(), "Added Later");

    // A failed read ends the loop without showing the window.
    td->setWSL_Loaded(1, false);
    showings = 0;
    EXPECT_EQ(RunBrowseLoop([&] { return td->getWSL_Loaded(1); }, [] { return false; }, [&] {
                  ++showings;
                  return int(mrOk);
              }),
              mrCancel);
    EXPECT_EQ(showings, 0);
}

TEST_F(BrowseTest, TaskFieldsPreselectTrimmedAndShowTheChosenNumberOfSampleColumns)
{
    TUF_BrowseFld w;
    w.setTaskFld("a ");
    EXPECT_EQ(w.TaskFld(), "A") << "written trimmed and in upper case";
    struct Case {
        int samples;
        int sections;
    };
    for (const Case& c : {Case{0, 3}, Case{5, 8}, Case{2, 5}}) {
        SCOPED_TRACE(c.samples);
        // The column list is read with the number of sample values in force.
        up.setImportTaskFldValueCount(c.samples);
        td->ResetFL();
        GiveColumns({"A", "B", "AC"});
        w.setTaskFld(" ac");
        w.Setup("Select Data Source Filter Task Field", 2, "ID [1] Task Field", TklBrowseAnchor());
        EXPECT_EQ(w.HC->count(), c.sections);
        EXPECT_EQ(w.LB->currentRow(), 2);
    }
    EXPECT_EQ(w.HC->model()->headerData(3, Qt::Horizontal).toString(), " Task 1: Field Value ");
    EXPECT_EQ(w.HC->model()->headerData(4, Qt::Horizontal).toString(), " Task 2: Field Value ");
    EXPECT_EQ(w.CellText(2, 2), " Heading B ");
    EXPECT_EQ(w.CellText(2, 3), " row 1 B ");
    EXPECT_EQ(w.CellText(2, 4), " row 2 B ");
    EXPECT_EQ(w.windowTitle(), " Select Data Source Filter Task Field ");
    EXPECT_EQ(w.BBtn_Select->toolTip(), "Use the selected ID [1] Task Field.\nShortcut: (Alt-S)");

    w.setTaskFld("Z");
    w.Setup("Select", 1, "Label", TklBrowseAnchor());
    EXPECT_EQ(w.LB->currentRow(), 0) << "a column no entry names leaves the first selected";
}

TEST_F(BrowseTest, ChoosingATaskFieldGivesItsHeadingAndTheCheckBoxWhichIsStoredAtOnce)
{
    GiveColumns({"A", "B"});
    up.setImportTaskFldDesc(false);
    TUF_BrowseFld w;
    w.setTaskFld("B");
    w.Setup("Select Data Source Map Task Field: Task ID", 1, "Task ID Task Field", TklBrowseAnchor());
    EXPECT_EQ(kluitest::RunModal(w, [&] {
                  EXPECT_FALSE(w.CB_ImportTaskFldDesc->isChecked()) << "the check box follows its preference";
                  w.CB_ImportTaskFldDesc->click();
                  EXPECT_TRUE(up.ImportTaskFldDesc());
                  TklUP stored;
                  stored.Load();
                  EXPECT_TRUE(stored.ImportTaskFldDesc()) << "stored at once";
                  w.BBtn_Select->click();
              }),
              mrOk);
    EXPECT_EQ(w.TaskFld(), "B");
    EXPECT_EQ(w.TaskFldDesc(), "Heading B");
    EXPECT_TRUE(w.ImportTaskFldDesc());

    w.Setup("Select", 1, "Label", TklBrowseAnchor());
    EXPECT_EQ(kluitest::RunModal(w, [&] { w.BBtn_Refresh->click(); }), mrRetry);
    EXPECT_FALSE(td->FL_Loaded());
    EXPECT_EQ(w.TaskFld(), "B") << "Refresh keeps the value";
    GiveColumns({"A"});
    w.Setup("Select", 1, "Label", TklBrowseAnchor());
    EXPECT_EQ(kluitest::RunModal(w, [&] { w.BBtn_Cancel->click(); }), mrCancel);
    EXPECT_TRUE(w.TaskFld().isEmpty());
    EXPECT_TRUE(w.TaskFldDesc().isEmpty());
    EXPECT_FALSE(w.ImportTaskFldDesc());
}

TEST_F(BrowseTest, TaskFieldValuesShowTheirCountsAndTheTaskTotal)
{
    td->setVL_Count(2);
    td->setVL_TaskFld(2, "C");
    td->setVL_TaskFldValCount(2, 3);
    const QStringList values{"Civil", "Electrical ", "civil works"};
    for (int k = 1; k <= 3; ++k) {
        td->setVL_TaskFldValue(2, k, values[k - 1]);
        td->setVL_TaskFldValTaskCount(2, k, k * 10);
    }
    td->setVL_TaskCount(60);
    td->setVL_Loaded(2, true);

    TUF_BrowseVal w;
    w.setTaskFldValue(" electrical");
    w.Setup(2, TklBrowseAnchor());
    EXPECT_EQ(w.LB->currentRow(), 1);
    EXPECT_EQ(w.windowTitle(), " Select Data Source Filter Task Field Value ");
    EXPECT_EQ(w.StatusPanels[1]->text(), " 3 ");
    EXPECT_EQ(w.StatusPanels[2]->text(), " Total Tasks ");
    EXPECT_EQ(w.StatusPanels[3]->text(), " 60 ");
    EXPECT_EQ(w.CellText(3, 2), " 30 ");
    EXPECT_EQ(kluitest::RunModal(w, [&] { w.BBtn_Select->click(); }), mrOk);
    EXPECT_EQ(w.TaskFldValue(), "Electrical ") << "the entry's text as it stands";

    w.Setup(2, TklBrowseAnchor());
    EXPECT_EQ(kluitest::RunModal(w, [&] { w.BBtn_Refresh->click(); }), mrRetry);
    EXPECT_FALSE(td->getVL_Loaded(2));
    EXPECT_TRUE(td->getVL_Loaded(1) == false);
}

TEST(BrowseAlign, TheWindowSitsBelowTheAnchorInsideTheWorkArea)
{
    const QRect wa(0, 0, 1000, 800);
    const QSize min(300, 200), autoSize(500, 400), current(350, 250);
    struct Case {
        const char* name;
        TklBrowseAnchor anchor;
        bool autoSizeDown;
        QRect expected;
    };
    const Case cases[] = {
        {"auto size, room below", {true, 100, 700}, true, {200, 100, 500, 400}},
        {"auto size, shrinks to the bottom", {true, 500, 700}, true, {200, 500, 500, 300}},
        {"auto size, minimum does not fit", {true, 700, 700}, true, {200, 600, 500, 200}},
        {"auto size, left of the work area", {true, 100, 300}, true, {0, 100, 500, 400}},
        {"auto size, anchor beyond the right edge", {true, 100, 1200}, true, {0, 100, 1000, 400}},
        {"fixed size, moves only", {true, 100, 700}, false, {350, 100, 350, 250}},
        {"fixed size, kept inside at the bottom and right", {true, 700, 1300}, false, {650, 550, 350, 250}},
        {"fixed size, kept inside at the left", {true, 100, 200}, false, {0, 100, 350, 250}},
        {"no calling control", {}, false, {650, 0, 350, 250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlignRect(c.anchor, wa, min, autoSize, current, c.autoSizeDown), c.expected);
    }
}

TEST_F(BrowseTest, AutoAlignPlacesTheWindowBelowTheBoxAndMovingItSwitchesAutoAlignOff)
{
    QWidget host;
    host.setGeometry(600, 100, 600, 300);
    auto* box = new QLineEdit(&host);
    box->setGeometry(20, 40, 200, 24);
    auto* button = new QPushButton(&host);
    button->setGeometry(224, 40, 60, 24);
    host.show();
    const TklBrowseAnchor anchor = BrowseAnchor(box, button);
    EXPECT_EQ(anchor.Top, box->mapToGlobal(QPoint(0, 24)).y());
    EXPECT_EQ(anchor.Right, button->mapToGlobal(QPoint(60, 0)).x());

    GiveSheets(1, {"Tasks", "Resources"});
    up.setAutoAlignBrowseWS(true);
    up.setAutoSizeBrowseWS(false);
    TUF_BrowseWS w;
    w.Setup("Data Source File", "Task Worksheet", 1, anchor);
    EXPECT_EQ(kluitest::RunModal(w, [&] {
                  EXPECT_TRUE(w.SBtn_AutoAlign->isChecked());
                  const QRect r = w.OuterRect();
                  EXPECT_EQ(r.top(), anchor.Top);
                  EXPECT_EQ(r.left() + r.width(), anchor.Right);
                  w.move(w.pos() + QPoint(30, 30));
                  EXPECT_FALSE(w.SBtn_AutoAlign->isChecked()) << "moving the window switches Auto Align off";
                  w.BBtn_Cancel->click();
              }),
              mrCancel);
    EXPECT_FALSE(up.AutoAlignBrowseWS()) << "the preference is written when the window closes";

    // Pressed down again, it aligns at once.
    w.Setup("Data Source File", "Task Worksheet", 1, anchor);
    EXPECT_EQ(kluitest::RunModal(w, [&] {
                  w.SBtn_AutoAlign->click();
                  EXPECT_EQ(w.OuterRect().top(), anchor.Top);
                  w.resize(w.width() + 40, w.height());
                  EXPECT_FALSE(w.SBtn_AutoAlign->isChecked()) << "sizing by a border switches both off";
                  EXPECT_FALSE(w.SBtn_AutoSize->isChecked());
                  w.BBtn_Cancel->click();
              }),
              mrCancel);
}

} // namespace
