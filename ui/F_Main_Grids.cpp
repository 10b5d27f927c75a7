// What the main window's two grid tabs (Data Source Map and Data Source
// Filter) share: the data source they read, their design, the letters filter
// of a Task Field cell, the checks before the header row of the task
// worksheet is read, the read itself, the description update, and their
// page layout.
#include "ui/F_Main_Grids.h"

#include "app/F_StdDlg.h"
#include "app/OBJ_Utils.h"
#include "app/Utils.h"
#include "app/klImages.h"
#include "app/klUIL.h"
#include "app/klUP.h"
#include "controls/klGrid.h"
#include "engine/klProcess.h"
#include "model/klDF_Format.h"
#include "model/klDV.h"
#include "model/klSCF.h"
#include "model/klTD.h"
#include "spreadsheet/klOCP.h"
#include "spreadsheet/klXL.h"
#include "ui/klBalloonHint.h"
#include "ui/F_Main.h"
#include "ui/klBrowseWindow.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QToolButton>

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
using klmain::Bottom;

void TklGridPage::FilterTaskFldChar(TklGrid* Grid, QChar& Key, const QRect& CellRect, bool& Allowed,
                                 const QString& Buffer, int TaskFldTextId)
{
    if (!Buffer.isEmpty()) {
        F->WarnMaxLengthSG(Grid, Key, Allowed, CellRect, 3);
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
    if (!F->BH_Main)
        return;
    F->BH_Main->Description = Format(getUIT(1705), {getUIT(TaskFldTextId)}) + QLatin1Char('\n')
                              + Format(getUIT(1707), {QStringLiteral("A"), LastColLetters(DataSource().Path)});
    F->BH_Main->ShowHint(Grid, CellRect);
}

bool TklGridPage::TaskFldGuardsFail()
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

bool TklGridPage::ReadTaskFlds()
{
    TklTD* td = F->ActiveTDef();
    if (!objProcess || !td)
        return false;
    const TDataSource s = DataSource();
    TklBusy busy(F);
    F->setEnabled(false);
    const auto enable = qScopeGuard([this] { F->setEnabled(true); });
    return objProcess->ExtractTaskFlds(*td, s.FileLabel, s.Path, s.Password, s.WSLabel, s.WSName, s.THRLabel, s.THR);
}

void TklGridPage::UpdateTaskFldDescs(TklGrid* Grid, int LettersCol, int DescCol, const std::array<QString, 3>& MsgIDs,
                                     const std::array<int, 2>& CloseHints)
{
    TklTD* td = F->ActiveTDef();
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
        F->MarkModified();
    QStringList lines{Format(getUIT(2287), {updated})};
    const std::array<std::pair<int, int>, 3> more{{{2288, notFound}, {2289, invalid}, {2290, undefined}}};
    for (const auto& [id, count] : more)
        if (count > 0)
            lines << QString() << Format(getUIT(id), {count});
    ShowClose(dkInformation, MsgIDs[2], lines, CloseHints[1]);
    if (Grid->Enabled())
        Grid->setFocus();
}

void TklGridPage::resizeEvent(QResizeEvent* Event)
{
    TklMainPage::resizeEvent(Event);
    if (FWatchSize)
        F->ResizeMainLayout(true);
}

void TklGridPage::StackGrid(QWidget* Top, QWidget* Grid, QWidget* Note, QWidget* Buttons)
{
    const int pw = width(), ph = height();
    Top->setGeometry(0, 0, pw, Top->height());
    int y = ph - Note->height();
    Note->setGeometry(0, y, pw, Note->height());
    y -= Buttons->height() + 12;
    Buttons->setGeometry(0, y + 6, pw, Buttons->height());
    Grid->setGeometry(8, Bottom(Top) + 6, std::max(pw - 16, 0), std::max(y - Bottom(Top) - 6, 0));
}

void TklGridPage::HideBalloonOnLeaving(TklGrid* Grid)
{
    connect(qApp, &QApplication::focusChanged, Grid, [this, Grid](QWidget* Old, QWidget*) {
        if (Old == Grid)
            F->HideBalloon();
    });
}

void TklGridPage::FilterGridChar(TklGrid* Grid, int LettersCol, int DescCol, int ValueCol, int TaskFldTextId,
                                 QChar& Key, const QRect& CellRect, bool& Allowed, const QString& Buffer)
{
    F->HideBalloon();
    const int col = Grid->Col();
    if (col == LettersCol)
        FilterTaskFldChar(Grid, Key, CellRect, Allowed, Buffer, TaskFldTextId);
    else if (!Buffer.isEmpty() && (col == DescCol || col == ValueCol))
        F->WarnMaxLengthSG(Grid, Key, Allowed, CellRect, col == DescCol ? 255 : 32767);
}

void TklGridPage::SetGridAutoSize(TklGrid* Grid, QToolButton* Button, void (TklUP::*Set)(bool), bool Down)
{
    Button->setChecked(Down);
    if (objUP) {
        (objUP->*Set)(Down);
        objUP->Save();
    }
    if (Down)
        Grid->AutoSizeCols(true);
}

void klgrids::SetupTabGrid(TklGrid* Grid, int Cols, int Rows, int DefaultColWidth, int Kind, int GutterWidth)
{
    const QStringList headers = Grid->property("HeaderCaptions").toStringList();
    Grid->SetColCount(Cols);
    // The rows take the error mark when they are made.
    Grid->setGutterImagePicture(RowErrorMark());
    Grid->SetRowCount(Rows);
    Grid->setDefaultColWidth(DefaultColWidth);
    Grid->setDefaultRowHeight(24);
    Grid->setGutterKind(TGutterKind(Kind));
    Grid->setGutterWidth(GutterWidth);
    Grid->setHeaderHeight(21);
    Grid->setHomeHorAlign(haLeft);
    Grid->setMoveDown(false);
    Grid->setMoveWrap(mwGrid);
    Grid->setOptions({goAutoSizeLastCol, goResizeCol, goAutoSizeCol});
    Grid->setUnUsedColor(clBtnFace);
    Grid->setShowPopUp(true);
    if (headers.size() > Cols) {
        Grid->setHomeText(headers[0]);
        for (int c = 1; c <= Cols; ++c)
            Grid->setHeaderCellText(c, headers[c]);
    }
    Grid->setSmoothHorScroll(false);
    Grid->setColCanSelect(Cols, false);
    Grid->setColReadOnly(Cols, true);
    Grid->setColColor(Cols, Grid->DisabledColor());
}

void klgrids::SetupTaskFldColumn(TklGrid* Grid, int ACol, QWidget* Browse)
{
    Grid->setColEditorControl(ACol, Browse);
    Grid->setColEditor(ACol, ceBBtn);
    Grid->setHeaderCellFontColor(ACol, clMaroon);
    Grid->setColMaxLength(ACol, 3);
    Grid->setCells(ACol, 1, QStringLiteral("WWW"));
    Grid->setColMinWidths(ACol, Grid->CalcColMinWidths(ACol, true, false));
    Grid->setCells(ACol, 1, QString());
}

TklBrowseAnchor klgrids::CellBrowseAnchor(const TklGrid* Grid, const QWidget* Button)
{
    const QRect row = Grid->CellRectToClient(Grid->CalcCellRect(Grid->Col(), Grid->Row()));
    return BrowseAnchor(Grid->viewport(), row, Button);
}
