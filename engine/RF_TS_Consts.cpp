#include "engine/RF_TS_Consts.h"

#include "app/OBJ_Utils.h"

#include <iterator>

// Generated from the layout tables of the Task Summary worksheet; edit with care:
// other parts of the program address these items by their index.

namespace {

// Header items of the Task Summary worksheet, in item order.
// Columns: item index, cell, caption text id (RH_TitleCaption for the
// product title), text id of a second caption line (0 for one line),
// alignment, bold, font colour, fill colour, grid lines (top, left, bottom,
// right; K black, S silver), last cell of the merged block ("" when not merged).
// Colours are $BBGGRR. The comment repeats the English caption.
const TklRHDef kTSRHs[] = {
    {  1, "A1",  RH_TitleCaption, 0,    haLeft,   true,  0xFFFFFF, 0x669933,  "KKKK", "O1"}, // product title
    {  2, "A2",  1382,            0,    haLeft,   true,  0xFFFFFF, 0x669933,  "KKKK", "O2"}, // Task Summary
    {  3, "P1",  1383,            0,    haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Report Date
    {  4, "P2",  1384,            0,    haLeft,   true,  0xFFFFFF, 0x000000,  "KKKK", ""}, // Cut Off Date
    {  5, "A3",  1385,            0,    haLeft,   true,  0x000000, 0x00FFFF,  "KKSK", "B3"}, // Project Title
    {  6, "A4",  1386,            0,    haLeft,   false, 0x000000, clBtnFace, "SKSK", "B4"}, // Project Number
    {  7, "A5",  1387,            0,    haLeft,   false, 0x000000, clBtnFace, "SKKK", "B5"}, // Project Client
    {  8, "A6",  1388,            0,    haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", "B6"}, // Data File
    {  9, "A7",  1389,            0,    haLeft,   false, 0x000000, clBtnFace, "KKSK", "B7"}, // TOV Definition
    { 10, "A8",  1390,            0,    haLeft,   false, 0x000000, clBtnFace, "SKSK", "B8"}, // Data Source File
    { 11, "A9",  1391,            0,    haLeft,   false, 0x000000, clBtnFace, "SKSK", "B9"}, // Data Options
    { 12, "A10", 1392,            0,    haLeft,   false, 0x000000, clBtnFace, "SKSK", "B10"}, // Quantity Options
    { 13, "A11", 1393,            0,    haLeft,   false, 0x000000, clBtnFace, "SKKK", "B11"}, // Filter Details
    { 14, "P7",  1394,            0,    haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Task Counts
    { 15, "Q7",  1395,            0,    haCenter, true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Value
    { 16, "P8",  1396,            0,    haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Total
    { 17, "P9",  1397,            0,    haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Ignored
    { 18, "P10", 1398,            0,    haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // <> Filter
    { 19, "P11", 1399,            0,    haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Processed
    { 20, "N10", 1400,            0,    haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Total
    { 21, "O10", 1401,            0,    haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Total
    { 22, "A12", 1402,            0,    haCenter, true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Row No.
    { 23, "B12", 1403,            0,    haCenter, true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Task ID
    { 24, "C12", 1404,            0,    haCenter, true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Task Name
    { 25, "D12", 1407,            1408, haCenter, true,  0x000000, 0xFFFFCC,  "KKKK", ""}, // Baseline / Early Task
    { 26, "E12", 1405,            1406, haCenter, true,  0xFFFFFF, 0xFF6633,  "KKKK", ""}, // Baseline / Task
    { 27, "F12", 1409,            1410, haCenter, true,  0xFFFFFF, 0x800000,  "KKKK", ""}, // Baseline / Late Task
    { 28, "G12", 1411,            1412, haCenter, true,  0x000000, 0x00FF00,  "KKKK", ""}, // Actual / Task
    { 29, "H12", 1415,            1416, haCenter, true,  0x000000, 0x00CCFF,  "KKKK", ""}, // Target / Early Task
    { 30, "I12", 1413,            1414, haCenter, true,  0xFFFFFF, 0x0000FF,  "KKKK", ""}, // Target / Task
    { 31, "J12", 1417,            1418, haCenter, true,  0xFFFFFF, 0x003399,  "KKKK", ""}, // Target / Late Task
    { 32, "K12", 1419,            0,    haCenter, true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Invalid Task Details
    { 33, "L12", 1420,            0,    haCenter, true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Task Warnings
    { 34, "M12", 1421,            1422, haCenter, true,  0x000000, 0x00CC99,  "KKKK", ""}, // Growth / Duration
    { 35, "N12", 1423,            1424, haCenter, true,  0x000000, 0x00CC99,  "KKKK", ""}, // Growth / Man Hours
    { 36, "O12", 1425,            1426, haCenter, true,  0x000000, 0x00CC99,  "KKKK", ""}, // Growth / Cost
    { 37, "P12", 1427,            1428, haCenter, true,  0x000000, 0x00CCFF,  "KKKK", ""}, // Slippage / Start
    { 38, "Q12", 1429,            1430, haCenter, true,  0x000000, 0x00CCFF,  "KKKK", ""}, // Slippage / Finish
};

// Field items of the Task Summary worksheet, in item order.
// Columns: item index, cell, name text id, value kind (the display format
// follows from it), alignment, bold, font colour, fill colour, grid lines
// (top, left, bottom, right; K black, S silver), ellipsis, last cell of the
// merged block ("" when not merged). Colours are $BBGGRR. The comment
// repeats the English name.
const TklRFDef kTSRFs[] = {
    {  1, "Q1",  1431, rfvkDate,    haLeft,   false, clWindowText, 0xFFFFFF, "KKKK", elNone, ""}, // Report Date
    {  2, "Q2",  1432, rfvkDate,    haLeft,   false, clWindowText, 0xFFFFFF, "KKKK", elNone, ""}, // Cut Off Date
    {  3, "C3",  1433, rfvkText,    haLeft,   false, clWindowText, 0xFFFFFF, "KKSK", elNone, "Q3"}, // Project Title
    {  4, "C4",  1434, rfvkText,    haLeft,   false, clWindowText, 0xFFFFFF, "SKSK", elNone, "Q4"}, // Project Number
    {  5, "C5",  1435, rfvkText,    haLeft,   false, clWindowText, 0xFFFFFF, "SKKK", elNone, "Q5"}, // Project Client
    {  6, "C6",  1436, rfvkText,    haLeft,   false, clWindowText, 0xFFFFFF, "KKKK", elPath, "Q6"}, // Data File
    {  7, "C7",  1437, rfvkText,    haLeft,   false, clWindowText, 0xFFFFFF, "KKSK", elPath, "O7"}, // TOV Definition
    {  8, "C8",  1438, rfvkText,    haLeft,   false, clWindowText, 0xFFFFFF, "SKSK", elPath, "O8"}, // Data Source File
    {  9, "C9",  1439, rfvkText,    haLeft,   false, clWindowText, 0xFFFFFF, "SKSK", elText, "O9"}, // Data Options
    { 10, "C10", 1440, rfvkText,    haLeft,   false, clWindowText, 0xFFFFFF, "SKSK", elText, "M10"}, // Quantity Options
    { 11, "C11", 1441, rfvkText,    haLeft,   false, clWindowText, 0xFFFFFF, "SKKK", elText, "M11"}, // Filter Details
    { 12, "Q8",  1442, rfvkInteger, haRight,  false, clWindowText, 0xFFFFFF, "KKSK", elNone, ""}, // Task Counts: Total Tasks
    { 13, "Q9",  1443, rfvkInteger, haRight,  false, clWindowText, 0xFFFFFF, "SKSK", elNone, ""}, // Task Counts: Ignored Tasks
    { 14, "Q10", 1444, rfvkInteger, haRight,  false, clWindowText, 0xFFFFFF, "SKSK", elNone, ""}, // Task Counts: Tasks <> Filter
    { 15, "Q11", 1445, rfvkInteger, haRight,  false, clWindowText, 0xFFFFFF, "SKKK", elNone, ""}, // Task Counts: Tasks Processed
    { 16, "N11", 1446, rfvkFloat,   haRight,  false, clWindowText, 0xFFFFFF, "KKKK", elNone, ""}, // Growth Man Hours: Total
    { 17, "O11", 1447, rfvkFloat,   haRight,  false, clWindowText, 0xFFFFFF, "KKKK", elNone, ""}, // Growth Cost: Total
    { 18, "A13", 1448, rfvkInteger, haLeft,   false, clWindowText, 0xFFFFFF, "KKSK", elNone, ""}, // Task Row No.
    { 19, "B13", 1449, rfvkText,    haLeft,   false, clWindowText, 0xFFFFFF, "KKSK", elNone, ""}, // Task ID
    { 20, "C13", 1450, rfvkText,    haLeft,   false, clWindowText, 0xFFFFFF, "KKSK", elNone, ""}, // Task Name
    { 21, "D13", 1452, rfvkText,    haCenter, false, 0x000000,     0xFFCC99, "KKSK", elNone, ""}, // Baseline Early Task
    { 22, "E13", 1451, rfvkText,    haCenter, false, 0x000000,     0xFFCC99, "KKSK", elNone, ""}, // Baseline Task
    { 23, "F13", 1453, rfvkText,    haCenter, false, 0x000000,     0xFFCC99, "KKSK", elNone, ""}, // Baseline Late Task
    { 24, "G13", 1454, rfvkText,    haCenter, false, 0x000000,     0xCCFFCC, "KKSK", elNone, ""}, // Actual Task
    { 25, "H13", 1456, rfvkText,    haCenter, false, 0x000000,     0x99CCFF, "KKSK", elNone, ""}, // Target Early Task
    { 26, "I13", 1455, rfvkText,    haCenter, false, 0x000000,     0x99CCFF, "KKSK", elNone, ""}, // Target Task
    { 27, "J13", 1457, rfvkText,    haCenter, false, 0x000000,     0x99CCFF, "KKSK", elNone, ""}, // Target Late Task
    { 28, "K13", 1458, rfvkText,    haLeft,   false, clWindowText, 0xFFFFFF, "KKSK", elNone, ""}, // Invalid Task Fields
    { 29, "L13", 1459, rfvkText,    haLeft,   false, clWindowText, 0xFFFFFF, "KKSK", elNone, ""}, // Task Warnings
    { 30, "M13", 1460, rfvkInteger, haRight,  false, clWindowText, 0xFFFFFF, "KKSK", elNone, ""}, // Growth Duration
    { 31, "N13", 1461, rfvkFloat,   haRight,  false, clWindowText, 0xFFFFFF, "KKSK", elNone, ""}, // Growth Man Hours
    { 32, "O13", 1462, rfvkFloat,   haRight,  false, clWindowText, 0xFFFFFF, "KKSK", elNone, ""}, // Growth Cost
    { 33, "P13", 1463, rfvkInteger, haRight,  false, clWindowText, 0xFFFFFF, "KKSK", elNone, ""}, // Slippage Start
    { 34, "Q13", 1464, rfvkInteger, haRight,  false, clWindowText, 0xFFFFFF, "KKSK", elNone, ""}, // Slippage Finish
};

static_assert(std::size(kTSRHs) == TS_RHCount);
static_assert(std::size(kTSRFs) == TS_RFCount);

} // namespace

std::span<const TklRHDef> TSRHDefs() { return kTSRHs; }
std::span<const TklRFDef> TSRFDefs() { return kTSRFs; }

void InitTSRHs() { AddRHDefs(*objRHs_TS, kTSRHs); }
void InitTSRFs() { AddRFDefs(*objRFs_TS, kTSRFs); }
