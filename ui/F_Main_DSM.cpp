// The Data Source Map tab: which task worksheet column feeds each task field.
// SG_DSM shows one row per visible map row; the column letters are typed
// (letters only) or chosen from the header row of the task worksheet, and
// the descriptions can be filled from that header row at once.
#include "ui/F_Main.h"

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
#include "ui/F_Main_Grids.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

using namespace klgrids;

namespace {

constexpr int colTaskFld = 1;
constexpr int colDesc = 2;

} // namespace

// ---------------------------------------------------------------------------
// The map page
// ---------------------------------------------------------------------------
void TUF_Main::SetupMapGrid()
{
    TklGrid* g = SG_DSM;
    SetupTabGrid(g, 3, 1, 160, gkString, 140);
    SetupTaskFldColumn(g, colTaskFld, Control(QStringLiteral("BBtn_DSM_TaskFld_Browse")));
    g->setColMaxLength(colDesc, 255);
    g->setColMinWidths(colDesc, g->CalcColMinWidths(colDesc, true, false));

    WatchGridPageSize(TS_DSM);
    g->OnSelectCell = [this](TklGrid*, int C, int R) { SG_DSMSelectCell(C, R); };
    g->OnCellChange = [this](TklGrid*, int C, int R, const QString& T) { SG_DSMCellChange(C, R, T); };
    g->OnUserColWidthChanged = [this](TklGrid*, int) { SG_DSMUserColWidthChanged(); };
    g->OnFilterChar = [this](TklGrid*, int C, int R, QChar& K, QRect Rect, bool& A, const QString& B) {
        SG_DSMFilterChar(C, R, K, Rect, A, B);
    };
    connect(qApp, &QApplication::focusChanged, g, [this](QWidget* Old, QWidget*) {
        if (Old == SG_DSM || Old == SG_DSF)
            HideBalloon();
    });
    connect(qobject_cast<QPushButton*>(Control(QStringLiteral("BBtn_DSM_TaskFld_Browse"))), &QPushButton::clicked,
            this, [this] { BBtn_DSM_TaskFld_BrowseClick(); });
    connect(qobject_cast<QToolButton*>(Control(QStringLiteral("SBtn_DSM_AutoSize"))), &QToolButton::clicked, this,
            [this] { SBtn_DSM_AutoSizeClick(); });
    connect(qobject_cast<QPushButton*>(Control(QStringLiteral("BBtn_DSM_UpdateTaskFldDesc"))),
            &QPushButton::clicked, this, [this] { BBtn_DSM_UpdateTaskFldDescClick(); });
}

int TUF_Main::DSMMapRow(int ARow) const
{
    return ARow >= 1 && ARow < int(FDSMRows.size()) ? FDSMRows[size_t(ARow)] : 0;
}

namespace {

// Gives SG_DSM one row per visible map row of Map, with its gutter name;
// answers the map row of each grid row.
std::vector<int> BuildMapRows(TklGrid* Grid, const TklDSM* Map)
{
    std::vector<int> rows{0};
    for (int i = 1; Map && i <= Map->Count(); ++i) {
        if (!Map->Visible(i))
            continue;
        rows.push_back(i);
        const int k = int(rows.size()) - 1;
        Grid->SetRowCount(k);
        Grid->setGutterCellText(k, Format(QStringLiteral(" %s "), {Map->getItems(i)->Name()}));
    }
    return rows;
}

} // namespace

void TUF_Main::ClearPageDSM()
{
    blnPageLoading[pgDSM] = true;
    SG_DSM->ClearCells();
    TklTD* td = ActiveTDef();
    FDSMRows = BuildMapRows(SG_DSM, td ? td->DSM() : nullptr);
    blnPageLoading[pgDSM] = false;
}

void TUF_Main::EnablePageDSM(bool Enabled)
{
    blnPageEnabled[pgDSM] = Enabled;
    if (!Enabled)
        ClearPageDSM();
    SG_DSM->setEnabled(Enabled);
    for (const char* n :
         {"BBtn_DSM_TaskFld_Browse", "Lbl_DSM_Note", "SBtn_DSM_AutoSize", "BBtn_DSM_UpdateTaskFldDesc"})
        Control(QLatin1String(n))->setEnabled(Enabled);
    SetCaptionPanelEnabled(Control(QStringLiteral("Pnl_DSM_T")), Enabled);
}

void TUF_Main::LoadPageDSM()
{
    auto* autoSize = qobject_cast<QToolButton*>(Control(QStringLiteral("SBtn_DSM_AutoSize")));
    autoSize->setChecked(objUP && objUP->AutoSizeDSM());
    TklTD* td = ActiveTDef();
    if (!blnPageEnabled[pgDSM] || !td)
        return;
    blnPageLoading[pgDSM] = true;
    const auto done = qScopeGuard([this] { blnPageLoading[pgDSM] = false; });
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
        SG_DSM->setCells(colTaskFld, k, Trim(row->getTaskFld()).toUpper());
        SG_DSM->setCells(colDesc, k, Trim(row->getTaskFldDesc()));
    }
    SG_DSM->AutoSizeGutter(true);
    if (autoSize->isChecked())
        SG_DSM->AutoSizeCols(true);
    const bool on = SG_DSM->Enabled();
    autoSize->setEnabled(on);
    Control(QStringLiteral("BBtn_DSM_UpdateTaskFldDesc"))->setEnabled(on);
    if (on)
        SG_DSM->setFocus();
}

void TUF_Main::RefreshPageDSM()
{
    HideBalloon();
    if (!blnPageEnabled[pgDSM])
        return;
    TklTD* td = ActiveTDef();
    for (int k = 1; k < int(FDSMRows.size()) && td; ++k) {
        const bool required = td->DSM()->getItems(FDSMRows[size_t(k)])->TaskFldRequired();
        SG_DSM->setGutterCellFontColor(k, required ? clMaroon : SG_DSM->GridFontColor());
        SG_DSM->setCellColor(colTaskFld, k, clWindow);
        SG_DSM->setCellColor(colDesc, k, clWindow);
    }
    MarkMapRowErrors();
}

void TUF_Main::MarkMapRowErrors()
{
    TklTD* td = ActiveTDef();
    if (!td || !objDV)
        return;
    const TDataSource s = DataSource();
    const int n = int(FDSMRows.size()) - 1;
    std::vector<QString> labels(size_t(n + 1)), letters(size_t(n + 1));
    const auto mark = [this](int K) {
        SG_DSM->setGutterImageHint(K, objDV->ShortMsg);
        SG_DSM->setGutterImageVisible(K, true);
    };
    for (int k = 1; k <= n; ++k) {
        SG_DSM->setGutterImageVisible(k, false);
        const TklDSMx* row = td->DSM()->getItems(FDSMRows[size_t(k)]);
        labels[size_t(k)] = Format(getUIT(1545), {row->Name()});
        letters[size_t(k)] = Letters(SG_DSM, colTaskFld, k);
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
        if (objDV->CheckReqTaskFld(s.FileLabel, s.Path, labels[size_t(e)], letters[size_t(e)]))
            continue;
        for (int v = e + 1; v <= n; ++v)
            if (objDV->CheckSameAs(labels[size_t(v)], letters[size_t(v)], labels[size_t(e)], letters[size_t(e)])) {
                mark(v);
                break;
            }
    }
}

void TUF_Main::StorePageDSM()
{
    TklTD* td = ActiveTDef();
    if (!blnPageEnabled[pgDSM] || !td)
        return;
    for (int k = 1; k < int(FDSMRows.size()); ++k) {
        TklDSMx* row = td->DSM()->getItems(FDSMRows[size_t(k)]);
        row->setTaskFld(Trim(SG_DSM->getCells(colTaskFld, k)));
        row->setTaskFldDesc(Trim(SG_DSM->getCells(colDesc, k)));
    }
}

// ---------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------
void TUF_Main::BBtn_DSM_TaskFld_BrowseClick()
{
    if (SG_DSM->Enabled())
        SG_DSM->setFocus();
    TklTD* td = ActiveTDef();
    const int row = SG_DSM->Row();
    const int mapRow = DSMMapRow(row);
    if (!td || !mapRow || TaskFldGuardsFail())
        return;
    const QString name = Trim(SG_DSM->getGutterCellText(row));
    TklBrowseFldCall call;
    call.Caption = Format(getUIT(256), {name});
    call.AnchorType = 1;
    call.FieldLabel = Format(getUIT(1545), {name});
    call.Current = Trim(SG_DSM->getCells(colTaskFld, row));
    call.Anchor = CellBrowseAnchor(SG_DSM, Control(QStringLiteral("BBtn_DSM_TaskFld_Browse")));
    call.ReadList = [this] { return ReadTaskFlds(); };
    TklBrowseFldChoice choice;
    if (BrowseTaskField(call, choice)) {
        SG_DSM->setCells(colTaskFld, row, choice.TaskFld);
        if (choice.ImportTaskFldDesc)
            SG_DSM->setCells(colDesc, row, LineFeedsToSpaces(choice.TaskFldDesc));
        objTDs->ResetPreviewDate();
        objTDs->ResetPreviewDSF();
        MarkModified();
        RefreshPageDSM();
    }
    if (SG_DSM->Enabled())
        SG_DSM->setFocus();
}

void TUF_Main::SBtn_DSM_AutoSizeClick()
{
    HideBalloon();
    if (!blnPageLoading[pgDSM])
        SetGridAutoSize(SG_DSM, QStringLiteral("SBtn_DSM_AutoSize"), &TklUP::setAutoSizeDSM,
                        qobject_cast<QToolButton*>(Control(QStringLiteral("SBtn_DSM_AutoSize")))->isChecked());
}

void TUF_Main::BBtn_DSM_UpdateTaskFldDescClick()
{
    if (PC_Main->isEnabled())
        PC_Main->setFocus();
    if (!blnPageLoading[pgDSM])
        ProcessUpdateTaskFldDescDSMx();
}

void TUF_Main::ProcessUpdateTaskFldDescDSMx()
{
    UpdateTaskFldDescs(SG_DSM, colTaskFld, colDesc,
                       {QStringLiteral("MF017"), QStringLiteral("MF018"), QStringLiteral("MF019")}, {2085, 2088});
}

void TUF_Main::SG_DSMSelectCell(int, int)
{
    HideBalloon();
    if (!blnPageLoading[pgDSM] && qobject_cast<QToolButton*>(Control(QStringLiteral("SBtn_DSM_AutoSize")))->isChecked())
        SG_DSM->AutoSizeCols(true);
}

void TUF_Main::SG_DSMCellChange(int, int, const QString&)
{
    HideBalloon();
    if (blnPageLoading[pgDSM])
        return;
    if (objTDs) {
        objTDs->ResetPreviewDate();
        objTDs->ResetPreviewDSF();
    }
    RefreshPageDSM();
    MarkModified();
}

void TUF_Main::SG_DSMUserColWidthChanged()
{
    SetGridAutoSize(SG_DSM, QStringLiteral("SBtn_DSM_AutoSize"), &TklUP::setAutoSizeDSM, false);
}

void TUF_Main::SG_DSMFilterChar(int, int, QChar& Key, const QRect& CellRect, bool& Allowed, const QString& Buffer)
{
    FilterGridChar(SG_DSM, colTaskFld, colDesc, 0, 1543, Key, CellRect, Allowed, Buffer);
}
