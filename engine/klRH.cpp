/*
 * Builds the header item lists and supplies the cell, colour and merge checks that field item
 * tables share. InitReportHeaders works inside RunLayoutStep, where it replaces the five global
 * lists and then calls their fill routines. In AddRHDefs a table row passes through
 * LayoutCellParts and LayoutCaption before TklRHs::Add builds an item and hands it to the list,
 * which owns it. A malformed row raises an Exception, which the start-up step turns into a false
 * result.
 */
#include "engine/klRH.h"

#include "app/OBJ_Utils.h"
#include "app/Splash.h"
#include "app/Utils.h"
#include "app/klUIL.h"
#include "engine/RF_BLS_Consts.h"
#include "engine/RF_CD_Consts.h"
#include "engine/RF_PS_Consts.h"
#include "engine/RF_TGTS_Consts.h"
#include "engine/RF_TS_Consts.h"
#include "spreadsheet/XLRef.h"

#include <QCoreApplication>

// ---------------------------------------------------------------------------
// TklRItem
// ---------------------------------------------------------------------------

void TklRItem::setCell(const QString& Value) { AssignIfDifferent(m_cell, Value); }
void TklRItem::setCol(int Value) { AssignIfDifferent(m_col, Value); }
void TklRItem::setRow(int Value) { AssignIfDifferent(m_row, Value); }
void TklRItem::setHorAlign(THorAlign Value) { AssignIfDifferent(m_horAlign, Value); }
void TklRItem::setFontBold(bool Value) { AssignIfDifferent(m_fontBold, Value); }
void TklRItem::setFontColor(TColor Value) { AssignIfDifferent(m_fontColor, Value); }
void TklRItem::setCellColor(TColor Value) { AssignIfDifferent(m_cellColor, Value); }
void TklRItem::setGridLineTopColor(TColor Value) { AssignIfDifferent(m_gridLineTopColor, Value); }
void TklRItem::setGridLineLeftColor(TColor Value) { AssignIfDifferent(m_gridLineLeftColor, Value); }
void TklRItem::setGridLineBottomColor(TColor Value) { AssignIfDifferent(m_gridLineBottomColor, Value); }
void TklRItem::setGridLineRightColor(TColor Value) { AssignIfDifferent(m_gridLineRightColor, Value); }
void TklRItem::setEllipsifyPath(bool Value) { AssignIfDifferent(m_ellipsifyPath, Value); }
void TklRItem::setEllipsifyText(bool Value) { AssignIfDifferent(m_ellipsifyText, Value); }
void TklRItem::setMerge(bool Value) { AssignIfDifferent(m_merge, Value); }
void TklRItem::setMergeToCol(int Value) { AssignIfDifferent(m_mergeToCol, Value); }
void TklRItem::setMergeToRow(int Value) { AssignIfDifferent(m_mergeToRow, Value); }

// Col and Row are stored as given and not compared with Cell; the layout tables keep them in step
// by deriving both from the cell text. The four line colours and the two ellipsis flags are
// neighbours of the same type, so swapped arguments still compile.
void TklRItem::SetCellFormat(const QString& Cell, int Col, int Row, THorAlign HorAlign, bool FontBold,
                             TColor FontColor, TColor CellColor, TColor GridLineTopColor, TColor GridLineLeftColor,
                             TColor GridLineBottomColor, TColor GridLineRightColor, bool EllipsifyText,
                             bool EllipsifyPath, bool Merge, int MergeToCol, int MergeToRow)
{
    setCell(Cell);
    setCol(Col);
    setRow(Row);
    setHorAlign(HorAlign);
    setFontBold(FontBold);
    setFontColor(FontColor);
    setCellColor(CellColor);
    setGridLineTopColor(GridLineTopColor);
    setGridLineLeftColor(GridLineLeftColor);
    setGridLineBottomColor(GridLineBottomColor);
    setGridLineRightColor(GridLineRightColor);
    setEllipsifyText(EllipsifyText);
    setEllipsifyPath(EllipsifyPath);
    setMerge(Merge);
    setMergeToCol(MergeToCol);
    setMergeToRow(MergeToRow);
}

QString TklRItem::CellColLetters() const
{
    // Only ASCII letters are folded; the address has at most three column letters.
    const QString s = UpperAZ(m_cell.left(3));
    // Searches from the right for the last letter within the first three characters: "AB13" is cut
    // to "AB1", the 1 is passed over, B is found at index 1 and left(2) gives "AB".
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        if (s.at(i) >= QLatin1Char('A') && s.at(i) <= QLatin1Char('Z'))
            return s.left(i + 1);
    return QString();
}

// Repeats the member initialisers of the class, so a new cell field needs the same default in both
// places, or a reset item would differ from a new one.
void TklRItem::ResetCell()
{
    m_cell.clear();
    m_col = 0;
    m_row = 0;
    m_horAlign = haCenter;
    m_fontBold = false;
    m_fontColor = clWindowText;
    m_cellColor = clWindow;
    m_gridLineTopColor = clWindowText;
    m_gridLineLeftColor = clWindowText;
    m_gridLineBottomColor = clWindowText;
    m_gridLineRightColor = clWindowText;
    m_ellipsifyPath = false;
    m_ellipsifyText = false;
    m_merge = false;
    m_mergeToCol = -1;
    m_mergeToRow = -1;
}

// ---------------------------------------------------------------------------
// TklRH, TklRHs
// ---------------------------------------------------------------------------
void TklRH::setCaption(const QString& Value) { AssignIfDifferent(m_caption, Value); }

void TklRH::Reset()
{
    m_caption.clear();
    ResetCell();
}

// The base constructor puts the placeholder at index 0 and leaves the count at 0, so the first Add
// returns 1, the index RH_TitleItem stands for.
TklRHs::TklRHs() : TklRItems(QStringLiteral("RHs.getItems")) {}

int TklRHs::Add(const QString& Caption, const QString& Cell, int Col, int Row, THorAlign HorAlign,
                bool FontBold, TColor FontColor, TColor CellColor, TColor GridLineTopColor,
                TColor GridLineLeftColor, TColor GridLineBottomColor, TColor GridLineRightColor,
                bool EllipsifyText, bool EllipsifyPath, bool Merge, int MergeToCol, int MergeToRow)
{
    auto item = std::make_unique<TklRH>();
    item->setCaption(Caption);
    item->SetCellFormat(Cell, Col, Row, HorAlign, FontBold, FontColor, CellColor, GridLineTopColor, GridLineLeftColor,
                        GridLineBottomColor, GridLineRightColor, EllipsifyText, EllipsifyPath, Merge, MergeToCol,
                        MergeToRow);
    return Append(std::move(item));
}

// ---------------------------------------------------------------------------
// Layout tables
// ---------------------------------------------------------------------------
bool CellToColRow(const QString& Cell, int& Col, int& Row)
{
    // No "$" signs in a layout table's cells.
    return !Cell.contains(QLatin1Char('$')) && XLRef::ParseCell(Cell, Col, Row);
}

TColor LayoutLineColor(char Letter)
{
    // Letters are case-sensitive: k raises just as X does, so a typing slip in a table stops the
    // fill instead of giving a wrong colour.
    switch (Letter) {
    case 'K':
        return clBlack;
    case 'S':
        return clSilver;
    default:
        throw Exception(QStringLiteral("Invalid grid line letter '%1' in a report layout.").arg(QLatin1Char(Letter)));
    }
}

QString LayoutCaption(const TklRHDef& Def)
{
    // Tested first because RH_TitleCaption is -1, a marker and not a catalogue id to look up.
    if (Def.CaptionId == RH_TitleCaption)
        return QString::fromLatin1(RH_ProductTitle);
    QString caption = getUIT(Def.CaptionId);
    if (Def.CaptionId2 != 0)
        caption += QStringLiteral("\r\n") + getUIT(Def.CaptionId2);
    return caption;
}

TLayoutCellParts LayoutCellParts(const char* ItemKind, int Index, const char* Cell, const char* Lines,
                                 const char* MergeTo)
{
    TLayoutCellParts p;
    // Put together before the checks so that each message can name the row, for example "Invalid
    // cell in report layout item 3 ($B$5)."
    const QString where = QStringLiteral("report layout %1 %2 (%3)")
                              .arg(QLatin1String(ItemKind))
                              .arg(Index)
                              .arg(QLatin1String(Cell));
    // Column letters count in base 26 from A = 1: C5 gives column 3 and row 5, and AB13 gives
    // column 1 * 26 + 2 = 28 and row 13.
    if (!CellToColRow(QLatin1String(Cell), p.Col, p.Row))
        throw Exception(QStringLiteral("Invalid cell in %1.").arg(where));
    // Must come before the loop, which reads four letters without looking for the end. For a null
    // Lines qstrlen returns 0, so that raises as well.
    if (qstrlen(Lines) != 4)
        throw Exception(QStringLiteral("Invalid grid lines in %1.").arg(where));
    for (int k = 0; k < 4; ++k)
        p.Lines[k] = LayoutLineColor(Lines[k]);
    // Null and empty text both mean no merge; Merge then stays false and the target column and row
    // stay at -1.
    if (MergeTo && *MergeTo) {
        p.Merge = true;
        if (!CellToColRow(QLatin1String(MergeTo), p.MergeToCol, p.MergeToRow))
            throw Exception(QStringLiteral("Invalid merge cell in %1.").arg(where));
    }
    return p;
}

bool RunLayoutStep(int SplashText, QString& Details, const std::function<void()>& Fill)
{
    return RunInitStep(SplashText, Details, Fill);
}

void AddRHDefs(TklRHs& List, std::span<const TklRHDef> Defs)
{
    for (const TklRHDef& d : Defs) {
        const TLayoutCellParts p = LayoutCellParts("item", d.Index, d.Cell, d.Lines, d.MergeTo);
        const int index = List.Add(LayoutCaption(d), QLatin1String(d.Cell), p.Col, p.Row, d.HorAlign, d.FontBold,
                                   d.FontColor, d.CellColor, p.Lines[0], p.Lines[1], p.Lines[2], p.Lines[3],
                                   false, false, p.Merge, p.MergeToCol, p.MergeToRow);
        // The check runs after the append, so a raise leaves this item and the rows before it in
        // List. Starting from an empty list, rows must be numbered 1, 2, 3 and so on.
        if (index != d.Index)
            throw Exception(QStringLiteral("Report layout header item %1 was added as item %2.").arg(d.Index).arg(index));
    }
}

// ---------------------------------------------------------------------------
// Start-up step
// ---------------------------------------------------------------------------
bool InitReportHeaders(QString& Details)
{
    return RunLayoutStep(13, Details, [] {
        // The old lists are dropped first because filling appends: a list that already held 10
        // items would give the first new row index 11 and break the fixed indexes.
        RenewLayoutLists({&objRHs_PS, &objRHs_BLS, &objRHs_TGTS, &objRHs_TS, &objRHs_CD});
        InitPSRHs();
        InitBLSRHs();
        InitTGTSRHs();
        InitTSRHs();
        InitCDRHs();
    });
}
