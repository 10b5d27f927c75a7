// The Data Source Map and Data Source Filter tabs of the main window, on
// real widgets: typing into the grids, the row marks, the row commands and
// the filter's way into the data file and back.
#include "ui/F_Main.h"

#include "app/F_StdDlg.h"
#include "controls/klGrid.h"
#include "model/klDF.h"
#include "model/klDF_UI.h"
#include "model/klDSF.h"
#include "model/klDSM.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/test_F_Main_Support.h"
#include "ui/F_BrowseFld.h"
#include "ui/F_BrowseVal.h"
#include "ui/F_Main_DSF.h"
#include "ui/F_Main_DSM.h"
#include "ui/klBalloonHint.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class GridTabsTest : public kluitest::MainTest {
protected:
    TUF_Main* m = nullptr;

    void SetUp() override
    {
        MainTest::SetUp();
        StartUp();
        m = UF_Main;
        m->LeaveBusy();
        m->show();
        m->resize(1000, 760);
        QCoreApplication::processEvents();
    }

    static TklTD* TD() { return objTDs->getItems(objTDs->ActiveTD()); }

    // Only Generate Baseline Data: the map shows Task ID, Task Name,
    // Baseline Start Date and Baseline Finish Date.
    void ShowMap(const QString& DataSource)
    {
        TklSCO* o = TD()->SCO();
        o->setGenerateBL(true);
        o->setGenerateACT(false);
        o->setGenerateTGT(false);
        o->setGraphMH(false);
        o->setGraphCost(false);
        TD()->SCF()->setDSF_DrivePathFilenameExtn(DataSource);
        m->GoToPage(TUF_Main::pgDSM);
        QCoreApplication::processEvents();
        ASSERT_EQ(m->TS_DSM->SG_DSM->RowCount(), 4);
    }

    void ShowFilter()
    {
        TD()->DSF()->setEnabled(true);
        TD()->SCF()->setDSF_DrivePathFilenameExtn(store.file("Tasks.xlsx"));
        m->GoToPage(TUF_Main::pgDSF);
        QCoreApplication::processEvents();
        ASSERT_TRUE(m->TS_DSF->SG_DSF->Enabled());
    }

    static void Type(QWidget* W, const QString& Text)
    {
        for (const QChar c : Text) {
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(W, &e);
        }
    }

    static void Key(QWidget* W, int Code, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, Code, Modifiers);
        QApplication::sendEvent(W, &e);
    }

    // Fills row Row of the filter grid as the drop-downs and typing leave it.
    void FilterRow(int Row, const QString& AndOr, const QString& Letters, int Op, const QString& Value,
                   const QString& Desc = {})
    {
        TklGrid* g = m->TS_DSF->SG_DSF;
        if (Row > 1) {
            g->setCells(1, Row, AndOr);
            g->setCellDDLItemIndex(1, Row, AndOr == "And" ? 1 : AndOr == "Or" ? 2 : -1);
        }
        g->setCells(2, Row, Letters);
        g->setCells(3, Row, Desc);
        g->setCells(4, Row, Op < 0 ? QString() : TklDSF::FilterOperatorToUIT(Op));
        g->setCellDDLItemIndex(4, Row, Op + 1);
        g->setCells(5, Row, Value);
    }

    QStringList GridRow(int Row) const
    {
        QStringList l;
        for (int c = 1; c <= 5; ++c)
            l << m->TS_DSF->SG_DSF->getCells(c, Row);
        return l;
    }
};

// The dialogs the standard message dialog shows while Run runs: its id and
// lines, answered with Answer.
struct TDialogs {
    struct TShown { QString Id; QStringList Lines; };
    std::vector<TShown> Shown;
    kltest::ModalRecorder Rec;
    explicit TDialogs(int Answer)
    {
        Rec.answer = [this, Answer](QDialog* d) {
            if (auto* s = qobject_cast<TUF_StdDlg*>(d))
                Shown.push_back({s->MsgID(), s->MsgLines});
            return Answer;
        };
    }
};

} // namespace

TEST_F(GridTabsTest, TheMapColumnTakesCapitalLettersOnlyAndNamesTheRangeOfTheWorkbookKind)
{
    struct TCase { const char* Path; const char* Range; };
    for (const TCase& c : {TCase{"Tasks.xls", "Valid Range: A..IV"}, TCase{"Tasks.xlsx", "Valid Range: A..XFD"}}) {
        SCOPED_TRACE(c.Path);
        ShowMap(store.file(c.Path));
        TklGrid* g = m->TS_DSM->SG_DSM;
        g->MoveToCell(1, 3);
        Type(g, "b");
        EXPECT_EQ(g->getCells(1, 3), "B");
        EXPECT_TRUE(objDF->Modified());
        Type(g, "1");
        EXPECT_EQ(g->getCells(1, 3), "B");
        EXPECT_EQ(m->BH_Main->ShownText().split('\n'), (QStringList{"Please enter a valid Task Field.", c.Range}));
        Type(g, "cd");
        EXPECT_EQ(g->getCells(1, 3), "BCD");
        Type(g, "e");
        EXPECT_EQ(g->getCells(1, 3), "BCD") << "at most three letters";
        EXPECT_EQ(m->BH_Main->ShownText(), "The maximum length for this Field is 3 characters.");
        m->TS_DSM->StorePageDSM();
        EXPECT_EQ(TD()->DSM()->getItems(DSMRow::BLStart)->getTaskFld(), "BCD");
    }
}

TEST_F(GridTabsTest, MapRowsAreMarkedWhenInvalidOrWhenTheyRepeatAnEarlierColumn)
{
    struct TCase { QStringList Letters; std::vector<bool> Marked; };
    const std::vector<TCase> cases = {
        {{"C", "c", "D", "E"}, {false, true, false, false}},
        {{"C", "C", "C", "E"}, {false, true, true, false}},
        {{"", "", "D", ""}, {false, false, false, true}},
        {{"A", "IW", "D", "D"}, {false, true, false, true}},
    };
    ShowMap(store.file("Tasks.xls"));
    TklGrid* g = m->TS_DSM->SG_DSM;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Letters.join(',').toStdString());
        for (int r = 1; r <= 4; ++r)
            g->setCells(1, r, c.Letters[r - 1]);
        m->TS_DSM->RefreshPageDSM();
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(g->getGutterImageVisible(r), c.Marked[size_t(r - 1)]) << "row " << r;
    }
    // The chain: the third C names the second.
    for (int r = 1; r <= 3; ++r)
        g->setCells(1, r, "C");
    m->TS_DSM->RefreshPageDSM();
    EXPECT_EQ(g->getGutterImageHint(3), "The Baseline Start Date Task Field is the same as the Task Name Task Field.");
    EXPECT_EQ(g->getGutterCellText(3), " Baseline Start Date ");
}

TEST_F(GridTabsTest, UpdatingTheMapDescriptionsCountsEachKindOfRowAndMarksTheFileModified)
{
    ShowMap(store.file("Tasks.xls"));
    TklTD* td = TD();
    td->setFL_Count(2);
    td->setFL_TaskFld(1, "A");
    td->setFL_TaskFldDesc(1, "Task\nNumber");
    td->setFL_TaskFld(2, "C");
    td->setFL_TaskFldDesc(2, "Name");
    td->setFL_Loaded(true);
    TklGrid* g = m->TS_DSM->SG_DSM;
    const QStringList letters = {"a", "B", "", "IW"};
    for (int r = 1; r <= 4; ++r) {
        g->setCells(1, r, letters[r - 1]);
        g->setCells(2, r, "old");
    }
    objDF->setModified(false);
    {
        TDialogs no(mrNo);
        m->TS_DSM->ProcessUpdateTaskFldDescDSMx();
        ASSERT_EQ(no.Shown.size(), 1u);
        EXPECT_EQ(no.Shown[0].Id, "MF018");
        EXPECT_EQ(g->getCells(2, 1), "old");
    }
    TDialogs yes(mrYes);
    m->TS_DSM->ProcessUpdateTaskFldDescDSMx();
    ASSERT_EQ(yes.Shown.size(), 2u);
    EXPECT_EQ(yes.Shown[1].Id, "MF019");
    EXPECT_EQ(yes.Shown[1].Lines,
              (QStringList{"Task Field Descriptions Updated: 1", "", "Task Fields Not Found: 1", "",
                           "Invalid Task Fields: 1", "", "Undefined Task Fields: 1"}));
    EXPECT_EQ((QStringList{g->getCells(2, 1), g->getCells(2, 2), g->getCells(2, 3), g->getCells(2, 4)}),
              (QStringList{"Task Number", "", "", ""}));
    EXPECT_TRUE(objDF->Modified()) << "closing must ask to save the new descriptions";

    for (int r = 1; r <= 4; ++r)
        g->setCells(1, r, "");
    TDialogs none(mrClose);
    m->TS_DSM->ProcessUpdateTaskFldDescDSMx();
    ASSERT_EQ(none.Shown.size(), 1u);
    EXPECT_EQ(none.Shown[0].Id, "MF017");
}

TEST_F(GridTabsTest, TheMapShowsTheRowsTheOptionsNeedAndKeepsTheOthersStored)
{
    ShowMap(store.file("Tasks.xls"));
    TD()->DSM()->getItems(DSMRow::PctComplete)->setTaskFld("Q");
    m->TS_DSM->SG_DSM->setCells(1, 1, "A");
    TD()->SCO()->setGenerateACT(true);
    m->GoToPage(TUF_Main::pgSCO);
    m->GoToPage(TUF_Main::pgDSM);
    TklGrid* g = m->TS_DSM->SG_DSM;
    ASSERT_EQ(g->RowCount(), 7);
    EXPECT_EQ(g->getGutterCellText(5), " Start Date ");
    EXPECT_EQ(g->getCells(1, 7), "Q");
    EXPECT_EQ(g->getCells(1, 1), "A");
    TD()->SCO()->setGenerateACT(false);
    m->GoToPage(TUF_Main::pgSCO);
    m->GoToPage(TUF_Main::pgDSM);
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(TD()->DSM()->getItems(DSMRow::PctComplete)->getTaskFld(), "Q");
}

TEST_F(GridTabsTest, TypingATaskFieldFillsAndAndEquals)
{
    ShowFilter();
    TklGrid* g = m->TS_DSF->SG_DSF;
    g->MoveToCell(2, 3);
    Type(g, "e");
    EXPECT_EQ(GridRow(3), (QStringList{"And", "E", "", "Equals", ""}));
    EXPECT_EQ(g->getCellDDLItemIndex(1, 3), 1);
    EXPECT_EQ(g->getCellDDLItemIndex(4, 3), 1);
    Type(g, "7");
    EXPECT_EQ(m->BH_Main->ShownText().split('\n').last(), "Valid Range: A..XFD");
    g->MoveToCell(2, 1);
    Type(g, "a");
    EXPECT_EQ(GridRow(1), (QStringList{"", "A", "", "Equals", ""})) << "row 1 has no And/Or";
}

TEST_F(GridTabsTest, FilterRowsAreMarkedWhenIncompleteExclusiveOrRepeated)
{
    ShowFilter();
    struct TCase {
        const char* Name;
        std::vector<std::tuple<QString, QString, int, QString>> Rows; // And/Or, letters, operator, value
        std::vector<int> Marked;
        QString Hint;  // of the first marked row
    };
    const std::vector<TCase> cases = {
        {"And on one column, two values", {{"", "A", FilterOp::Equals, "x"}, {"And", "A", FilterOp::Equals, "y"}}, {2},
         "The ID [2] Filter Row is mutually exclusive with the ID [1] Filter Row."},
        {"Or on one column, two values", {{"", "A", FilterOp::Equals, "x"}, {"Or", "A", FilterOp::Equals, "y"}}, {}, {}},
        {"values differing in case, And", {{"", "A", FilterOp::Contains, "x"}, {"And", "A", FilterOp::Contains, "X"}},
         {2}, "The ID [2] Filter Row is the same as the ID [1] Filter Row."},
        {"values differing in case, Or", {{"", "A", FilterOp::Contains, "x"}, {"Or", "A", FilterOp::Contains, "X"}},
         {2}, "The ID [2] Filter Row is the same as the ID [1] Filter Row."},
        {"no operator", {{"", "A", -1, "x"}}, {1}, "The ID [1] Task Field Filter Operator is undefined.\r\n"
                                                      "This row is invalid, and will not be processed."},
        {"value with Is Blank", {{"", "A", FilterOp::IsBlank, "x"}}, {1}, {}},
        {"column beyond the last", {{"", "XFE", FilterOp::Equals, "x"}}, {1}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        m->TS_DSF->SG_DSF->ClearCells();
        int r = 0;
        for (const auto& [andOr, letters, op, value] : c.Rows)
            FilterRow(++r, andOr, letters, op, value);
        m->TS_DSF->RefreshPageDSF(1);
        std::vector<int> marked;
        for (int i = 1; i <= 5; ++i)
            if (m->TS_DSF->SG_DSF->getGutterImageVisible(i))
                marked.push_back(i);
        EXPECT_EQ(marked, c.Marked);
        if (!c.Hint.isEmpty() && !marked.empty()) {
            EXPECT_EQ(m->TS_DSF->SG_DSF->getGutterImageHint(marked[0]), c.Hint);
        }
    }
    // An enabled filter without rows shows the error icon.
    m->TS_DSF->SG_DSF->ClearCells();
    m->TS_DSF->RefreshPageDSF(1);
    EXPECT_EQ(m->Control("Img_DSF_T")->toolTip(), "The Data Source Filter is enabled, but undefined.");
}

TEST_F(GridTabsTest, InsertOnAFullGridAsksAndPushesTheRowsDown)
{
    ShowFilter();
    for (int r = 1; r <= 5; ++r)
        FilterRow(r, "Or", QString(QChar('A' + r - 1)), FilterOp::Equals, QString::number(r));
    m->TS_DSF->SG_DSF->MoveToCell(2, 1);
    auto* insert = qobject_cast<QPushButton*>(m->Control("BBtn_DSF_Insert"));
    {
        TDialogs no(mrNo);
        insert->click();
        ASSERT_EQ(no.Shown.size(), 1u);
        EXPECT_EQ(no.Shown[0].Id, "MF015");
        EXPECT_EQ(GridRow(1), (QStringList{"", "A", "", "Equals", "1"}));
    }
    TDialogs yes(mrYes);
    insert->click();
    EXPECT_EQ(GridRow(1), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(GridRow(2), (QStringList{"And", "A", "", "Equals", "1"}));
    EXPECT_EQ(GridRow(5), (QStringList{"Or", "D", "", "Equals", "4"})) << "the old row 5 is lost";
    EXPECT_TRUE(objDF->Modified());
    // With the last row empty no question is asked.
    objDF->setModified(false);
    m->TS_DSF->SG_DSF->MoveToCell(2, 5);
    qobject_cast<QPushButton*>(m->Control("BBtn_DSF_Delete"))->click();
    EXPECT_EQ(GridRow(5), (QStringList{"", "", "", "", ""})) << "Delete on the last row only empties it";
    insert->click();
    EXPECT_EQ(yes.Shown.size(), 1u);
}

TEST_F(GridTabsTest, UpAndDeleteKeepRowOneWithoutAndOr)
{
    ShowFilter();
    FilterRow(1, "", "A", FilterOp::Equals, "1");
    FilterRow(2, "Or", "B", FilterOp::Equals, "2");
    FilterRow(3, "And", "C", FilterOp::Equals, "3");
    m->TS_DSF->SG_DSF->MoveToCell(2, 2);
    qobject_cast<QPushButton*>(m->Control("BBtn_DSF_MoveUp"))->click();
    EXPECT_EQ(m->TS_DSF->SG_DSF->Row(), 1);
    EXPECT_EQ(GridRow(1), (QStringList{"", "B", "", "Equals", "2"}));
    EXPECT_EQ(GridRow(2), (QStringList{"And", "A", "", "Equals", "1"}));
    EXPECT_FALSE(m->Control("BBtn_DSF_MoveUp")->isEnabled());
    qobject_cast<QPushButton*>(m->Control("BBtn_DSF_Delete"))->click();
    EXPECT_EQ(GridRow(1), (QStringList{"", "A", "", "Equals", "1"}));
    EXPECT_EQ(GridRow(2), (QStringList{"And", "C", "", "Equals", "3"}));
    EXPECT_EQ(GridRow(3), (QStringList{"", "", "", "", ""}));
}

TEST_F(GridTabsTest, AStoredFilterRoundTripsThroughTheDataFile)
{
    ShowFilter();
    FilterRow(1, "", "a", FilterOp::DoesNotContain, "Civil works", " Discipline ");
    FilterRow(2, "Or", "", FilterOp::Equals, "dropped");
    FilterRow(3, "Or", "C", FilterOp::IsGreaterThanOrEqualTo, "10");
    FilterRow(4, "And", "D", FilterOp::IsBlank, "");
    m->TS_DSF->StorePageDSF();
    const TklDSF* f = TD()->DSF();
    ASSERT_EQ(f->Count(), 3) << "the incomplete row is dropped";
    EXPECT_EQ(f->getItems(1)->getTaskFld(), "A");
    EXPECT_EQ(f->getItems(1)->getTaskFldDesc(), "Discipline");
    EXPECT_FALSE(f->getItems(2)->AndFlag());
    EXPECT_TRUE(f->getItems(3)->AndFlag());

    const QString path = store.file("Filter.tovx");
    ASSERT_TRUE(kluitest::SaveDataFileAs(path));
    ASSERT_TRUE(objDF->New());
    ASSERT_TRUE(m->DropFiles({path}));
    QCoreApplication::processEvents();
    ASSERT_EQ(objDF->getDPFE(), path);
    // The user picks the definition in the list.
    m->GoToPage(TUF_Main::pgPD);
    objTDs->setActiveTD(1);
    m->GoToPage(TUF_Main::pgDSF);
    EXPECT_TRUE(qobject_cast<QToolButton*>(m->Control("SBtn_DSF_Enable"))->isChecked());
    EXPECT_EQ(GridRow(1), (QStringList{"", "A", "Discipline", "Does Not Contain", "Civil works"}));
    EXPECT_EQ(GridRow(2), (QStringList{"Or", "C", "", "Is Greater Than Or Equal To", "10"}));
    EXPECT_EQ(GridRow(3), (QStringList{"And", "D", "", "Is Blank", ""}));
    EXPECT_EQ(m->TS_DSF->SG_DSF->getCellDDLItemIndex(4, 2), FilterOp::IsGreaterThanOrEqualTo + 1);
    EXPECT_EQ(m->TS_DSF->SG_DSF->getCellDDLItemIndex(1, 2), 2);
}

TEST_F(GridTabsTest, TheDropDownsWriteTheirChoiceAndTabMovesOn)
{
    ShowFilter();
    TklGrid* g = m->TS_DSF->SG_DSF;
    FilterRow(1, "", "A", FilterOp::Equals, "x");
    FilterRow(2, "And", "B", FilterOp::Equals, "y");
    g->MoveToCell(4, 2);
    QComboBox* op = m->TS_DSF->DDL_DSF_FilterOperator;
    ASSERT_TRUE(op->isVisible());
    EXPECT_EQ(g->Column(5)->HeaderFont.Color, clWindowText);
    op->setCurrentIndex(4);
    emit op->activated(4);
    EXPECT_EQ(g->getCells(4, 2), "Is Less Than Or Equal To");
    EXPECT_EQ(g->getCellDDLItemIndex(4, 2), 4);
    EXPECT_EQ(g->Column(5)->HeaderFont.Color, clMaroon) << "the operator needs a value";

    // Tab inside the open list: the entry shown is chosen, the grid moves on.
    op->showPopup();
    op->view()->setCurrentIndex(op->model()->index(6, 0));
    Key(op->view(), Qt::Key_Tab);
    EXPECT_EQ(g->getCells(4, 2), "Is Greater Than Or Equal To");
    EXPECT_EQ(QPoint(g->Col(), g->Row()), QPoint(5, 2));
    EXPECT_TRUE(g->hasFocus() || QApplication::focusWidget() != op);
    // Shift+Tab on the closed drop-down goes back one cell.
    g->MoveToCell(4, 2);
    ASSERT_TRUE(op->isVisible());
    Key(op, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QPoint(g->Col(), g->Row()), QPoint(3, 2));
    // Return (the grid moves on Return) and the Right arrow move on as well.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Right)}) {
        g->MoveToCell(4, 2);
        ASSERT_TRUE(op->isVisible());
        Key(op, key);
        EXPECT_EQ(QPoint(g->Col(), g->Row()), QPoint(5, 2)) << key;
    }

    // "Please Select..." empties the cell; leaving the tab with it showing on
    // a row with a Task Field stores the row joined with Or.
    g->MoveToCell(1, 2);
    QComboBox* andOr = m->TS_DSF->DDL_DSF_AndFlag;
    ASSERT_TRUE(andOr->isVisible());
    andOr->setCurrentIndex(0);
    emit andOr->activated(0);
    EXPECT_EQ(g->getCells(1, 2), "");
    m->GoToPage(TUF_Main::pgPD);
    ASSERT_EQ(TD()->DSF()->Count(), 2);
    EXPECT_FALSE(TD()->DSF()->getItems(2)->AndFlag());

    // "Please Select..." in the operator empties the cell: the row is marked
    // and Refresh drops it.
    m->GoToPage(TUF_Main::pgDSF);
    g->MoveToCell(4, 2);
    ASSERT_TRUE(op->isVisible());
    op->setCurrentIndex(0);
    emit op->activated(0);
    EXPECT_EQ(g->getCells(4, 2), "");
    EXPECT_TRUE(g->getGutterImageVisible(2));
    qobject_cast<QPushButton*>(m->Control("BBtn_DSF_Refresh"))->click();
    EXPECT_EQ(GridRow(2), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(GridRow(1), (QStringList{"", "A", "", "Equals", "x"}));
}

TEST_F(GridTabsTest, TheMapBrowseWritesTheChosenColumnAndItsHeading)
{
    const QString path = store.file("Tasks.xls");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ShowMap(path);
    TklTD* td = TD();
    td->SCF()->setDSF_TaskWS("Tasks");
    td->setFL_Count(2);
    td->setFL_TaskFld(1, "A");
    td->setFL_TaskFldDesc(1, "ID");
    td->setFL_TaskFld(2, "B");
    td->setFL_TaskFldDesc(2, "Baseline\nStart");
    td->setFL_Loaded(true);
    objDF->setModified(false);
    TklGrid* g = m->TS_DSM->SG_DSM;
    g->MoveToCell(1, 3);
    QStringList captions;
    kltest::ModalRecorder rec;
    rec.answer = [&](QDialog* d) {
        auto* fld = qobject_cast<TUF_BrowseFld*>(d);
        if (!fld)
            return int(mrClose);
        captions << d->windowTitle();
        fld->LB_BrowseFld->setCurrentRow(1);
        fld->CB_ImportTaskFldDesc->setChecked(true);
        d->findChild<QPushButton*>("BBtn_Select")->click();
        return int(mrOk);
    };
    qobject_cast<QPushButton*>(m->Control("BBtn_DSM_TaskFld_Browse"))->click();
    EXPECT_EQ(captions, QStringList{" Select Data Source Map Task Field: Baseline Start Date "});
    EXPECT_EQ(g->getCells(1, 3), "B");
    EXPECT_EQ(g->getCells(2, 3), "Baseline Start");
    EXPECT_TRUE(objDF->Modified());
}

TEST_F(GridTabsTest, TheValueBrowseKeepsOneValueListPerColumnAndWritesTheChosenValue)
{
    const QString path = store.file("Tasks.xlsx");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ShowFilter();
    TklTD* td = TD();
    td->SCF()->setDSF_TaskWS("Tasks");
    td->setVL_Count(1);
    td->setVL_TaskFld(1, "B");
    td->setVL_TaskFldValCount(1, 2);
    td->setVL_TaskFldValue(1, 1, "Civil");
    td->setVL_TaskFldValue(1, 2, "Piping");
    td->setVL_Loaded(1, true);
    FilterRow(1, "", "b", FilterOp::Equals, "civil");
    m->TS_DSF->SG_DSF->MoveToCell(5, 1);
    objDF->setModified(false);
    QString preselected;
    kltest::ModalRecorder rec;
    rec.answer = [&](QDialog* d) {
        auto* val = qobject_cast<TUF_BrowseVal*>(d);
        if (!val)
            return int(mrClose);
        preselected = val->LB_BrowseVal->currentItem() ? val->LB_BrowseVal->currentItem()->text() : QString();
        val->LB_BrowseVal->setCurrentRow(1);
        d->findChild<QPushButton*>("BBtn_Select")->click();
        return int(mrOk);
    };
    qobject_cast<QPushButton*>(m->Control("BBtn_DSF_TaskFldValue_Browse"))->click();
    EXPECT_EQ(preselected, "Civil");
    EXPECT_EQ(m->TS_DSF->SG_DSF->getCells(5, 1), "Piping");
    EXPECT_EQ(td->VL_Count(), 1) << "the cached list of column B is used";
    EXPECT_TRUE(objDF->Modified());

    // The filter's description update asks under its own ids.
    m->TS_DSF->SG_DSF->ClearCells();
    TDialogs none(mrClose);
    qobject_cast<QPushButton*>(m->Control("BBtn_DSF_UpdateTaskFldDesc"))->click();
    ASSERT_EQ(none.Shown.size(), 1u);
    EXPECT_EQ(none.Shown[0].Id, "MF020");
}

TEST_F(GridTabsTest, SwitchingTheFilterOffKeepsOnlyItsCompleteRowsFromRowOneDown)
{
    ShowFilter();
    FilterRow(1, "", "", -1, "");
    FilterRow(2, "Or", "B", FilterOp::Equals, "2");
    FilterRow(3, "And", "C", -1, "3");
    FilterRow(4, "And", "D", FilterOp::Contains, "4");
    objDF->setModified(false);
    auto* enable = qobject_cast<QToolButton*>(m->Control("SBtn_DSF_Enable"));
    enable->click();
    EXPECT_FALSE(m->TS_DSF->SG_DSF->Enabled());
    EXPECT_FALSE(m->Control("BBtn_DSF_Insert")->isEnabled());
    EXPECT_TRUE(enable->isEnabled());
    EXPECT_TRUE(objDF->Modified());
    EXPECT_EQ(GridRow(1), (QStringList{"", "B", "", "Equals", "2"}));
    EXPECT_EQ(GridRow(2), (QStringList{"And", "D", "", "Contains", "4"}));
    EXPECT_EQ(GridRow(3), (QStringList{"", "", "", "", ""}));
    m->TS_DSF->StorePageDSF();
    EXPECT_FALSE(TD()->DSF()->Enabled());
    EXPECT_EQ(TD()->DSF()->Count(), 2);
}

// A user picks an operator, presses Tab, types the value and presses Return:
// every key and click goes through the window system to the window that has
// the keyboard, as the keyboard and the mouse send them. An open list holds
// the keyboard: keys typed while the program is busy go to the list's window
// and arrive there only after the list has closed.
TEST_F(GridTabsTest, AValueTypedAfterTabFromTheOperatorReachesTheValueCell)
{
    enum TPick { DownKey, ListClick, TabInList };
    const struct {
        TPick Pick;
        bool Busy;
    } cases[] = {{DownKey, false}, {ListClick, false}, {TabInList, false}, {ListClick, true}, {TabInList, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pick " << int(c.Pick) << (c.Busy ? ", busy" : ""));
        ShowFilter();
        m->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m));
        TklGrid* g = m->TS_DSF->SG_DSF;
        QComboBox* op = m->TS_DSF->DDL_DSF_FilterOperator;
        QAbstractItemView* list = op->view();
        QWindow* w = m->windowHandle();
        const auto at = [&](QWidget* Widget, QPoint P) { return Widget->mapTo(m, P); };
        const auto clickCell = [&](int ACol, int ARow) {
            const QRect r = g->CellRectToClient(g->CalcCellRect(ACol, ARow));
            QTest::mouseClick(w, Qt::LeftButton, {}, at(g->viewport(), QPoint(r.x() + 8, r.center().y())));
        };
        const auto type = [](QWindow* To, const char* Text) {
            for (const char* t = Text; *t; ++t)
                QTest::keyClick(To, *t);
        };

        clickCell(2, 1);
        type(w, "B");
        clickCell(4, 1);
        ASSERT_TRUE(op->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), op);
        const int contains = op->findText(TklDSF::FilterOperatorToUIT(FilterOp::Contains));
        if (c.Pick != DownKey) {
            if (c.Pick == ListClick)
                QTest::mouseClick(w, Qt::LeftButton, {}, at(op, op->rect().center()));
            else
                QTest::keyClick(w, Qt::Key_F4);
            ASSERT_TRUE(list->isVisible());
        }
        // The keys after the pick: to the list's window when it held them.
        QWindow* keys = c.Busy ? list->window()->windowHandle() : w;
        switch (c.Pick) {
        case DownKey:
            while (op->currentIndex() < contains)
                QTest::keyClick(w, Qt::Key_Down);
            QTest::keyClick(keys, Qt::Key_Tab);
            break;
        case ListClick:
            // The list takes no release until a double click's time after it opened.
            QTest::qWait(QApplication::doubleClickInterval() + 100);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(op->model()->index(contains, 0)).center());
            ASSERT_FALSE(list->isVisible());
            QTest::keyClick(keys, Qt::Key_Tab);
            break;
        case TabInList:
            while (list->currentIndex().row() < contains)
                QTest::keyClick(w, Qt::Key_Down);
            QTest::keyClick(w, Qt::Key_Tab);
            ASSERT_FALSE(list->isVisible());
            break;
        }
        EXPECT_EQ(g->getCells(4, 1), "Contains");
        EXPECT_EQ(QPoint(g->Col(), g->Row()), QPoint(5, 1));
        EXPECT_EQ(m->focusWidget(), g);
        type(keys, "100");
        EXPECT_EQ(g->getCells(5, 1), "100");

        // Return moves on in row order, past the filler column, to row 2's
        // And/Or drop-down, which takes the keys from then on.
        QTest::keyClick(keys, Qt::Key_Return);
        EXPECT_EQ(QPoint(g->Col(), g->Row()), QPoint(1, 2));
        EXPECT_TRUE(m->TS_DSF->DDL_DSF_AndFlag->isVisible());
        EXPECT_EQ(m->focusWidget(), m->TS_DSF->DDL_DSF_AndFlag);
        EXPECT_EQ(GridRow(1), (QStringList{"", "B", "", "Contains", "100"}));
        m->GoToPage(TUF_Main::pgPD);
        ASSERT_EQ(TD()->DSF()->Count(), 1);
        EXPECT_EQ(TD()->DSF()->getItems(1)->TaskFldValue(), "100");
        EXPECT_EQ(TD()->DSF()->getItems(1)->FilterOperator(), FilterOp::Contains);
        TD()->DSF()->Clear();
    }
}
