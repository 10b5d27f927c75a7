// The Data Source Map tab: which task worksheet column feeds each task field.
// SG_DSM shows one row per visible map row; the column letters are typed
// (letters only) or chosen from the header row of the task worksheet, and
// the descriptions can be filled from that header row at once.
#include "ui/F_Main_DSM.h"

#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "controls/klGrid.h"
#include "model/klDF.h"
#include "model/klDSM.h"
#include "model/klDV.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "ui/F_BrowseFld.h"
#include "ui/F_Main.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

using namespace klgrids;
using namespace klmain;

namespace {

// Columns of SG_DSM, counted from 1. GoToField relies on that when it uses 0 for "no such column".
constexpr int colTaskFld = 1;
constexpr int colDesc = 2;

} // namespace

// ---------------------------------------------------------------------------
// Make-up
// ---------------------------------------------------------------------------
TklPage_DSM::TklPage_DSM(TUF_Main* Form, QWidget* Parent)
    : TklGridPage(Form, Parent, QStringLiteral("TS_DSM"), 179, 19)
{
    Pnl_DSM_T = CaptionPanel(this, QStringLiteral("Pnl_DSM_T"));
    SG_DSM = Make<TklGrid>(this, QStringLiteral("SG_DSM"));
    Pnl_DSM_BBtn = Make<QWidget>(this, QStringLiteral("Pnl_DSM_BBtn"));
    SBtn_DSM_AutoSize = Toggle(Pnl_DSM_BBtn, QStringLiteral("SBtn_DSM_AutoSize"));
    BBtn_DSM_UpdateTaskFldDesc = Button(Pnl_DSM_BBtn, QStringLiteral("BBtn_DSM_UpdateTaskFldDesc"), 43);
    Pnl_DSM_Note = NotePanel(this, QStringLiteral("Pnl_DSM_Note"));
    Lbl_DSM_Note = Make<QLabel>(Pnl_DSM_Note, QStringLiteral("Lbl_DSM_Note"));
    Lbl_DSM_Note->move(0, 4);
    // A child of the page, not of the button panel, since it is shown in a cell of the grid;
    // SetupMapGrid ties it to the Task Field column.
    BBtn_DSM_TaskFld_Browse = Button(this, QStringLiteral("BBtn_DSM_TaskFld_Browse"), 7);
    BBtn_DSM_TaskFld_Browse->hide();
}

void TklPage_DSM::SetCaptions()
{
    Pnl_DSM_T->setText(Title(180));
    SBtn_DSM_AutoSize->setText(Pad(185));
    BBtn_DSM_UpdateTaskFldDesc->setText(Pad(186));
    Lbl_DSM_Note->setText(Pad(187));
    // The home cell, then the headers; the grid takes them when it is set up.
    SG_DSM->setProperty("HeaderCaptions", QStringList{Pad(181), Pad(182), Pad(183), QString()});
}

void TklPage_DSM::SetHints()
{
    BBtn_DSM_TaskFld_Browse->setToolTip(Hint({1827}));
    SBtn_DSM_AutoSize->setToolTip(Hint({1828}));
    BBtn_DSM_UpdateTaskFldDesc->setToolTip(Hint({1829, 1830}));
}

void TklPage_DSM::SetMetrics()
{
    FitEditHeights(this, EditH());
    for (QWidget* p : {Pnl_DSM_T, Pnl_DSM_Note})
        p->setFixedHeight(PanelH());
    // The grid gives its cell button the height of the cell.
    FixSmallButtons({BBtn_DSM_TaskFld_Browse});
    BBtn_DSM_TaskFld_Browse->setFixedWidth(Sc(30));
    BBtn_DSM_TaskFld_Browse->resize(Sc(30), BtnH());
    FixSize({SBtn_DSM_AutoSize}, Sc(80), ToggleH());
    FixSize({BBtn_DSM_UpdateTaskFldDesc}, Sc(190), BtnH());
    Pnl_DSM_BBtn->setFixedHeight(BtnH());
    FitLabels({Lbl_DSM_Note});
}

void TklPage_DSM::Arrange()
{
    SBtn_DSM_AutoSize->move(8, 0);
    BBtn_DSM_UpdateTaskFldDesc->move(Right(SBtn_DSM_AutoSize) + 8, 0);
}

void TklPage_DSM::Resize(bool)
{
    StackGrid(Pnl_DSM_T, SG_DSM, Pnl_DSM_Note, Pnl_DSM_BBtn);
}

// Row is a row of the map, not of the grid. Id 1543 leads to the Task Field column and 1544 to the
// description; other ids are ignored.
void TklPage_DSM::GoToField(int FldID, int Row)
{
    const int col = FldID == 1543 ? colTaskFld : FldID == 1544 ? colDesc : 0;
    if (!col || !SG_DSM->Enabled())
        return;
    // The grid shows only the visible map rows: the error's map row is found among them.
    int gridRow = 0;
    // The search ends at the first match because gridRow is then no longer 0. With FDSMRows {0, 1,
    // 4}, map row 4 is found at grid row 2, while map row 3 is hidden, leaves gridRow at 0 and
    // causes no jump.
    for (int k = 1; k <= SG_DSM->RowCount() && gridRow == 0; ++k)
        if (DSMMapRow(k) == Row)
            gridRow = k;
    if (gridRow >= 1 && gridRow <= SG_DSM->RowCount())
        SG_DSM->MoveToCell(col, gridRow);
}

// ---------------------------------------------------------------------------
// The map page
// ---------------------------------------------------------------------------
void TklPage_DSM::SetupMapGrid()
{
    TklGrid* g = SG_DSM;
    SetupTabGrid(g, 3, 1, 160, gkString, 140);
    SetupTaskFldColumn(g, colTaskFld, BBtn_DSM_TaskFld_Browse);
    g->setColMaxLength(colDesc, 255);
    g->setColMinWidths(colDesc, g->CalcColMinWidths(colDesc, true, false));

    WatchPageSize();
    // The callbacks drop the grid argument and pass the rest to the handlers below. The select and
    // change handlers check blnPageLoading themselves, so nothing is filtered here.
    g->OnSelectCell = [this](TklGrid*, int C, int R) { SG_DSMSelectCell(C, R); };
    g->OnCellChange = [this](TklGrid*, int C, int R, const QString& T) { SG_DSMCellChange(C, R, T); };
    g->OnUserColWidthChanged = [this](TklGrid*, int) { SG_DSMUserColWidthChanged(); };
    g->OnFilterChar = [this](TklGrid*, int C, int R, QChar& K, QRect Rect, bool& A, const QString& B) {
        SG_DSMFilterChar(C, R, K, Rect, A, B);
    };
    HideBalloonOnLeaving(g);
    // Passing this as the context object lets Qt drop the connections when the page is destroyed.
    connect(BBtn_DSM_TaskFld_Browse, &QPushButton::clicked, this, [this] { BBtn_DSM_TaskFld_BrowseClick(); });
    connect(SBtn_DSM_AutoSize, &QToolButton::clicked, this, [this] { SBtn_DSM_AutoSizeClick(); });
    connect(BBtn_DSM_UpdateTaskFldDesc, &QPushButton::clicked, this, [this] { BBtn_DSM_UpdateTaskFldDescClick(); });
}

// Turns a grid row into its map row. Entry 0 of FDSMRows is a filler, so 0 is free to mean "no map
// row" for the header row and for rows past the end.
int TklPage_DSM::DSMMapRow(int ARow) const
{
    return ARow >= 1 && ARow < int(FDSMRows.size()) ? FDSMRows[size_t(ARow)] : 0;
}

namespace {

// Gives SG_DSM one row per visible map row of Map, with its gutter name;
// answers the map row of each grid row.
std::vector<int> BuildMapRows(TklGrid* Grid, const TklDSM* Map)
{
    // The filler at index 0 lets the 1-based grid row be used as the index. A map of four rows
    // with the second hidden gives {0, 1, 3, 4}.
    std::vector<int> rows{0};
    // Without a map the loop doesn't run and the answer is just {0}. The grid's row count is then
    // left as it was, as it is for a map with no visible row.
    for (int i = 1; Map && i <= Map->Count(); ++i) {
        if (!Map->Visible(i))
            continue;
        rows.push_back(i);
        const int k = int(rows.size()) - 1;
        // The grid is grown to row k before the gutter text of that row is written.
        Grid->SetRowCount(k);
        Grid->setGutterCellText(k, Format(QStringLiteral(" %s "), {Map->getItems(i)->Name()}));
    }
    return rows;
}

} // namespace

void TklPage_DSM::ClearPageDSM()
{
    // While this flag is set, the select handler doesn't resize columns and the change handler
    // doesn't mark the data file modified. The rows and their gutter names are rebuilt even here,
    // so a cleared page still follows the active definition.
    blnPageLoading = true;
    SG_DSM->ClearCells();
    TklTD* td = F->ActiveTDef();
    FDSMRows = BuildMapRows(SG_DSM, td ? td->DSM() : nullptr);
    blnPageLoading = false;
}

void TklPage_DSM::EnablePageDSM(bool Enabled)
{
    // This flag gates loading, refreshing and storing. Enabling doesn't fill the grid; LoadPageDSM
    // does that.
    blnPageEnabled = Enabled;
    if (!Enabled)
        ClearPageDSM();
    SG_DSM->setEnabled(Enabled);
    for (QWidget* w : std::initializer_list<QWidget*>{BBtn_DSM_TaskFld_Browse, Lbl_DSM_Note, SBtn_DSM_AutoSize,
                                                      BBtn_DSM_UpdateTaskFldDesc})
        w->setEnabled(Enabled);
    SetCaptionPanelEnabled(Pnl_DSM_T, Enabled);
}

void TklPage_DSM::LoadPageDSM()
{
    QToolButton* autoSize = SBtn_DSM_AutoSize;
    // Set before the early return, so the button shows the user's preference even on a disabled
    // page. setChecked doesn't emit clicked, so SBtn_DSM_AutoSizeClick isn't run by this.
    autoSize->setChecked(objUP && objUP->AutoSizeDSM());
    TklTD* td = F->ActiveTDef();
    if (!blnPageEnabled || !td)
        return;
    blnPageLoading = true;
    // The guard resets the flag on every way out of the function, and only after the focus has
    // been set at the end.
    const auto done = qScopeGuard([this] { blnPageLoading = false; });
    // These options decide which task fields are required. RefreshPageDSM later reads the result
    // for the gutter colour, and MarkMapRowErrors to choose the check for each row.
    const TklSCO* o = td->SCO();
    // Not a change of the definition: the data file stays as it is.
    td->DSM()->SetRequired(o->GenerateBL(), o->GenerateEarlyBL(), o->GenerateLateBL(), o->GenerateACT(),
                           o->GenerateTGT(), o->GenerateEarlyTGT(), o->GenerateLateTGT(), o->GraphMH(),
                           o->MHQty() == QtyExpendedToDate, o->GraphCost(), o->CostQty() == QtyExpendedToDate);
    SG_DSM->MoveToCell(colTaskFld, 1);
    SG_DSM->ClearCells();
    FDSMRows = BuildMapRows(SG_DSM, td->DSM());
    for (int k = 1; k < int(FDSMRows.size()); ++k) {
        const TklDSMx* row = td->DSM()->getItems(FDSMRows[size_t(k)]);
        // The letters are shown trimmed and in upper case, so " ab " appears as "AB". The map
        // itself is not changed until StorePageDSM writes the cells back.
        SG_DSM->setCells(colTaskFld, k, Trim(row->getTaskFld()).toUpper());
        SG_DSM->setCells(colDesc, k, Trim(row->getTaskFldDesc()));
    }
    // Has to follow BuildMapRows, which writes the names that the gutter is sized to.
    SG_DSM->AutoSizeGutter(true);
    if (autoSize->isChecked())
        SG_DSM->AutoSizeCols(true);
    const bool on = SG_DSM->Enabled();
    autoSize->setEnabled(on);
    BBtn_DSM_UpdateTaskFldDesc->setEnabled(on);
    if (on)
        SG_DSM->setFocus();
}

void TklPage_DSM::RefreshPageDSM()
{
    // Comes before the enabled check, so a balloon goes away even when the page is disabled.
    F->HideBalloon();
    if (!blnPageEnabled)
        return;
    TklTD* td = F->ActiveTDef();
    // Without an active definition the loop ends at once. Otherwise the gutter colour and cell
    // backgrounds of each row are reset before the error marks are worked out again.
    for (int k = 1; k < int(FDSMRows.size()) && td; ++k) {
        const bool required = td->DSM()->getItems(FDSMRows[size_t(k)])->TaskFldRequired();
        SG_DSM->setGutterCellFontColor(k, required ? clMaroon : SG_DSM->GridFontColor());
        SG_DSM->setCellColor(colTaskFld, k, clWindow);
        SG_DSM->setCellColor(colDesc, k, clWindow);
    }
    MarkMapRowErrors();
}

// Works in two passes: first each row by itself, then rows that share a column. The letters come
// from the grid rather than the map, so edits not yet stored are checked too.
void TklPage_DSM::MarkMapRowErrors()
{
    TklTD* td = F->ActiveTDef();
    if (!td || !objDV)
        return;
    const TDataSource s = DataSource();
    // The filler entry is not counted, and the vectors get n + 1 places so that index k is grid
    // row k. If FDSMRows were empty, n would be -1, the vectors would have no places and neither
    // loop would run.
    const int n = int(FDSMRows.size()) - 1;
    std::vector<QString> labels(size_t(n + 1)), letters(size_t(n + 1));
    // Takes the text from objDV->ShortMsg as it stands at the call, so it must be called straight
    // after the failed check, before another check is made.
    const auto mark = [this](int K) {
        SG_DSM->setGutterImageHint(K, objDV->ShortMsg);
        SG_DSM->setGutterImageVisible(K, true);
    };
    for (int k = 1; k <= n; ++k) {
        // Removes the mark of an earlier refresh, so a corrected row loses it.
        SG_DSM->setGutterImageVisible(k, false);
        const TklDSMx* row = td->DSM()->getItems(FDSMRows[size_t(k)]);
        labels[size_t(k)] = Format(getUIT(1545), {row->Name()});
        letters[size_t(k)] = Letters(SG_DSM, colTaskFld, k);
        // The checks answer true for an error. A required row and an optional row go through
        // different checks.
        const bool failed =
            row->TaskFldRequired()
                ? objDV->CheckReqTaskFld(s.FileLabel, s.Path, labels[size_t(k)], letters[size_t(k)])
                : objDV->CheckOptTaskFld(s.FileLabel, s.Path, labels[size_t(k)], letters[size_t(k)]);
        if (failed)
            mark(k);
    }
    // Each column's first row stays unmarked; every later row holding it is
    // marked through the chain of the rows before it.
    for (int e = 1; e < n; ++e) {
        // The required check is used here for optional rows too. A row that fails it is not
        // compared with the rows below it.
        if (objDV->CheckReqTaskFld(s.FileLabel, s.Path, labels[size_t(e)], letters[size_t(e)]))
            continue;
        for (int v = e + 1; v <= n; ++v)
            if (objDV->CheckSameAs(labels[size_t(v)], letters[size_t(v)], labels[size_t(e)], letters[size_t(e)])) {
                mark(v);
                // Stops at the nearest match. If rows 1, 3 and 5 all hold C, then e = 1 marks row
                // 3 and stops, and e = 3 marks row 5. Going on would compare row 5 with row 1 as
                // well and mark it twice.
                break;
            }
    }
}

void TklPage_DSM::StorePageDSM()
{
    TklTD* td = F->ActiveTDef();
    // The enabled check protects the map: disabling the page clears the cells, and storing them
    // then would overwrite the task fields and descriptions with blanks.
    if (!blnPageEnabled || !td)
        return;
    for (int k = 1; k < int(FDSMRows.size()); ++k) {
        TklDSMx* row = td->DSM()->getItems(FDSMRows[size_t(k)]);
        // Only the visible map rows are written; hidden ones keep their values. The data file
        // isn't marked modified here, as the edit handlers have already done so.
        row->setTaskFld(Trim(SG_DSM->getCells(colTaskFld, k)));
        row->setTaskFldDesc(Trim(SG_DSM->getCells(colDesc, k)));
    }
}

// ---------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------
void TklPage_DSM::BBtn_DSM_TaskFld_BrowseClick()
{
    if (SG_DSM->Enabled())
        SG_DSM->setFocus();
    TklTD* td = F->ActiveTDef();
    // The row is kept from before the dialog opens, so the choice goes to the row it was asked
    // for.
    const int row = SG_DSM->Row();
    const int mapRow = DSMMapRow(row);
    // A mapRow of 0 means the current row has no map row behind it. The guards come last and are
    // not run when an earlier test already stops the call.
    if (!td || !mapRow || TaskFldGuardsFail())
        return;
    // BuildMapRows puts a space on each side of the name in the gutter, so it is trimmed before it
    // goes into the caption and the field label.
    const QString name = Trim(SG_DSM->getGutterCellText(row));
    TklBrowseFldCall call;
    call.Caption = Format(getUIT(256), {name});
    call.AnchorType = 1;
    call.FieldLabel = Format(getUIT(1545), {name});
    call.Current = Trim(SG_DSM->getCells(colTaskFld, row));
    call.Anchor = CellBrowseAnchor(SG_DSM, BBtn_DSM_TaskFld_Browse);
    // Passed as a function, so filling in the call reads nothing yet; the list is read when this
    // is invoked.
    call.ReadList = [this] { return ReadTaskFlds(); };
    TklBrowseFldChoice choice;
    // When the dialog ends without a choice, the cells, the preview and the modified state all
    // stay as they are.
    if (BrowseTaskField(call, choice)) {
        SG_DSM->setCells(colTaskFld, row, choice.TaskFld);
        if (choice.ImportTaskFldDesc)
            SG_DSM->setCells(colDesc, row, LineFeedsToSpaces(choice.TaskFldDesc));
        // The same follow-up as in SG_DSMCellChange: earlier preview results no longer fit the
        // map, the file is modified and the marks must be worked out again.
        objTDs->ResetPreviewDate();
        objTDs->ResetPreviewDSF();
        F->MarkModified();
        RefreshPageDSM();
    }
    if (SG_DSM->Enabled())
        SG_DSM->setFocus();
}

void TklPage_DSM::SBtn_DSM_AutoSizeClick()
{
    F->HideBalloon();
    // When clicked arrives, the button already has its new state, so isChecked gives what the user
    // just chose. The setter passed along belongs to the preference that LoadPageDSM reads back.
    if (!blnPageLoading)
        SetGridAutoSize(SG_DSM, SBtn_DSM_AutoSize, &TklUP::setAutoSizeDSM, SBtn_DSM_AutoSize->isChecked());
}

void TklPage_DSM::BBtn_DSM_UpdateTaskFldDescClick()
{
    // Moves the focus to the tab control before the descriptions are rewritten. The check is there
    // because a disabled widget can't take the focus.
    if (F->PC_Main->isEnabled())
        F->PC_Main->setFocus();
    if (!blnPageLoading)
        ProcessUpdateTaskFldDescDSMx();
}

void TklPage_DSM::ProcessUpdateTaskFldDescDSMx()
{
    UpdateTaskFldDescs(SG_DSM, colTaskFld, colDesc,
                       {QStringLiteral("MF017"), QStringLiteral("MF018"), QStringLiteral("MF019")}, {2085, 2088});
}

void TklPage_DSM::SG_DSMSelectCell(int, int)
{
    F->HideBalloon();
    // With auto-size on, the columns are fitted again at each move to another cell, so they follow
    // text entered in the cell just left.
    if (!blnPageLoading && SBtn_DSM_AutoSize->isChecked())
        SG_DSM->AutoSizeCols(true);
}

void TklPage_DSM::SG_DSMCellChange(int, int, const QString&)
{
    F->HideBalloon();
    if (blnPageLoading)
        return;
    if (objTDs) {
        objTDs->ResetPreviewDate();
        objTDs->ResetPreviewDSF();
    }
    // The whole page is refreshed, not just the changed row, because a new letter can create or
    // remove a duplicate in other rows.
    RefreshPageDSM();
    F->MarkModified();
}

// Turns auto-size off once the user sets a width by hand. Otherwise the next cell selected would
// fit the columns again and undo that width.
void TklPage_DSM::SG_DSMUserColWidthChanged()
{
    SetGridAutoSize(SG_DSM, SBtn_DSM_AutoSize, &TklUP::setAutoSizeDSM, false);
}

// Passes the key on to the shared filter with this grid's two columns. 1543 is the same id that
// GoToField maps to the Task Field column.
void TklPage_DSM::SG_DSMFilterChar(int, int, QChar& Key, const QRect& CellRect, bool& Allowed, const QString& Buffer)
{
    FilterGridChar(SG_DSM, colTaskFld, colDesc, 0, 1543, Key, CellRect, Allowed, Buffer);
}
