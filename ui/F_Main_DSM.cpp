// The Data Source Map tab: which task worksheet column feeds each task field.
// SG_DSM shows one row per visible map row; the column letters are typed
// (letters only) or chosen from the header row of the task worksheet, and
// the descriptions can be filled from that header row at once.
//
// The pieces the filter tab shares (the letters filter, the checks before
// the header row is read, the read and the description update) live here.
#include "ui/F_Main.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klImages.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "controls/klGrid.h"
#include "engine/klProcess.h"
#include "model/klDF.h"
#include "model/klDF_Format.h"
#include "model/klDSM.h"
#include "model/klDV.h"
#include "model/klSCF.h"
#include "model/klSCO.h"
#include "model/klTD.h"
#include "spreadsheet/klOCP.h"
#include "spreadsheet/klXL.h"
#include "ui/F_BrowseFld.h"
#include "ui/F_Main_Grids.h"
#include "ui/klBalloonHint.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

namespace {

constexpr int colTaskFld = 1;
constexpr int colDesc = 2;
constexpr int colFiller = 3;

} // namespace

// ---------------------------------------------------------------------------
// Helpers shared by the two grids
// ---------------------------------------------------------------------------
namespace klgrids {

TDataSource DataSource()
{
    TDataSource s;
    s.FileLabel = getUIT(1504);
    s.WSLabel = getUIT(1507);
    s.THRLabel = getUIT(1508);
    if (TklTD* td = objTDs ? objTDs->getItems(objTDs->ActiveTD()) : nullptr) {
        s.Path = td->SCF()->getDSF_DrivePathFilenameExtn();
        s.Password = td->SCF()->getDSF_OpenPassword();
        s.WSName = td->SCF()->DSF_TaskWS();
        s.THR = td->SCF()->DSF_THR();
    }
    return s;
}

QString LastColLetters(const QString& Path)
{
    if (!objXL)
        return QStringLiteral("XFD");
    objXL->setFilePath(Path);
    return objXL->MaxCols() == 256 ? QStringLiteral("IV") : QStringLiteral("XFD");
}

QString Letters(const TklGrid* Grid, int ACol, int ARow)
{
    return Trim(Grid->getCells(ACol, ARow)).toUpper();
}

QPixmap RowErrorMark()
{
    return klImages::IL_Main_2221(klImages::StatusError).scaled(18, 17, Qt::KeepAspectRatio,
                                                                 Qt::SmoothTransformation);
}

void SetCaptionPanelEnabled(QWidget* Panel, bool Enabled)
{
    if (!Panel)
        return;
    QPalette pal = Panel->palette();
    pal.setColor(QPalette::WindowText, QApplication::palette().color(Enabled ? QPalette::Active : QPalette::Disabled,
                                                                      QPalette::WindowText));
    Panel->setPalette(pal);
}

} // namespace klgrids

using namespace klgrids;

void TUF_Main::FilterTaskFldChar(TklGrid* Grid, QChar& Key, const QRect& CellRect, bool& Allowed,
                                 const QString& Buffer, int TaskFldTextId)
{
    if (!Buffer.isEmpty()) {
        WarnMaxLengthSG(Grid, Key, Allowed, CellRect, 3);
        if (!Allowed)
            return;
    }
    const char16_t k = Key.unicode();
    if (k >= u'a' && k <= u'z')
        Key = QChar(char16_t(k - u'a' + u'A'));
    const char16_t u = Key.unicode();
    if (u == 8 || u == 13 || u == 27 || (u >= u'A' && u <= u'Z'))
        return;
    Allowed = false;
    Key = QChar();
    if (!BH_Main)
        return;
    BH_Main->Description = Format(getUIT(1705), {getUIT(TaskFldTextId)}) + QLatin1Char('\n')
                           + Format(getUIT(1707), {QStringLiteral("A"), LastColLetters(DataSource().Path)});
    BH_Main->ShowHint(Grid, CellRect);
}

bool TUF_Main::TaskFldGuardsFail()
{
    const TDataSource s = DataSource();
    if (objXL && objXL->XLMissing())
        return true;
    if (!objDV)
        return true;
    if (objDV->CheckDPFEDlg(s.FileLabel, s.Path) || objDV->CheckFileExistsDlg(s.FileLabel, s.Path)
        || objDV->CheckWSDlg(s.WSLabel, s.WSName) || objDV->CheckTHRDlg(s.FileLabel, s.Path, s.THRLabel, s.THR))
        return true;
    return objOCP && objOCP->OCPMissing(s.FileLabel, s.Path);
}

bool TUF_Main::ReadTaskFlds()
{
    if (!objProcess)
        return false;
    const TDataSource s = DataSource();
    TklBusy busy(this);
    setEnabled(false);
    const auto enable = qScopeGuard([this] { setEnabled(true); });
    return objProcess->ExtractTaskFlds(s.FileLabel, s.Path, s.Password, s.WSLabel, s.WSName, s.THRLabel, s.THR);
}

void TUF_Main::UpdateTaskFldDescs(TklGrid* Grid, int LettersCol, int DescCol, const std::array<QString, 3>& MsgIDs,
                                  const std::array<int, 2>& CloseHints)
{
    TklTD* td = ActiveTDef();
    if (!td)
        return;
    const TDataSource s = DataSource();
    if (!td->FL_Loaded() && TaskFldGuardsFail())
        return;
    bool any = false;
    for (int r = 1; r <= Grid->RowCount() && !any; ++r)
        any = !Letters(Grid, LettersCol, r).isEmpty();
    if (!any) {
        ShowClose(dkWarning, MsgIDs[0], {getUIT(2429), QString(), getUIT(2430)}, CloseHints[0]);
        return;
    }
    if (DFFormat::AskYesNo(MsgIDs[1], {getUIT(2285), QString(), getUIT(2286)}, 2086, 2087) != mrYes)
        return;
    if (!td->FL_Loaded() && !ReadTaskFlds())
        return;
    int maxCols = 16384;
    if (objXL) {
        objXL->setFilePath(s.Path);
        maxCols = objXL->MaxCols();
    }
    int updated = 0, notFound = 0, invalid = 0, undefined = 0;
    bool changed = false;
    for (int r = 1; r <= Grid->RowCount(); ++r) {
        const QString letters = Letters(Grid, LettersCol, r);
        QString desc;
        if (TklXL::ColNumber(letters, maxCols) != 0) {
            int found = 0;
            for (int i = 1; i <= td->FL_Count() && !found; ++i)
                if (td->getFL_TaskFld(i).toUpper() == letters)
                    found = i;
            if (found) {
                desc = LineFeedsToSpaces(td->getFL_TaskFldDesc(found));
                ++updated;
            } else {
                ++notFound;
            }
        } else if (!letters.isEmpty()) {
            ++invalid;
        } else {
            ++undefined;
        }
        // No change event: the descriptions reach the definition at the next store.
        changed = changed || Grid->getCells(DescCol, r) != desc;
        Grid->setCells(DescCol, r, desc);
    }
    // The file counts as modified, so that closing asks to save the new descriptions.
    if (changed)
        MarkModified();
    QStringList lines{Format(getUIT(2287), {updated})};
    const std::array<std::pair<int, int>, 3> more{{{2288, notFound}, {2289, invalid}, {2290, undefined}}};
    for (const auto& [id, count] : more)
        if (count > 0)
            lines << QString() << Format(getUIT(id), {count});
    ShowClose(dkInformation, MsgIDs[2], lines, CloseHints[1]);
    if (Grid->Enabled())
        Grid->setFocus();
}

// ---------------------------------------------------------------------------
// The map page
// ---------------------------------------------------------------------------
void TUF_Main::SetupMapGrid()
{
    TklGrid* g = SG_DSM;
    const QStringList headers = g->property("HeaderCaptions").toStringList();
    g->SetColCount(3);
    g->setDefaultColWidth(160);
    g->setDefaultRowHeight(24);
    g->setGutterKind(gkString);
    g->setGutterWidth(140);
    g->setHeaderHeight(21);
    g->setHomeHorAlign(haLeft);
    g->setMoveDown(false);
    g->setMoveWrap(mwGrid);
    g->setOptions({goAutoSizeLastCol, goResizeCol, goAutoSizeCol});
    g->setUnUsedColor(clBtnFace);
    g->setShowPopUp(true);
    g->setGutterImagePicture(RowErrorMark());
    g->SetRowCount(1);
    if (headers.size() >= 4) {
        g->setHomeText(headers[0]);
        for (int c = 1; c <= 3; ++c)
            g->setHeaderCellText(c, headers[c]);
    }
    g->setSmoothHorScroll(false);
    g->setColEditorControl(colTaskFld, Control(QStringLiteral("BBtn_DSM_TaskFld_Browse")));
    g->setColEditor(colTaskFld, ceBBtn);
    g->setHeaderCellFontColor(colTaskFld, clMaroon);
    g->setColMaxLength(colTaskFld, 3);
    g->setColMaxLength(colDesc, 255);
    g->setColCanSelect(colFiller, false);
    g->setColReadOnly(colFiller, true);
    g->setColColor(colFiller, g->DisabledColor());
    g->setCells(colTaskFld, 1, QStringLiteral("WWW"));
    g->setColMinWidths(colTaskFld, g->CalcColMinWidths(colTaskFld, true, false));
    g->setCells(colTaskFld, 1, QString());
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
    if (blnPageLoading[pgDSM])
        return;
    const bool down = qobject_cast<QToolButton*>(Control(QStringLiteral("SBtn_DSM_AutoSize")))->isChecked();
    if (objUP) {
        objUP->setAutoSizeDSM(down);
        objUP->Save();
    }
    if (down)
        SG_DSM->AutoSizeCols(true);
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
    qobject_cast<QToolButton*>(Control(QStringLiteral("SBtn_DSM_AutoSize")))->setChecked(false);
    if (objUP) {
        objUP->setAutoSizeDSM(false);
        objUP->Save();
    }
}

void TUF_Main::SG_DSMFilterChar(int, int, QChar& Key, const QRect& CellRect, bool& Allowed, const QString& Buffer)
{
    HideBalloon();
    switch (SG_DSM->Col()) {
    case colDesc:
        if (!Buffer.isEmpty())
            WarnMaxLengthSG(SG_DSM, Key, Allowed, CellRect, 255);
        break;
    case colTaskFld:
        FilterTaskFldChar(SG_DSM, Key, CellRect, Allowed, Buffer, 1543);
        break;
    default:
        break;
    }
}
