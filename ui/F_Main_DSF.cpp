// The Data Source Filter tab: the page protocol, the row commands, the
// browse commands and the handlers of the grid, its switches and its
// drop-down editors.
#include "ui/F_Main_DSF.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "controls/klGrid.h"
#include "engine/klProcess.h"
#include "model/klDF.h"
#include "model/klDF_Format.h"
#include "model/klDSF.h"
#include "model/klDV.h"
#include "model/klSCF.h"
#include "model/klTD.h"
#include "spreadsheet/klOCP.h"
#include "spreadsheet/klXL.h"
#include "ui/F_BrowseFld.h"
#include "ui/F_BrowseVal.h"
#include "ui/F_Main.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

using namespace klgrids;

namespace {

// Column numbers start at 1 and run without gaps, because the row copies loop from one of these
// columns up to colFiller. A column added here must stay below colFiller, and the fixed-size cell
// array in CompactFilterRows must grow with it.
constexpr int colAndOr = 1;
constexpr int colTaskFld = 2;
constexpr int colDesc = 3;
constexpr int colOperator = 4;
constexpr int colValue = 5;
constexpr int colFiller = 6;
constexpr int Rows = TklDSF::MaxRows;

// Indexes into the two drop-down lists. Item 0 is the "Please Select..." entry and -1 means no
// item, so real choices start at 1. itemAnd and itemEquals share the value 1 but belong to
// different lists.
constexpr int itemAnd = 1;
constexpr int itemOr = 2;
constexpr int itemEquals = 1;

QString PleaseSelect() { return getUIT(1489); }
QString AndText() { return getUIT(196); }
QString OrText() { return getUIT(197); }

// The colour of the value column's header for an operator: whether the
// operator needs a value, takes none, or may have one.
TColor ValueHeaderColor(int Op)
{
    if (Op == FilterOp::IsBlank || Op == FilterOp::IsNotBlank)
        return clGrayText;
    if (Op == FilterOp::Equals || Op == FilterOp::DoesNotEqual)
        return clWindowText;
    return clMaroon;
}

// A cell's text with its drop-down item index.
struct TCellCopy {
    QString Text;
    int Item = -1;
};

TCellCopy CopyOf(const TklGrid* Grid, int ACol, int ARow)
{
    return {Grid->getCells(ACol, ARow), Grid->getCellDDLItemIndex(ACol, ARow)};
}

// Writes text and item index together so that the two stay in step. Both are read later: the
// checks and FilterRowComplete go by the text, while StorePageDSF takes And/Or and the operator
// from the index.
void Put(TklGrid* Grid, int ACol, int ARow, const TCellCopy& Cell)
{
    Grid->setCells(ACol, ARow, Cell.Text);
    Grid->setCellDDLItemIndex(ACol, ARow, Cell.Item);
}

// Shows an item without telling the combo box's listeners. A caller that means the change as a
// choice of the user has to run the change handler itself, as TDropDownKeys does through OnChosen.
void SetDropDown(QComboBox* Combo, int Item)
{
    const QSignalBlocker block(Combo);
    Combo->setCurrentIndex(Item);
}

// The keys of the filter grid's drop-down editors: Tab and Return go back to
// the grid, Left and Right move to the neighbouring cell, also from the open
// list of a drop-down. The open list holds the keyboard: keys typed while the
// program is busy reach it only after it has closed, and then belong to the
// control that has the focus, as they would had the list not held them.
class TDropDownKeys : public QObject {
public:
    // The combo box is the QObject parent, so it deletes the filter along with itself and the
    // creator keeps no pointer. The filter sits on both the combo box and its list view, because
    // an open list receives the keys in place of the combo box.
    TDropDownKeys(TklPage_DSF* Page, QComboBox* Combo, std::function<void()> Chosen)
        : QObject(Combo), F(Page), C(Combo), OnChosen(std::move(Chosen))
    {
        Combo->installEventFilter(this);
        Combo->view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(Event);
        const bool inList = Watched == C->view();
        // A key that reaches the list after it has closed is sent on as a copy to the widget with
        // the focus, and the original is consumed. The test against the view keeps the copy from
        // going back to the list, which would enter this filter again.
        if (inList && !C->view()->isVisible()) {
            QWidget* focused = C->window()->focusWidget();
            if (focused && focused != C->view()) {
                QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
                QCoreApplication::sendEvent(focused, &copy);
            }
            return true;
        }
        const int key = k->key();
        // Return and Enter leave the editor only when the grid is set to move on Return; otherwise
        // they pass through and the combo box handles them as usual. Tab and Backtab leave it in
        // either case.
        const bool dialogKey = key == Qt::Key_Tab || key == Qt::Key_Backtab
                               || ((key == Qt::Key_Return || key == Qt::Key_Enter) && F->SG_DSF->MoveOnReturn());
        // Left and Right count only when they arrive at the combo box itself. While they go to the
        // list they are left to the list.
        const bool arrow = !inList && (key == Qt::Key_Left || key == Qt::Key_Right);
        if (!dialogKey && !arrow)
            return false;
        if (inList) {
            // The list closes on the entry it shows, as a choice of the user.
            const int row = C->view()->currentIndex().row();
            C->hidePopup();
            // The highlighted entry must be stored before the focus moves on, since OnChosen
            // writes into the grid's current row. With item 1 set and item 3 highlighted, Tab sets
            // the index to 3, writes that text to the cell and then moves. If the highlight equals
            // the current item nothing is written, so the definition is not marked as modified.
            if (row >= 0 && row != C->currentIndex()) {
                SetDropDown(C, row);
                OnChosen();
            }
        }
        if (arrow) {
            if (!F->SG_DSF->Enabled())
                return false;
            F->SG_DSF->setFocus();
            key == Qt::Key_Left ? F->SG_DSF->MovePrev() : F->SG_DSF->MoveNext();
            return true;
        }
        // Backtab is turned into Tab with Shift, the only form of it that DSFDropDownDialogKey
        // accepts. Shift then selects the move to the previous cell.
        F->DSFDropDownDialogKey(C, key == Qt::Key_Backtab ? Qt::Key_Tab : key,
                                key == Qt::Key_Backtab ? k->modifiers() | Qt::ShiftModifier : k->modifiers());
        return true;
    }

private:
    TklPage_DSF* F;
    QComboBox* C;
    std::function<void()> OnChosen;
};

} // namespace

// ---------------------------------------------------------------------------
// Set-up and the page protocol
// ---------------------------------------------------------------------------
void TklPage_DSF::SetupFilterGrid()
{
    TklGrid* g = SG_DSF;
    SetupTabGrid(g, colFiller, Rows, 94, gkNumber, 40);
    // Row 1 has no row before it to be joined to, so its And/Or cell cannot be selected or edited.
    // This is why the drop-down is assigned cell by cell from row 2 and not to the whole column,
    // and why other methods step to colTaskFld when they land on row 1.
    g->setCellCanSelect(colAndOr, 1, false);
    g->setCellReadOnly(colAndOr, 1, true);
    g->setCellColor(colAndOr, 1, clBtnFace);
    for (int r = 2; r <= Rows; ++r) {
        g->setCellEditorControl(colAndOr, r, DDL_DSF_AndFlag);
        g->setCellEditor(colAndOr, r, ceDDL);
    }
    g->setHeaderCellFontColor(colAndOr, clMaroon);
    g->setColMinWidths(colAndOr, g->CalcColMinWidths(colAndOr, true, false));
    SetupTaskFldColumn(g, colTaskFld, BBtn_DSF_TaskFld_Browse);
    g->setColMaxLength(colDesc, 255);
    // The drop-downs fit inside a cell.
    for (QComboBox* c : {DDL_DSF_AndFlag, DDL_DSF_FilterOperator})
        c->setFixedHeight(g->DefaultRowHeight() - 6);
    g->setColEditorControl(colOperator, DDL_DSF_FilterOperator);
    g->setColEditor(colOperator, ceDDL);
    g->setHeaderCellFontColor(colOperator, clMaroon);
    g->setColEditorControl(colValue, BBtn_DSF_TaskFldValue_Browse);
    g->setColEditor(colValue, ceBBtn);
    for (int c : {colDesc, colOperator, colValue})
        g->setColMinWidths(c, g->CalcColMinWidths(c, true, false));

    WatchPageSize();
    g->OnSelectCell = [this](TklGrid*, int C, int R) { SG_DSFSelectCell(C, R); };
    g->OnCellChange = [this](TklGrid*, int C, int R, const QString& T) { SG_DSFCellChange(C, R, T); };
    g->OnUserColWidthChanged = [this](TklGrid*, int) { SG_DSFUserColWidthChanged(); };
    g->OnFilterChar = [this](TklGrid*, int C, int R, QChar& K, QRect Rect, bool& A, const QString& B) {
        SG_DSFFilterChar(C, R, K, Rect, A, B);
    };
    HideBalloonOnLeaving(g);
    // QComboBox::activated is sent for a choice by the user and not for setCurrentIndex, so
    // showing a cell's item in the editor does not run the change handlers. Choices made by keys
    // from the open list come through the TDropDownKeys callbacks below.
    connect(DDL_DSF_AndFlag, &QComboBox::activated, this, [this] { DDL_DSF_AndFlagChange(); });
    connect(DDL_DSF_FilterOperator, &QComboBox::activated, this, [this] { DDL_DSF_FilterOperatorChange(); });
    new TDropDownKeys(this, DDL_DSF_AndFlag, [this] { DDL_DSF_AndFlagChange(); });
    new TDropDownKeys(this, DDL_DSF_FilterOperator, [this] { DDL_DSF_FilterOperatorChange(); });
    const auto click = [this](QAbstractButton* Button, void (TklPage_DSF::*Handler)()) {
        connect(Button, &QAbstractButton::clicked, this, [this, Handler] { (this->*Handler)(); });
    };
    click(SBtn_DSF_Enable, &TklPage_DSF::SBtn_DSF_EnableClick);
    click(BBtn_DSF_Insert, &TklPage_DSF::BBtn_DSF_InsertClick);
    click(BBtn_DSF_Delete, &TklPage_DSF::BBtn_DSF_DeleteClick);
    click(BBtn_DSF_MoveUp, &TklPage_DSF::BBtn_DSF_MoveUpClick);
    click(BBtn_DSF_MoveDown, &TklPage_DSF::BBtn_DSF_MoveDownClick);
    click(BBtn_DSF_Refresh, &TklPage_DSF::BBtn_DSF_RefreshClick);
    click(BBtn_DSF_Clear, &TklPage_DSF::BBtn_DSF_ClearClick);
    click(BBtn_DSF_TaskFld_Browse, &TklPage_DSF::BBtn_DSF_TaskFld_BrowseClick);
    click(BBtn_DSF_TaskFldValue_Browse, &TklPage_DSF::BBtn_DSF_TaskFldValue_BrowseClick);
    click(SBtn_DSF_AutoSize, &TklPage_DSF::SBtn_DSF_AutoSizeClick);
    click(BBtn_DSF_UpdateTaskFldDesc, &TklPage_DSF::BBtn_DSF_UpdateTaskFldDescClick);
    click(BBtn_DSF_Preview, &TklPage_DSF::BBtn_DSF_PreviewClick);
}

// Falls back to 1 when there is no grid or no current row, so callers can use the result as a row
// number without testing it.
int TklPage_DSF::CurrentDSFRow() const
{
    return SG_DSF && SG_DSF->Row() >= 1 ? SG_DSF->Row() : 1;
}

void TklPage_DSF::ClearPageDSF()
{
    // While blnPageLoading is set, the cell and selection handlers return early. Without it a
    // change reported during the clearing could mark the definition as modified.
    blnPageLoading = true;
    SG_DSF->ClearCells();
    SBtn_DSF_Enable->setChecked(false);
    blnPageLoading = false;
}

void TklPage_DSF::EnablePageDSF(bool Enabled)
{
    // LoadPageDSF, RefreshPageDSF and StorePageDSF all do nothing while this is false. It has to
    // be cleared before ClearPageDSF empties the grid: StorePageDSF then cannot replace the
    // definition's filter with the emptied page.
    blnPageEnabled = Enabled;
    TklTD* td = F->ActiveTDef();
    const bool filterOn = td && td->DSF()->Enabled();
    if (Enabled) {
        EnableFilterControls(filterOn);
    } else {
        ClearPageDSF();
        F->SetStatusIcon(Img_DSF_T, QString(), false);
        EnableFilterControls(false);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{SBtn_DSF_Enable, Lbl_DSF_Note1, Lbl_DSF_Note2})
        w->setEnabled(Enabled);
    SetCaptionPanelEnabled(Pnl_DSF_T, Enabled);
    for (QWidget* w : FilterOnButtons())
        w->setEnabled(filterOn);
}

void TklPage_DSF::EnableFilterControls(bool Enabled)
{
    SG_DSF->setEnabled(Enabled);
    for (QWidget* w : std::initializer_list<QWidget*>{DDL_DSF_AndFlag, DDL_DSF_FilterOperator, BBtn_DSF_TaskFld_Browse,
                                                      BBtn_DSF_TaskFldValue_Browse, BBtn_DSF_Insert, BBtn_DSF_Delete,
                                                      BBtn_DSF_Refresh, BBtn_DSF_Clear, BBtn_DSF_MoveDown})
        w->setEnabled(Enabled);
    // Move Up starts disabled because it depends on the current row; RefreshPageDSF turns it on
    // for rows after the first.
    BBtn_DSF_MoveUp->setEnabled(false);
    // The colours are taken from the application's palette on each call, not from the combo box's
    // own, so switching on and off repeatedly gives the same result.
    for (QComboBox* c : {DDL_DSF_AndFlag, DDL_DSF_FilterOperator}) {
        QPalette pal = c->palette();
        pal.setColor(QPalette::Text, QApplication::palette().color(Enabled ? QPalette::Active : QPalette::Disabled,
                                                                   QPalette::Text));
        pal.setColor(QPalette::Base, QApplication::palette().color(Enabled ? QPalette::Base : QPalette::Button));
        c->setPalette(pal);
    }
}

void TklPage_DSF::LoadPageDSF()
{
    QToolButton* autoSize = SBtn_DSF_AutoSize;
    // Set before the early return, so the switch shows the user's setting even when there is no
    // definition to load.
    autoSize->setChecked(objUP && objUP->AutoSizeDSF());
    TklTD* td = F->ActiveTDef();
    if (!blnPageEnabled || !td)
        return;
    blnPageLoading = true;
    // The guard lowers the flag on leaving the method, so the focus change at the end still
    // happens under it and the grid's handlers stay quiet during the whole load.
    const auto done = qScopeGuard([this] { blnPageLoading = false; });
    const TklDSF* f = td->DSF();
    SBtn_DSF_Enable->setChecked(f->Enabled());
    EnableFilterControls(f->Enabled());
    for (QWidget* w : FilterOnButtons())
        w->setEnabled(SG_DSF->Enabled());
    SG_DSF->MoveToCell(colTaskFld, 1);
    SG_DSF->ClearCells();
    // The grid has a fixed number of rows, so rows of the filter beyond that number are not shown.
    // Row 1 is filled without And/Or.
    for (int i = 1; i <= std::min(f->Count(), Rows); ++i) {
        const TklDSFx* row = f->getItems(i);
        if (i >= 2)
            Put(SG_DSF, colAndOr, i, row->AndFlag() ? TCellCopy{AndText(), itemAnd} : TCellCopy{OrText(), itemOr});
        SG_DSF->setCells(colTaskFld, i, row->getTaskFld());
        SG_DSF->setCells(colDesc, i, row->getTaskFldDesc());
        // The list's item 0 is "Please Select...", so an operator's item is its number plus one:
        // operator 0 is item 1. StorePageDSF subtracts the one again.
        Put(SG_DSF, colOperator, i, {TklDSF::FilterOperatorToUIT(row->FilterOperator()), row->FilterOperator() + 1});
        SG_DSF->setCells(colValue, i, row->TaskFldValue());
    }
    SG_DSF->AutoSizeGutter(true);
    if (autoSize->isChecked())
        SG_DSF->AutoSizeCols(true);
    if (SG_DSF->Enabled())
        SG_DSF->setFocus();
}

// Brings the page in line with the given row: header colour, move buttons and row marks. With the
// grid disabled it clears the status icon and compacts the rows instead, so switching the filter
// off drops incomplete rows. On return blnPageLoading is false whatever it was before, so a caller
// that needs the flag raised must set it again.
void TklPage_DSF::RefreshPageDSF(int Row)
{
    F->HideBalloon();
    if (!blnPageEnabled)
        return;
    blnPageLoading = true;
    const auto done = qScopeGuard([this] { blnPageLoading = false; });
    // "Please Select..." is a prompt and not a value. It is replaced by an empty text with item
    // -1, because the later tests for a complete row look only for empty cells.
    for (int r = 1; r <= Rows; ++r)
        for (int c : {colAndOr, colOperator})
            if (SG_DSF->getCells(c, r) == PleaseSelect())
                Put(SG_DSF, c, r, {});
    if (SG_DSF->Enabled()) {
        Row = std::clamp(Row, 1, Rows);
        SG_DSF->setHeaderCellFontColor(colValue,
                                       ValueHeaderColor(TklDSF::UITToFilterOperator(SG_DSF->getCells(colOperator, Row))));
        BBtn_DSF_MoveUp->setEnabled(Row != 1);
        BBtn_DSF_MoveDown->setEnabled(Row != Rows);
        blnPageLoading = false;
        MarkFilterRowErrors();
    } else {
        F->SetStatusIcon(Img_DSF_T, QString(), false);
        BBtn_DSF_MoveUp->setEnabled(false);
        BBtn_DSF_MoveDown->setEnabled(false);
        // Runs with blnPageLoading still raised. Otherwise the move to row 1 inside
        // CompactFilterRows could call SG_DSFSelectCell, which would call this method again.
        CompactFilterRows();
    }
}

// Checks the rows in three passes: each row alone, then pairs joined by And on one column, then
// repeated rows. The Check functions return true for a failure. A marked row is left out of the
// later passes, so it keeps the message of the first check it failed.
void TklPage_DSF::MarkFilterRowErrors()
{
    if (!objDV)
        return;
    const TDataSource s = DataSource();
    objDV->ShortMsg.clear();
    const bool undefined = objDV->CheckDSFDefined(SBtn_DSF_Enable->isChecked(),
                                                  SG_DSF->IsEmpty() ? 0 : 1);
    F->SetStatusIcon(Img_DSF_T, objDV->ShortMsg, undefined);

    struct TRow {
        QString Letters, AndOr, Desc, Op, Value, RawValue;
        bool Marked = false;
    };
    // Index 0 is unused, so that the array is indexed by grid row number.
    std::array<TRow, Rows + 1> rows;
    const auto label = [](int Id, int I) { return Format(getUIT(Id), {I}); };
    // The hint comes from objDV->ShortMsg, which the checks share. mark must therefore directly
    // follow the check that failed, before another check runs.
    const auto mark = [&](int I) {
        rows[size_t(I)].Marked = true;
        SG_DSF->setGutterImageHint(I, objDV->ShortMsg);
        SG_DSF->setGutterImageVisible(I, true);
    };
    const auto validLetters = [&](int I) {
        return !objDV->CheckReqTaskFld(s.FileLabel, s.Path, label(1607, I), rows[size_t(I)].Letters);
    };
    for (int i = 1; i <= Rows; ++i) {
        SG_DSF->setGutterImageVisible(i, false);
        TRow& r = rows[size_t(i)];
        r.Letters = Letters(SG_DSF, colTaskFld, i);
        // Row 1 has no And/Or cell to read. Once it has a Task Field it is passed on as joined
        // with And, so that the check for a fully defined row can treat it like the others.
        r.AndOr = i == 1 ? (r.Letters.isEmpty() ? QString() : AndText()) : Letters(SG_DSF, colAndOr, i);
        r.Desc = Trim(SG_DSF->getCells(colDesc, i));
        r.Op = Trim(SG_DSF->getCells(colOperator, i));
        // The value is kept in two forms. The first two passes use the trimmed one, while the
        // search for repeated rows compares the text as it was entered, blanks included.
        r.RawValue = SG_DSF->getCells(colValue, i);
        r.Value = Trim(r.RawValue);
        // The order of these tests decides which message the user sees: the || stops at the first
        // failure, and ShortMsg then belongs to that check. Letters are tested only when present,
        // so a wholly empty row is not faulted by this first test.
        if ((!r.Letters.isEmpty() && !validLetters(i))
            || objDV->CheckDSFRowDefined(r.AndOr, label(1607, i), r.Letters, r.Desc, r.Op, r.Value)
            || objDV->CheckDSFValue(TklDSF::UITToFilterOperator(r.Op), label(1610, i), r.Value))
            mark(i);
    }
    // Rows joined by And on the same column whose criteria cannot both hold.
    for (int i = 1; i < Rows; ++i) {
        // Letters that fail the check were marked in the first pass if they were not empty. For an
        // unmarked row this test therefore matters when the letters are empty.
        if (rows[size_t(i)].Marked || !validLetters(i))
            continue;
        const TRow& a = rows[size_t(i)];
        for (int j = i + 1; j <= Rows; ++j) {
            const TRow& b = rows[size_t(j)];
            if (b.Marked || b.AndOr.compare(QStringLiteral("AND"), Qt::CaseInsensitive) != 0 || b.Letters != a.Letters)
                continue;
            // The value decides which check applies. If row 1 is column A equals 5 and row 2 is
            // And, column A equals 7, the values differ and CheckDSFValuesExclusive compares them;
            // with 5 in both rows the operators are compared instead. A failure marks the later
            // row, here row 2, and leaves the earlier one unmarked.
            const bool sameValue = b.Value.compare(a.Value, Qt::CaseInsensitive) == 0;
            const bool failed =
                sameValue ? objDV->CheckDSFOperatorsExclusive(label(1611, j), b.Letters, b.Op, b.Value, label(1611, i),
                                                              a.Letters, a.Op, a.Value)
                          : objDV->CheckDSFValuesExclusive(label(1611, j), b.Letters, b.Op, b.Value, label(1611, i),
                                                           a.Letters, a.Op, a.Value);
            if (failed)
                mark(j);
        }
    }
    // Rows that repeat an earlier row, whatever joins them.
    for (int j = 1; j < Rows; ++j) {
        if (rows[size_t(j)].Marked || !validLetters(j))
            continue;
        const TRow& a = rows[size_t(j)];
        for (int k = j + 1; k <= Rows; ++k) {
            const TRow& b = rows[size_t(k)];
            if (!b.Marked
                && objDV->CheckDSFRowsSame(label(1611, k), b.Letters, b.Op, b.RawValue, label(1611, j), a.Letters, a.Op,
                                           a.RawValue))
                mark(k);
        }
    }
}

// Decides which rows are stored and which survive compacting. Description and value are not
// required, since an operator such as Is Blank takes no value.
bool TklPage_DSF::FilterRowComplete(int ARow) const
{
    return !SG_DSF->getCells(colTaskFld, ARow).isEmpty() && !SG_DSF->getCells(colOperator, ARow).isEmpty()
           && (ARow == 1 || !SG_DSF->getCells(colAndOr, ARow).isEmpty());
}

// Rebuilds the filter from the grid: it settles an open drop-down, deletes the rows the filter
// holds and adds each complete grid row. Incomplete rows are left out, so with rows 1 and 3
// complete the filter gets two rows.
void TklPage_DSF::StorePageDSF()
{
    TklTD* td = F->ActiveTDef();
    if (!blnPageEnabled || !td || !objTDs || objTDs->ActiveTD() < 1)
        return;
    // An open drop-down of the current cell counts as chosen.
    const int col = SG_DSF->Col(), row = SG_DSF->Row();
    // Acts only if the editor is visible in the current cell of its own column. A combo box
    // without a chosen item has an empty text, so a row that has a Task Field then gets the
    // default passed in.
    const auto commit = [&](QComboBox* Combo, int Col, const QString& Default, int DefaultItem) {
        if (col != Col || row < 1 || row > Rows || !Combo->isVisible())
            return;
        if (Combo->currentIndex() == 0)
            Put(SG_DSF, Col, row, {});
        if (!SG_DSF->getCells(colTaskFld, row).isEmpty())
            Put(SG_DSF, Col, row, {Combo->currentText(), Combo->currentIndex()});
        if (SG_DSF->getCells(Col, row).isEmpty() && !SG_DSF->getCells(colTaskFld, row).isEmpty())
            Put(SG_DSF, Col, row, {Default, DefaultItem});
    };
    if (row >= 2)
        commit(DDL_DSF_AndFlag, colAndOr, AndText(), itemAnd);
    commit(DDL_DSF_FilterOperator, colOperator, TklDSF::FilterOperatorToUIT(FilterOp::Equals), itemEquals);

    TklDSF* f = td->DSF();
    // Deletes from the last row to the first, so the numbers of the rows still to be deleted do
    // not change.
    for (int n = f->Count(); n >= 1; --n)
        f->Delete(n);
    f->setEnabled(SBtn_DSF_Enable->isChecked());
    for (int i = 1; i <= Rows; ++i) {
        if (!FilterRowComplete(i)) {
            // A row that is not stored also loses its item indexes, and for the current row the
            // two editors are reset too, so that neither keeps a choice the filter does not hold.
            SG_DSF->setCellDDLItemIndex(colAndOr, i, -1);
            SG_DSF->setCellDDLItemIndex(colOperator, i, -1);
            if (i == row) {
                SetDropDown(DDL_DSF_AndFlag, -1);
                SetDropDown(DDL_DSF_FilterOperator, -1);
            }
            continue;
        }
        TklDSFx* x = f->getItems(f->Add());
        x->setAndFlag(i > 1 && SG_DSF->getCellDDLItemIndex(colAndOr, i) == itemAnd);
        x->setTaskFld(Trim(SG_DSF->getCells(colTaskFld, i)));
        x->setTaskFldDesc(Trim(SG_DSF->getCells(colDesc, i)));
        const int item = SG_DSF->getCellDDLItemIndex(colOperator, i);
        // Item 1 becomes operator 0, and so on up to FilterOp::Max. An index outside the list,
        // such as -1 for no item or 0 for the prompt, is stored as Equals.
        x->setFilterOperator(item >= 1 && item <= FilterOp::Max + 1 ? item - 1 : FilterOp::Equals);
        // The data file cannot keep blanks at the ends of a value: such a
        // value is kept trimmed rather than lost.
        const QString value = SG_DSF->getCells(colValue, i);
        if (x->setTaskFldValue(value))
            x->setTaskFldValue(Trim(value));
    }
}

// The common end of an edit to the filter's rows: the preview is reset, the page is checked again
// for the given row, and the definition is marked as modified.
void TklPage_DSF::FilterChanged(int Row)
{
    if (objTDs)
        objTDs->ResetPreviewDSF();
    RefreshPageDSF(Row);
    F->MarkModified();
}

void TklPage_DSF::BeforeRun()
{
    // Compacting comes first so that the marks and the row numbers in their messages fit the final
    // layout. The current row is read afterwards because compacting moves the cursor to row 1.
    CompactFilterRows();
    RefreshPageDSF(CurrentDSFRow());
}

void TklPage_DSF::CompactFilterRows()
{
    SG_DSF->MoveToCell(colTaskFld, 1);
    // The rows are copied out before the grid is cleared. Each array has colFiller + 1 elements,
    // so that a column number is its index and element 0 stays unused.
    std::vector<std::array<TCellCopy, 7>> kept;
    for (int r = 1; r <= Rows; ++r) {
        if (!FilterRowComplete(r))
            continue;
        std::array<TCellCopy, 7> cells;
        for (int c = 1; c <= colFiller; ++c)
            cells[size_t(c)] = CopyOf(SG_DSF, c, r);
        kept.push_back(cells);
    }
    SG_DSF->ClearCells();
    // Complete rows close up in their old order. If the first complete row was row 3, it becomes
    // row 1 and its And/Or is dropped, since row 1 has none.
    for (int r = 1; r <= int(kept.size()); ++r)
        for (int c = r == 1 ? colTaskFld : colAndOr; c <= colFiller; ++c)
            Put(SG_DSF, c, r, kept[size_t(r - 1)][size_t(c)]);
}

// ---------------------------------------------------------------------------
// Row commands
// ---------------------------------------------------------------------------
namespace {

void CopyRow(TklGrid* Grid, int From, int To, int FirstCol)
{
    for (int c = FirstCol; c <= colFiller; ++c)
        Put(Grid, c, To, CopyOf(Grid, c, From));
}

// A row with a Task Field but without And/Or is joined with And.
void JoinWithAnd(TklGrid* Grid, int Row)
{
    // The range test lets callers pass a neighbouring row without checking it: inserting at the
    // last row asks for Rows + 1, which is ignored, and so is row 1.
    if (Row >= 2 && Row <= Rows && !Grid->getCells(colTaskFld, Row).isEmpty() && Grid->getCells(colAndOr, Row).isEmpty())
        Put(Grid, colAndOr, Row, {AndText(), itemAnd});
}

} // namespace

void TklPage_DSF::BBtn_DSF_InsertClick()
{
    if (SG_DSF->Enabled())
        SG_DSF->setFocus();
    bool lastUsed = false;
    for (int c = 1; c <= colFiller; ++c)
        lastUsed = lastUsed || !SG_DSF->getCells(c, Rows).isEmpty();
    // Inserting pushes the last row out of the grid, so the user is asked first, but only if that
    // row holds something. Any answer except Yes leaves the grid as it was.
    if (lastUsed
        && DFFormat::AskYesNo(QStringLiteral("MF015"), {getUIT(2291), QString(), getUIT(2292), QString(), getUIT(2293)}, 2081,
                    2082)
               != mrYes)
        return;
    const int row = CurrentDSFRow();
    // Works upward from the bottom, so each row is copied before it is overwritten. Inserting at
    // row 2 ends with row 2 copied to row 3, after which row 2 is cleared.
    for (int r = Rows; r > row; --r)
        CopyRow(SG_DSF, r - 1, r, colAndOr);
    SG_DSF->ClearRow(row);
    // A row pushed down from row 1 arrives without And/Or and needs one in row 2.
    JoinWithAnd(SG_DSF, row + 1);
    if (SG_DSF->Enabled())
        SG_DSF->MoveToCell(row == 1 && SG_DSF->Col() == colAndOr ? colTaskFld : SG_DSF->Col(), row);
    FilterChanged(CurrentDSFRow());
}

void TklPage_DSF::BBtn_DSF_DeleteClick()
{
    const int row = CurrentDSFRow();
    if (SG_DSF->Enabled()) {
        SG_DSF->setFocus();
        SG_DSF->MoveToCell(SG_DSF->Col(), row);
    }
    // Works downward, each row taking the content of the next. Row 2's And/Or is not copied into
    // row 1. For the last row the loop does not run and the row is just cleared.
    for (int r = row; r < Rows; ++r)
        CopyRow(SG_DSF, r + 1, r, r == 1 ? colTaskFld : colAndOr);
    SG_DSF->ClearRow(Rows);
    FilterChanged(CurrentDSFRow());
}

namespace {

// Swaps rows A and A + 1 of the filter grid; And/Or follows the rows except
// that row 1 never has one.
void SwapRows(TklGrid* Grid, int A, QComboBox* AndOrDDL, QComboBox* OperatorDDL)
{
    const int B = A + 1;
    // The cursor has not moved yet, but the content under it has changed. A visible editor must
    // therefore be set to the new item of the current cell, or it would go on showing the old one.
    const int current = Grid->Row();
    for (int c = colTaskFld; c <= colFiller; ++c) {
        const TCellCopy a = CopyOf(Grid, c, A);
        Put(Grid, c, A, CopyOf(Grid, c, B));
        Put(Grid, c, B, a);
    }
    if (OperatorDDL->isVisible())
        SetDropDown(OperatorDDL, Grid->getCellDDLItemIndex(colOperator, current));
    // Between rows 1 and 2 there is only one And/Or, so nothing can be swapped. Row 2 is joined
    // with And if it now has a Task Field; otherwise it gets the prompt, which RefreshPageDSF
    // later turns into an empty cell.
    if (A == 1) {
        Put(Grid, colAndOr, 1, {});
        Put(Grid, colAndOr, 2,
            Grid->getCells(colTaskFld, 2).isEmpty() ? TCellCopy{PleaseSelect(), 0} : TCellCopy{AndText(), itemAnd});
    } else {
        const TCellCopy a = CopyOf(Grid, colAndOr, A);
        Put(Grid, colAndOr, A, CopyOf(Grid, colAndOr, B));
        Put(Grid, colAndOr, B, a);
        if (AndOrDDL->isVisible())
            SetDropDown(AndOrDDL, Grid->getCellDDLItemIndex(colAndOr, current));
    }
}

} // namespace

void TklPage_DSF::BBtn_DSF_MoveUpClick()
{
    const int row = CurrentDSFRow();
    if (row <= 1)
        return;
    SwapRows(SG_DSF, row - 1, DDL_DSF_AndFlag, DDL_DSF_FilterOperator);
    if (SG_DSF->Enabled()) {
        SG_DSF->setFocus();
        // The cursor follows the moved row. On reaching row 1 from the And/Or column it goes to
        // the Task Field instead, because that And/Or cell cannot be selected.
        const int col = row - 1 == 1 && SG_DSF->Col() == colAndOr ? colTaskFld : SG_DSF->Col();
        SG_DSF->MoveToCell(col, row - 1);
        if (CurrentDSFRow() == 1)
            JoinWithAnd(SG_DSF, 2);
        RefreshPageDSF(CurrentDSFRow());
    }
    if (objTDs)
        objTDs->ResetPreviewDSF();
    F->MarkModified();
}

void TklPage_DSF::BBtn_DSF_MoveDownClick()
{
    const int row = CurrentDSFRow();
    if (row >= Rows)
        return;
    SwapRows(SG_DSF, row, DDL_DSF_AndFlag, DDL_DSF_FilterOperator);
    if (SG_DSF->Enabled()) {
        SG_DSF->setFocus();
        SG_DSF->MoveToCell(SG_DSF->Col(), row + 1);
        RefreshPageDSF(CurrentDSFRow());
    }
    if (objTDs)
        objTDs->ResetPreviewDSF();
    F->MarkModified();
}

void TklPage_DSF::BBtn_DSF_RefreshClick()
{
    if (SG_DSF->Enabled())
        SG_DSF->setFocus();
    // Drops incomplete rows and closes the gaps before the rows are checked: complete rows 1 and 4
    // become rows 1 and 2.
    CompactFilterRows();
    FilterChanged(CurrentDSFRow());
}

void TklPage_DSF::BBtn_DSF_ClearClick()
{
    if (!SG_DSF->IsEmpty()
        && DFFormat::AskYesNo(QStringLiteral("MF016"), {getUIT(2294), QString(), getUIT(2295)}, 2083, 2084) != mrYes)
        return;
    if (SG_DSF->Enabled()) {
        SG_DSF->setFocus();
        SG_DSF->MoveToCell(colTaskFld, 1);
    }
    SG_DSF->ClearCells();
    FilterChanged(CurrentDSFRow());
}

// ---------------------------------------------------------------------------
// Browse commands
// ---------------------------------------------------------------------------
void TklPage_DSF::BBtn_DSF_TaskFld_BrowseClick()
{
    TklTD* td = F->ActiveTDef();
    const int row = CurrentDSFRow();
    if (!td || TaskFldGuardsFail())
        return;
    TklBrowseFldCall call;
    call.Caption = getUIT(257);
    call.AnchorType = 2;
    call.FieldLabel = Format(getUIT(1607), {row});
    call.Current = Letters(SG_DSF, colTaskFld, row);
    call.Anchor = CellBrowseAnchor(SG_DSF, BBtn_DSF_TaskFld_Browse);
    call.ReadList = [this] { return ReadTaskFlds(); };
    TklBrowseFldChoice choice;
    if (BrowseTaskField(call, choice)) {
        SG_DSF->setCells(colTaskFld, row, choice.TaskFld);
        if (choice.ImportTaskFldDesc)
            SG_DSF->setCells(colDesc, row, LineFeedsToSpaces(choice.TaskFldDesc));
        // A chosen Task Field brings And and Equals with it where those cells are empty, so the
        // row is complete at once. Choices already made in the row are kept.
        JoinWithAnd(SG_DSF, row);
        if (SG_DSF->getCells(colOperator, row).isEmpty())
            Put(SG_DSF, colOperator, row, {TklDSF::FilterOperatorToUIT(FilterOp::Equals), itemEquals});
        FilterChanged(row);
    }
    if (SG_DSF->Enabled())
        SG_DSF->setFocus();
}

void TklPage_DSF::BBtn_DSF_TaskFldValue_BrowseClick()
{
    TklTD* td = F->ActiveTDef();
    if (!td || !objDV)
        return;
    const TDataSource s = DataSource();
    const int row = CurrentDSFRow();
    const QString label = Format(getUIT(1607), {row});
    const QString letters = Letters(SG_DSF, colTaskFld, row);
    // The checks run from left to right and stop at the first failure, so the later ones are not
    // tried and the browse window does not open.
    if ((objXL && objXL->XLMissing()) || objDV->CheckDPFEDlg(s.FileLabel, s.Path)
        || objDV->CheckFileExistsDlg(s.FileLabel, s.Path) || objDV->CheckWSDlg(s.WSLabel, s.WSName)
        || objDV->CheckTHRDlg(s.FileLabel, s.Path, s.THRLabel, s.THR)
        || objDV->CheckReqTaskFldDlg(s.FileLabel, s.Path, label, letters)
        || (objOCP && objOCP->OCPMissing(s.FileLabel, s.Path)))
        return;
    // Looks for the value list already kept for this column and adds one if there is none; 0
    // stands for not found. With two lists and no match, the count becomes 3 and list is 3. Only
    // the stored letters are converted to upper case, so the comparison relies on the cell's
    // letters being upper case too.
    int list = 0;
    for (int i = 1; i <= td->VL_Count() && !list; ++i)
        if (td->getVL_TaskFld(i).toUpper() == letters)
            list = i;
    if (!list) {
        td->setVL_Count(td->VL_Count() + 1);
        list = td->VL_Count();
        td->setVL_TaskFld(list, letters);
    }
    TklBrowseValCall call;
    call.VLIndex = list;
    call.Letters = letters;
    call.Current = Trim(SG_DSF->getCells(colValue, row)).toUpper();
    call.Anchor = CellBrowseAnchor(SG_DSF, BBtn_DSF_TaskFldValue_Browse);
    // Runs when the browse window asks for the values, so it fetches the active definition afresh
    // and returns false if that or objProcess is gone. The main window is disabled during the
    // extraction, and the guard enables it again on return, before the TklBusy object is
    // destroyed.
    call.ReadList = [this, s, letters, list] {
        TklTD* td = F->ActiveTDef();
        if (!objProcess || !td)
            return false;
        TklBusy busy(F);
        F->setEnabled(false);
        const auto enable = qScopeGuard([this] { F->setEnabled(true); });
        return objProcess->ExtractTaskFldValues(*td, s.FileLabel, s.Path, s.Password, s.WSLabel, s.WSName, letters, list,
                                                s.THRLabel, s.THR);
    };
    QString chosen;
    if (BrowseTaskFieldValue(call, chosen)) {
        SG_DSF->setCells(colValue, row, chosen);
        FilterChanged(row);
    }
    if (SG_DSF->Enabled())
        SG_DSF->setFocus();
}

void TklPage_DSF::BBtn_DSF_UpdateTaskFldDescClick()
{
    F->HideBalloon();
    if (F->PC_Main->isEnabled())
        F->PC_Main->setFocus();
    if (!blnPageLoading)
        UpdateTaskFldDescs(SG_DSF, colTaskFld, colDesc,
                           {QStringLiteral("MF020"), QStringLiteral("MF021"), QStringLiteral("MF022")}, {2089, 2090});
}

void TklPage_DSF::BBtn_DSF_PreviewClick()
{
    F->HideBalloon();
    if (F->PC_Main->isEnabled())
        F->PC_Main->setFocus();
    if (!blnPageLoading)
        F->ProcessDSFPreview();
}

// ---------------------------------------------------------------------------
// Grid, switch and drop-down handlers
// ---------------------------------------------------------------------------
void TklPage_DSF::SBtn_DSF_EnableClick()
{
    F->HideBalloon();
    if (blnPageLoading)
        return;
    // Must come before RefreshPageDSF, which looks at whether the grid is enabled: it either
    // checks the rows or, with the filter switched off, compacts them.
    EnableFilterControls(SBtn_DSF_Enable->isChecked());
    // A disabled grid cannot hold the focus, so the tab control takes it.
    if (SG_DSF->Enabled())
        SG_DSF->setFocus();
    else if (F->PC_Main->isEnabled())
        F->PC_Main->setFocus();
    for (QWidget* w : FilterOnButtons())
        w->setEnabled(SG_DSF->Enabled());
    RefreshPageDSF(CurrentDSFRow());
    F->MarkModified();
}

void TklPage_DSF::SBtn_DSF_AutoSizeClick()
{
    F->HideBalloon();
    SetGridAutoSize(SG_DSF, SBtn_DSF_AutoSize, &TklUP::setAutoSizeDSF, SBtn_DSF_AutoSize->isChecked());
}

void TklPage_DSF::SG_DSFSelectCell(int, int ARow)
{
    F->HideBalloon();
    if (blnPageLoading)
        return;
    // Uses the row being selected and not the current one, so that the header colour and the move
    // buttons fit the row the cursor is going to.
    RefreshPageDSF(ARow);
    if (SBtn_DSF_AutoSize->isChecked())
        SG_DSF->AutoSizeCols(true);
}

void TklPage_DSF::SG_DSFCellChange(int, int ARow, const QString&)
{
    F->HideBalloon();
    if (blnPageLoading)
        return;
    const int row = CurrentDSFRow();
    // Typing a Task Field completes the row just as browsing for one does: a column entered in an
    // empty row 3 also gets And and Equals. In row 1 only the operator is filled in.
    if (!SG_DSF->getCells(colTaskFld, row).isEmpty()) {
        JoinWithAnd(SG_DSF, row);
        if (SG_DSF->getCells(colOperator, row).isEmpty())
            Put(SG_DSF, colOperator, row, {TklDSF::FilterOperatorToUIT(FilterOp::Equals), itemEquals});
    }
    FilterChanged(ARow);
}

void TklPage_DSF::SG_DSFUserColWidthChanged()
{
    // A width set by hand turns auto-size off; otherwise selecting the next cell would size the
    // columns again and undo it.
    SetGridAutoSize(SG_DSF, SBtn_DSF_AutoSize, &TklUP::setAutoSizeDSF, false);
}

namespace {

// A drop-down's choice into the current cell of its column: item 0 ("Please
// Select...") empties the cell.
void DropDownChange(TklPage_DSF* Page, QComboBox* Combo, int Col)
{
    const int row = Page->CurrentDSFRow();
    const int item = Combo->currentIndex();
    // For item 0 the text is emptied but the index stays 0, so the row counts as incomplete until
    // a real item is chosen.
    Put(Page->SG_DSF, Col, row, {item == 0 ? QString() : Combo->currentText(), item});
    Page->FilterChanged(row);
}

} // namespace

void TklPage_DSF::DDL_DSF_AndFlagChange()
{
    F->HideBalloon();
    // Row 1 must not receive And/Or, so a choice made while it is current is ignored.
    if (!blnPageLoading && CurrentDSFRow() != 1)
        DropDownChange(this, DDL_DSF_AndFlag, colAndOr);
}

void TklPage_DSF::DDL_DSF_FilterOperatorChange()
{
    F->HideBalloon();
    if (!blnPageLoading)
        DropDownChange(this, DDL_DSF_FilterOperator, colOperator);
}

// Returns true if the key was meant for leaving a drop-down, even when the grid is disabled and no
// move takes place. False leaves the key to the caller, as for other controls or for Return when
// the grid does not move on it.
bool TklPage_DSF::DSFDropDownDialogKey(QWidget* Focused, int Key, Qt::KeyboardModifiers Modifiers)
{
    if (Focused != DDL_DSF_AndFlag && Focused != DDL_DSF_FilterOperator)
        return false;
    const bool enter = Key == Qt::Key_Return || Key == Qt::Key_Enter;
    if (Key != Qt::Key_Tab && !(enter && SG_DSF->MoveOnReturn()))
        return false;
    if (SG_DSF->Enabled()) {
        SG_DSF->setFocus();
        Modifiers.testFlag(Qt::ShiftModifier) ? SG_DSF->MovePrev() : SG_DSF->MoveNext();
    }
    return true;
}

void TklPage_DSF::SG_DSFFilterChar(int, int, QChar& Key, const QRect& CellRect, bool& Allowed, const QString& Buffer)
{
    FilterGridChar(SG_DSF, colTaskFld, colDesc, colValue, 1603, Key, CellRect, Allowed, Buffer);
}
