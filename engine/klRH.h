#pragma once
// Report layout header items: the captions of a report worksheet, each in one
// cell, with the cell format the run summary grid draws it with. The layouts
// of the five report worksheets are fixed lists of these items (and of the
// field items of klRF), filled once at start-up and addressed by fixed index.
#include "app/Utils.h"
#include "app/klCellFormat.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

// ---------------------------------------------------------------------------
// Colours and alignment shared by the layouts and the grids.
// ---------------------------------------------------------------------------

// TColor, the colour constants and THorAlign live in app/klCellFormat.h.

// A date and time as a day serial number (day 0 is 30-Dec-1899); the layouts
// hold whole days.
using TDateTime = double;

// The title every report worksheet carries in A1.
inline constexpr const char* RH_ProductTitle = "Kelo TOV Vyn: Tovmaker";

// The worksheet cell of a layout item and its format in the run summary grid.
// Shared by header items and field items.
class TklRItem {
public:
    QString Cell() const { return m_cell; }
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    THorAlign HorAlign() const { return m_horAlign; }
    bool FontBold() const { return m_fontBold; }
    TColor FontColor() const { return m_fontColor; }
    TColor CellColor() const { return m_cellColor; }
    TColor GridLineTopColor() const { return m_gridLineTopColor; }
    TColor GridLineLeftColor() const { return m_gridLineLeftColor; }
    TColor GridLineBottomColor() const { return m_gridLineBottomColor; }
    TColor GridLineRightColor() const { return m_gridLineRightColor; }
    bool EllipsifyPath() const { return m_ellipsifyPath; }
    bool EllipsifyText() const { return m_ellipsifyText; }
    bool Merge() const { return m_merge; }
    int MergeToCol() const { return m_mergeToCol; }
    int MergeToRow() const { return m_mergeToRow; }

    // Each setter assigns only a value that differs from the stored one;
    // strings are compared exactly and stored unchanged.
    void setCell(const QString& Value);
    void setCol(int Value);
    void setRow(int Value);
    void setHorAlign(THorAlign Value);
    void setFontBold(bool Value);
    void setFontColor(TColor Value);
    void setCellColor(TColor Value);
    void setGridLineTopColor(TColor Value);
    void setGridLineLeftColor(TColor Value);
    void setGridLineBottomColor(TColor Value);
    void setGridLineRightColor(TColor Value);
    void setEllipsifyPath(bool Value);
    void setEllipsifyText(bool Value);
    void setMerge(bool Value);
    void setMergeToCol(int Value);
    void setMergeToRow(int Value);
    // The cell and every cell-format field through the setters above, as a
    // list's Add gives them. Note the order of the two ellipsis flags: text
    // before path.
    void SetCellFormat(const QString& Cell, int Col, int Row, THorAlign HorAlign, bool FontBold, TColor FontColor,
                       TColor CellColor, TColor GridLineTopColor, TColor GridLineLeftColor,
                       TColor GridLineBottomColor, TColor GridLineRightColor, bool EllipsifyText,
                       bool EllipsifyPath, bool Merge, int MergeToCol, int MergeToRow);

    // The column letters of Cell: "A1" gives "A", "AB13" gives "AB"; at most
    // three letters; "" when the cell has no letter.
    QString CellColLetters() const;

protected:
    TklRItem() = default;
    // The cell and every cell-format field back to their defaults.
    void ResetCell();

private:
    QString m_cell;
    int m_col = 0;
    int m_row = 0;
    THorAlign m_horAlign = haCenter;
    bool m_fontBold = false;
    TColor m_fontColor = clWindowText;
    TColor m_cellColor = clWindow;
    TColor m_gridLineTopColor = clWindowText;
    TColor m_gridLineLeftColor = clWindowText;
    TColor m_gridLineBottomColor = clWindowText;
    TColor m_gridLineRightColor = clWindowText;
    bool m_ellipsifyPath = false;
    bool m_ellipsifyText = false;
    bool m_merge = false;
    int m_mergeToCol = -1;
    int m_mergeToRow = -1;
};

// A list of layout items, items 1 to Count; item 0 is a default placeholder
// that belongs to no layout. Label names the list in the index box.
template <class TItem>
class TklRItems {
public:
    TklRItems(const TklRItems&) = delete;
    TklRItems& operator=(const TklRItems&) = delete;

    int Count() const { return m_count; }
    // Item Index for 0 <= Index <= Count; otherwise shows the index box
    // (Label) and returns the placeholder item 0.
    TItem* getItems(int Index) const
    {
        return CheckedItem(m_items, Index, m_count, m_label).get();
    }
    // Appends a copy of each of Source's items 1 to Count (a run takes its
    // own copies of the layout lists so).
    void AppendCopies(const TklRItems& Source)
    {
        for (int i = 1; i <= Source.m_count; ++i)
            Append(std::make_unique<TItem>(*Source.m_items[size_t(i)]));
    }
    // Resets items 1 to Count; the placeholder is left alone.
    void ResetItems()
    {
        for (int i = 1; i <= m_count; ++i)
            m_items[size_t(i)]->Reset();
    }

protected:
    explicit TklRItems(const QString& Label) : m_label(Label)
    {
        m_items.push_back(std::make_unique<TItem>());
        ResetItems();
    }
    ~TklRItems()
    {
        while (!m_items.empty())
            m_items.pop_back();
        m_count = 0;
    }
    // Appends Item and returns its index (the new Count).
    int Append(std::unique_ptr<TItem> Item)
    {
        m_items.push_back(std::move(Item));
        return ++m_count;
    }

    int m_count = 0;
    std::vector<std::unique_ptr<TItem>> m_items;

private:
    QString m_label;
};

// One header item: a caption in one cell.
class TklRH : public TklRItem {
public:
    TklRH() = default;
    QString Caption() const { return m_caption; }
    void setCaption(const QString& Value);
    // Every field back to its default.
    void Reset();

private:
    QString m_caption;
};

// The header items of one report worksheet (index box label "RHs.getItems").
class TklRHs : public TklRItems<TklRH> {
public:
    TklRHs();
    // Appends an item with these values and returns its index (the new Count).
    // Note the order of the two ellipsis flags: text before path.
    int Add(const QString& Caption, const QString& Cell, int Col, int Row, THorAlign HorAlign,
            bool FontBold, TColor FontColor, TColor CellColor, TColor GridLineTopColor,
            TColor GridLineLeftColor, TColor GridLineBottomColor, TColor GridLineRightColor,
            bool EllipsifyText, bool EllipsifyPath, bool Merge, int MergeToCol, int MergeToRow);
};

// ---------------------------------------------------------------------------
// Layout tables. Each report layout is written as a table of rows in item
// order; the fill routines turn the rows into Add calls.
// ---------------------------------------------------------------------------

// Caption id standing for the product title RH_ProductTitle.
constexpr int RH_TitleCaption = -1;
// Every worksheet's header item 1 is its title.
constexpr int RH_TitleItem = 1;

// One row of a header item table.
struct TklRHDef {
    int Index;            // the item index the row must receive
    const char* Cell;     // worksheet cell; the grid column and row follow from it
    int CaptionId;        // catalogue text id, or RH_TitleCaption
    int CaptionId2;       // catalogue text id of the second line, 0 for a one-line caption
    THorAlign HorAlign;
    bool FontBold;
    TColor FontColor;
    TColor CellColor;
    const char* Lines;    // grid lines top, left, bottom, right: K black, S silver
    const char* MergeTo;  // last cell of the merged block, "" when not merged
};

// Column and row of a cell address such as "AB13" (column A is 1); false
// when the text is not letters followed by a row number.
bool CellToColRow(const QString& Cell, int& Col, int& Row);
// The grid-line colour of a layout table letter: K black, S silver; raises
// Exception for any other letter.
TColor LayoutLineColor(char Letter);
// The caption of a header table row: the catalogue text, or two texts joined by CR LF.
QString LayoutCaption(const TklRHDef& Def);
// The checked parts of one layout table row, shared by header and field
// tables: grid column and row of the cell, the four grid-line colours and
// the merge block. Raises Exception naming "report layout <ItemKind>
// <Index> (<Cell>)" when the cell, the lines or the merge cell is malformed.
struct TLayoutCellParts {
    int Col = 0, Row = 0;
    TColor Lines[4] = {};
    bool Merge = false;
    int MergeToCol = -1, MergeToRow = -1;
};
TLayoutCellParts LayoutCellParts(const char* ItemKind, int Index, const char* Cell, const char* Lines,
                                 const char* MergeTo);
// The frame of a layout start-up step: clears Details, names the step on
// the splash window's status line (text SplashText), lets pending messages
// run and runs Fill. True when Fill finished; when it raised, false, with
// Details set to "Details: %s" (text 2366) when the exception had a message.
bool RunLayoutStep(int SplashText, QString& Details, const std::function<void()>& Fill);
// Frees the layout lists the pointers hold, in order, and sets each to nothing.
template <class TList>
void FreeLayoutLists(std::initializer_list<TList**> Lists)
{
    for (TList** List : Lists) {
        delete *List;
        *List = nullptr;
    }
}
// Frees the lists, then makes each a new empty list, in the same order.
template <class TList>
void RenewLayoutLists(std::initializer_list<TList**> Lists)
{
    FreeLayoutLists(Lists);
    for (TList** List : Lists)
        *List = new TList;
}
// Appends the rows to List in order. Raises Exception when a row's cell,
// lines or merge cell is malformed or its index is not the one Add returns.
void AddRHDefs(TklRHs& List, std::span<const TklRHDef> Defs);

// Start-up step: names itself on the splash window's status line (text 13),
// lets pending messages run, sets the five header lists to nothing, creates them in the
// order Project Summary, Baseline Summary, Target Summary, Task Summary,
// Chart Data and fills them in the same order. True on success; on an
// exception false, with Details set to "Details: %s" (text 2366) when the
// exception had a message. Lists made before the failure stay in their
// globals, for the shutdown to free.
bool InitReportHeaders(QString& Details);
