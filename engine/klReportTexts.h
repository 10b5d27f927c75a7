#pragma once
// The long texts of a report worksheet's merged cells (the project and run
// details, the options, the filter) as they print. A text keeps in its own
// cells the lines that fit a row (and, on a summary whose table is its
// items, let that table print on its first page); the lines that do not go
// on below the table, after an empty row, in rows of their own, each a copy
// of the text's row (its caption and its merged cells) holding the next
// lines that fit a row. So no row is taller than a page, every line prints,
// and the charts beside a summary's table, which keep their place whatever
// the rows do, print whole on the pages beside it. The Task Summary's table
// is its task rows, which grow with the run and print on as many pages as
// they need: its texts' other lines go on below the last task.
#include "engine/klRF.h"
#include "engine/klRH.h"

class TklXL;

// The tallest a row of text may be, in points: the most a row of a workbook
// shows in the spreadsheet program (an ".xls" file cannot even hold a row
// taller than 1,638 points), and less than a printed page at 70%.
constexpr double TextRowMaxHeight = 409;

// The last worksheet row of the header items and of field items 1 to Last
// (every item when Last is 0).
int LastItemRow(const TklRHs& RHs, const TklRFs& RFs, int Last = 0);

// The worksheet, laid out by RHs and RFs, readied for a run's values through
// the façade XL: the rows a run wrote below its table for its long texts
// removed, the table's rows fitted to what the worksheet holds (so that a
// chart that follows the cells under it stands where the worksheet shows it),
// and every chart then kept where it stands whatever the rows do.
void PrepareTextRows(TklXL& XL, const TklRHs& RHs, const TklRFs& RFs);
// The merged texts of the field items, written and their rows fitted, kept
// to what prints (above). The table is the items', kept on its first page;
// or, when GrowingTableEnd is given, rows that grow with the run and end at
// that row, below which the texts' other lines go. Texts that all fit their
// rows cost one look at the height of their rows (and, below the items'
// table, one at the page breaks). The worksheet's last row ends the rows
// below the table: the lines of a text that find no row are left out, the
// last row that holds part of it (its own cells when it has no row below)
// ends with a line saying that the rest is left out, and the captions of
// such texts (their items' names when they have none) are answered, in
// their order.
QStringList FitLongTexts(TklXL& XL, const TklRHs& RHs, const TklRFs& RFs, int GrowingTableEnd = 0);
// The rows a run wrote below the table for its long texts removed: the rows
// on whose caption cells stand the captions of the merged texts, from the
// second below the items on, or, below a growing table, the last used rows
// (the façade's used rows then end above them).
void RemoveTextRows(TklXL& XL, const TklRHs& RHs, const TklRFs& RFs, bool GrowingTable = false);
