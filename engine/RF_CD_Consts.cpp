#include "engine/RF_CD_Consts.h"

#include "app/OBJ_Utils.h"

#include <iterator>

// Generated from the layout tables of the Chart Data worksheet; edit with care:
// other parts of the program address these items by their index.

namespace {

// Header items of the Chart Data worksheet, in item order.
// Columns: item index, cell, caption text id (RH_TitleCaption for the
// product title), text id of a second caption line (0 for one line),
// alignment, bold, font colour, fill colour, grid lines (top, left, bottom,
// right; K black, S silver), last cell of the merged block ("" when not merged).
// Colours are $BBGGRR. The comment repeats the English caption.
const TklRHDef kCDRHs[] = {
    {  1, "A1", RH_TitleCaption, 0, haLeft, true,  0xFFFFFF, 0x669933,  "KKKK", "H1"}, // product title
    {  2, "A2", 1465,            0, haLeft, true,  0xFFFFFF, 0x669933,  "KKKK", "J2"}, // Chart Data
    {  3, "I1", 1466,            0, haLeft, true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Report Date
    {  4, "I3", 1467,            0, haLeft, true,  0xFFFFFF, 0x000000,  "KKKK", ""}, // Cut Off Date
    {  5, "J3", 1468,            0, haLeft, true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Chart Value
    {  6, "A3", 1469,            0, haLeft, true,  0x000000, 0x00FFFF,  "KKSK", ""}, // Project Title
    {  7, "A4", 1470,            0, haLeft, false, 0x000000, clBtnFace, "SKSK", ""}, // Project Number
    {  8, "A5", 1471,            0, haLeft, false, 0x000000, clBtnFace, "SKKK", ""}, // Project Client
};

// Field items of the Chart Data worksheet, in item order.
// Columns: item index, cell, name text id, value kind (the display format
// follows from it), alignment, bold, font colour, fill colour, grid lines
// (top, left, bottom, right; K black, S silver), ellipsis, last cell of the
// merged block ("" when not merged). Colours are $BBGGRR. The comment
// repeats the English name.
const TklRFDef kCDRFs[] = {
    {  1, "J1", 1472, rfvkDate,    haLeft, false, clWindowText, 0xFFFFFF, "KKKK", elNone, ""}, // Report Date
    {  2, "I4", 1473, rfvkDate,    haLeft, false, 0xFFFFFF,     0x000000, "KKKK", elNone, ""}, // Cut Off Date
    {  3, "I5", 1473, rfvkDate,    haLeft, false, 0xFFFFFF,     0x000000, "KKKK", elNone, ""}, // Cut Off Date
    {  4, "J4", 1474, rfvkInteger, haLeft, false, 0x000000,     0xC0C0C0, "KKKK", elNone, ""}, // Chart Value
    {  5, "J5", 1474, rfvkInteger, haLeft, false, 0x000000,     0xC0C0C0, "KKKK", elNone, ""}, // Chart Value
    {  6, "B3", 1475, rfvkText,    haLeft, false, clWindowText, 0xFFFFFF, "KKSK", elNone, "G3"}, // Project Title
    {  7, "B4", 1476, rfvkText,    haLeft, false, clWindowText, 0xFFFFFF, "SKSK", elNone, "G4"}, // Project Number
    {  8, "B5", 1477, rfvkText,    haLeft, false, clWindowText, 0xFFFFFF, "SKKK", elNone, "G5"}, // Project Client
};

static_assert(std::size(kCDRHs) == CD_RHCount);
static_assert(std::size(kCDRFs) == CD_RFCount);

} // namespace

std::span<const TklRHDef> CDRHDefs() { return kCDRHs; }
std::span<const TklRFDef> CDRFDefs() { return kCDRFs; }

void InitCDRHs() { AddRHDefs(*objRHs_CD, kCDRHs); }
void InitCDRFs() { AddRFDefs(*objRFs_CD, kCDRFs); }
