#include "engine/RF_BLS_Consts.h"

#include "app/OBJ_Utils.h"

#include <iterator>

// Generated from the layout tables of the Baseline Summary worksheet; edit with care:
// other parts of the program address these items by their index.

namespace {

// Header items of the Baseline Summary worksheet, in item order.
// Columns: item index, cell, caption text id (RH_TitleCaption for the
// product title), text id of a second caption line (0 for one line),
// alignment, bold, font colour, fill colour, grid lines (top, left, bottom,
// right; K black, S silver), last cell of the merged block ("" when not merged).
// Colours are $BBGGRR. The comment repeats the English caption.
const TklRHDef kBLSRHs[] = {
    {  1, "A1",  RH_TitleCaption, 0,   haLeft,   true,  0xFFFFFF, 0x669933,  "KKKK", "E1"}, // product title
    {  2, "A2",  926,             0,   haLeft,   true,  0xFFFFFF, 0x669933,  "KKKK", "E2"}, // Baseline Summary
    {  3, "F1",  927,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Report Date
    {  4, "F2",  928,             0,   haLeft,   true,  0xFFFFFF, 0x000000,  "KKKK", ""}, // Cut Off Date
    {  5, "A3",  929,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKSK", ""}, // Project Title
    {  6, "A4",  930,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Project Number
    {  7, "A5",  931,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Project Client
    {  8, "A6",  932,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Data File
    {  9, "A7",  933,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // TOV Definition
    { 10, "A8",  934,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Data Source File
    { 11, "A9",  935,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Data Options
    { 12, "A10", 936,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Quantity Options
    { 13, "A11", 937,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Filter Details
    { 14, "F7",  938,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Task Counts
    { 15, "G7",  939,             0,   haCenter, true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Value
    { 16, "F8",  940,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Tasks: Total
    { 17, "F9",  941,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Tasks: Ignored
    { 18, "F10", 942,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Tasks: <> Filter
    { 19, "F11", 943,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Tasks: Processed
    { 20, "A12", 944,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Task Details
    { 21, "B12", 945,             0,   haCenter, true,  0x000000, 0xFFFFCC,  "KKKS", ""}, // Baseline Early
    { 22, "C12", 946,             0,   haCenter, true,  0x000000, 0xFFFFCC,  "KSKK", ""}, // % of Baseline Early
    { 23, "D12", 947,             0,   haCenter, true,  0xFFFFFF, 0xFF6633,  "KKKS", ""}, // Baseline
    { 24, "E12", 948,             0,   haCenter, true,  0xFFFFFF, 0xFF6633,  "KSKK", ""}, // % Baseline
    { 25, "F12", 949,             0,   haCenter, true,  0xFFFFFF, 0x800000,  "KKKS", ""}, // Baseline Late
    { 26, "G12", 950,             0,   haCenter, true,  0xFFFFFF, 0x800000,  "KSKK", ""}, // % Baseline Late
    { 27, "A13", 951,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Tasks: Valid
    { 28, "A14", 952,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Tasks: Invalid
    { 29, "A15", 953,             0,   haLeft,   false, 0x000000, clBtnFace, "KKKK", ""}, // Tasks: Warnings
    { 30, "A16", 954,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Tasks: Not Started
    { 31, "A17", 955,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Tasks: In Progress
    { 32, "A18", 956,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Tasks: Finished
    { 33, "A19", 957,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Project Details
    { 34, "B19", 958,             0,   haCenter, true,  0x000000, 0xFFFFCC,  "KKKS", ""}, // Baseline Early
    { 35, "C19", 959,             0,   haCenter, true,  0x000000, 0xFFFFCC,  "KSKK", ""}, // % of Baseline Early
    { 36, "D19", 960,             0,   haCenter, true,  0xFFFFFF, 0xFF6633,  "KKKS", ""}, // Baseline
    { 37, "E19", 961,             0,   haCenter, true,  0xFFFFFF, 0xFF6633,  "KSKK", ""}, // % of Baseline
    { 38, "F19", 962,             0,   haCenter, true,  0xFFFFFF, 0x800000,  "KKKS", ""}, // Baseline Late
    { 39, "G19", 963,             0,   haCenter, true,  0xFFFFFF, 0x800000,  "KSKK", ""}, // % of Baseline Late
    { 40, "A20", 964,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Start Date
    { 41, "A21", 965,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Finish Date
    { 42, "A22", 966,             0,   haLeft,   true,  0x000000, 0x99FFFF,  "KKKK", ""}, // Duration: Total
    { 43, "A23", 967,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Duration: To Date
    { 44, "A24", 968,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Duration: To Run
    { 45, "A25", 969,             0,   haLeft,   true,  0x000000, 0x99FFFF,  "KKKK", ""}, // Man Hours: Total
    { 46, "A26", 970,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Man Hours: To Date
    { 47, "A27", 971,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Man Hours: To Run
    { 48, "A28", 972,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Man Hours: Peak/Day
    { 49, "A29", 973,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Man Hours: Avg/Day
    { 50, "A30", 974,             0,   haLeft,   false, 0x000000, clBtnFace, "KKKK", ""}, // Man Power: Peak/Day
    { 51, "A31", 975,             0,   haLeft,   true,  0x000000, 0x99FFFF,  "KKKK", ""}, // Cost: Total
    { 52, "A32", 976,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Cost: To Date
    { 53, "A33", 977,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Cost: To Run
    { 54, "A34", 978,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Cost: Peak/Day
    { 55, "A35", 979,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Cost: Average/Day
    { 56, "A36", 980,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Progress To Date
    { 57, "B36", 981,             982, haCenter, true,  0x000000, 0xFFFFCC,  "KKKS", ""}, // Baseline Early % / (BL Early=100%)
    { 58, "C36", 983,             984, haCenter, true,  0x000000, 0xFFFFCC,  "KSKK", ""}, // Baseline Early % / (Target=100%)
    { 59, "D36", 985,             986, haCenter, true,  0xFFFFFF, 0xFF6633,  "KKKS", ""}, // Baseline % / (Baseline=100%)
    { 60, "E36", 987,             988, haCenter, true,  0xFFFFFF, 0xFF6633,  "KSKK", ""}, // Baseline % / (Target=100%)
    { 61, "F36", 989,             990, haCenter, true,  0xFFFFFF, 0x800000,  "KKKS", ""}, // Baseline Late % / (BL Late=100%)
    { 62, "G36", 991,             992, haCenter, true,  0xFFFFFF, 0x800000,  "KSKK", ""}, // Baseline Late % / (Target=100%)
    { 63, "A37", 993,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Progress: Man Hours
    { 64, "A38", 994,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Progress: Cost
};

// Field items of the Baseline Summary worksheet, in item order.
// Columns: item index, cell, name text id, value kind (the display format
// follows from it), alignment, bold, font colour, fill colour, grid lines
// (top, left, bottom, right; K black, S silver), ellipsis, last cell of the
// merged block ("" when not merged). Colours are $BBGGRR. The comment
// repeats the English name.
const TklRFDef kBLSRFs[] = {
    {  1, "G1",  995,  rfvkDate,    haLeft,  false, clWindowText, 0xFFFFFF, "KKKK", elNone, ""}, // Report Date
    {  2, "G2",  996,  rfvkDate,    haLeft,  false, clWindowText, 0xFFFFFF, "KKKK", elNone, ""}, // Cut Off Date
    {  3, "B3",  997,  rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "KKSK", elNone, "G3"}, // Project Title
    {  4, "B4",  998,  rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "SKSK", elNone, "G4"}, // Project Number
    {  5, "B5",  999,  rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "SKKK", elNone, "G5"}, // Project Client
    {  6, "B6",  1000, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "KKKK", elPath, "G6"}, // Data File
    {  7, "B7",  1001, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "KKSK", elPath, "E7"}, // TOV Definition
    {  8, "B8",  1002, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "SKSK", elPath, "E8"}, // Data Source File
    {  9, "B9",  1003, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "SKSK", elText, "E9"}, // Data Options
    { 10, "B10", 1004, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "SKSK", elText, "E10"}, // Quantity Options
    { 11, "B11", 1005, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "SKKK", elText, "E11"}, // Filter Details
    { 12, "G8",  1006, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "KKSK", elNone, ""}, // Task Counts: Total Tasks
    { 13, "G9",  1007, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "SKSK", elNone, ""}, // Task Counts: Ignored Tasks
    { 14, "G10", 1008, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "SKSK", elNone, ""}, // Task Counts: Tasks <> Filter
    { 15, "G11", 1009, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "SKKK", elNone, ""}, // Task Counts: Tasks Processed
    { 16, "B13", 1010, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Task Details: Valid Tasks (Baseline Early)
    { 17, "C13", 1011, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Task Details: Valid Tasks (% of Baseline Early)
    { 18, "D13", 1012, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Task Details: Valid Tasks (Baseline)
    { 19, "E13", 1013, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Task Details: Valid Tasks (% of Baseline)
    { 20, "F13", 1014, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Task Details: Valid Tasks (Baseline Late)
    { 21, "G13", 1015, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Task Details: Valid Tasks (% of Baseline Late)
    { 22, "B14", 1016, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Task Details: Invalid Tasks (Baseline Early)
    { 23, "C14", 1017, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Task Details: Invalid Tasks (% of Baseline Early)
    { 24, "D14", 1018, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Task Details: Invalid Tasks (Baseline)
    { 25, "E14", 1019, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Task Details: Invalid Tasks (% of Baseline)
    { 26, "F14", 1020, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Task Details: Invalid Tasks (Baseline Late)
    { 27, "G14", 1021, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Task Details: Invalid Tasks (% of Baseline Late)
    { 28, "B15", 1022, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Task Details: Task Warnings (Baseline Early)
    { 29, "C15", 1023, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Task Details: Task Warnings (% of Baseline Early)
    { 30, "D15", 1024, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Task Details: Task Warnings (Baseline)
    { 31, "E15", 1025, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Task Details: Task Warnings (% of Baseline)
    { 32, "F15", 1026, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Task Details: Task Warnings (Baseline Late)
    { 33, "G15", 1027, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Task Details: Task Warnings (% of Baseline Late)
    { 34, "B16", 1028, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Task Progress: Tasks Not Started (Baseline Early)
    { 35, "C16", 1029, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Task Progress: Tasks Not Started (% of Baseline Early)
    { 36, "D16", 1030, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Task Progress: Tasks Not Started (Baseline)
    { 37, "E16", 1031, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Task Progress: Tasks Not Started (% of Baseline)
    { 38, "F16", 1032, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Task Progress: Tasks Not Started (Baseline Late)
    { 39, "G16", 1033, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Task Progress: Tasks Not Started (% of Baseline Late)
    { 40, "B17", 1034, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Task Progress: Tasks In Progress (Baseline Early)
    { 41, "C17", 1035, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Task Progress: Tasks In Progress (% of Baseline Early)
    { 42, "D17", 1036, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Task Progress: Tasks In Progress (Baseline)
    { 43, "E17", 1037, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Task Progress: Tasks In Progress (% of Baseline)
    { 44, "F17", 1038, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Task Progress: Tasks In Progress (Baseline Late)
    { 45, "G17", 1039, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Task Progress: Tasks In Progress (% of Baseline Late)
    { 46, "B18", 1040, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Task Progress: Tasks Finished (Baseline Early)
    { 47, "C18", 1041, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Task Progress: Tasks Finished (% of Baseline Early)
    { 48, "D18", 1042, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Task Progress: Tasks Finished (Baseline)
    { 49, "E18", 1043, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Task Progress: Tasks Finished (% of Baseline)
    { 50, "F18", 1044, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Task Progress: Tasks Finished (Baseline Late)
    { 51, "G18", 1045, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Task Progress: Tasks Finished (% of Baseline Late)
    { 52, "B20", 1046, rfvkDate,    haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Start Date (Baseline Early)
    { 53, "C20", 1047, rfvkText,    haLeft,  false, 0x000000,     0x969696, "KSSK", elNone, ""}, // (filler, empty name)
    { 54, "D20", 1048, rfvkDate,    haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Start Date (Baseline)
    { 55, "E20", 1049, rfvkText,    haLeft,  false, 0x000000,     0x969696, "KSSK", elNone, ""}, // (filler, empty name)
    { 56, "F20", 1050, rfvkDate,    haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Start Date (Baseline Late)
    { 57, "G20", 1051, rfvkText,    haLeft,  false, 0x000000,     0x969696, "KSSK", elNone, ""}, // (filler, empty name)
    { 58, "B21", 1052, rfvkDate,    haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Finish Date (Baseline Early)
    { 59, "C21", 1053, rfvkText,    haLeft,  false, 0x000000,     0x969696, "SSKK", elNone, ""}, // (filler, empty name)
    { 60, "D21", 1054, rfvkDate,    haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Finish Date (Baseline)
    { 61, "E21", 1055, rfvkText,    haLeft,  false, 0x000000,     0x969696, "SSKK", elNone, ""}, // (filler, empty name)
    { 62, "F21", 1056, rfvkDate,    haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Finish Date (Baseline Late)
    { 63, "G21", 1057, rfvkText,    haLeft,  false, 0x000000,     0x969696, "SSKK", elNone, ""}, // (filler, empty name)
    { 64, "B22", 1058, rfvkInteger, haRight, true,  0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Duration Total (Baseline Early)
    { 65, "C22", 1059, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Duration Total (% of Baseline Early)
    { 66, "D22", 1060, rfvkInteger, haRight, true,  0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Duration Total (Baseline)
    { 67, "E22", 1061, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Duration Total (% of Baseline)
    { 68, "F22", 1062, rfvkInteger, haRight, true,  0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Duration Total (Baseline Late)
    { 69, "G22", 1063, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Duration Total (% of Baseline Late)
    { 70, "B23", 1064, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Duration To Date (Baseline Early)
    { 71, "C23", 1065, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Project Details: Duration To Date (% of Baseline Early)
    { 72, "D23", 1066, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Duration To Date (Baseline)
    { 73, "E23", 1067, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Project Details: Duration To Date (% of Baseline)
    { 74, "F23", 1068, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Duration To Date (Baseline Late)
    { 75, "G23", 1069, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Project Details: Duration To Date (% of Baseline Late)
    { 76, "B24", 1070, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Duration To Run (Baseline Early)
    { 77, "C24", 1071, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Project Details: Duration To Run (% of Baseline Early)
    { 78, "D24", 1072, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Duration To Run (Baseline)
    { 79, "E24", 1073, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Project Details: Duration To Run (% of Baseline)
    { 80, "F24", 1074, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Duration To Run (Baseline Late)
    { 81, "G24", 1075, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Project Details: Duration To Run (% of Baseline Late)
    { 82, "B25", 1076, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Man Hours Total (Baseline Early)
    { 83, "C25", 1077, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Man Hours Total (% of Baseline Early)
    { 84, "D25", 1078, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Man Hours Total (Baseline)
    { 85, "E25", 1079, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Man Hours Total (% of Baseline)
    { 86, "F25", 1080, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Man Hours Total (Baseline Late)
    { 87, "G25", 1081, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Man Hours Total (% of Baseline Late)
    { 88, "B26", 1082, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Man Hours To Date (Baseline Early)
    { 89, "C26", 1083, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Project Details: Man Hours To Date (% of Baseline Early)
    { 90, "D26", 1084, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Man Hours To Date (Baseline)
    { 91, "E26", 1085, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Project Details: Man Hours To Date (% of Baseline)
    { 92, "F26", 1086, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Man Hours To Date (Baseline Late)
    { 93, "G26", 1087, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Project Details: Man Hours To Date (% of Baseline Late)
    { 94, "B27", 1088, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Man Hours To Run (Baseline Early)
    { 95, "C27", 1089, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Man Hours To Run (% of Baseline Early)
    { 96, "D27", 1090, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Man Hours To Run (Baseline)
    { 97, "E27", 1091, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Man Hours To Run (% of Baseline)
    { 98, "F27", 1092, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Man Hours To Run (Baseline Late)
    { 99, "G27", 1093, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Man Hours To Run (% of Baseline Late)
    {100, "B28", 1094, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Man Hours Peak per Day (Baseline Early)
    {101, "C28", 1095, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Man Hours Peak per Day (% of Baseline Early)
    {102, "D28", 1096, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Man Hours Peak per Day (Baseline)
    {103, "E28", 1097, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Man Hours Peak per Day (% of Baseline)
    {104, "F28", 1098, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Man Hours Peak per Day (Baseline Late)
    {105, "G28", 1099, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Man Hours Peak per Day (% of Baseline Late)
    {106, "B29", 1100, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Man Hours Average per Day (Baseline Early)
    {107, "C29", 1101, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Project Details: Man Hours Average per Day (% of Baseline Early)
    {108, "D29", 1102, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Man Hours Average per Day (Baseline)
    {109, "E29", 1103, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Project Details: Man Hours Average per Day (% of Baseline)
    {110, "F29", 1104, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Man Hours Average per Day (Baseline Late)
    {111, "G29", 1105, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Project Details: Man Hours Average per Day (% of Baseline Late)
    {112, "B30", 1106, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Man Power Peak per Day (Baseline Early)
    {113, "C30", 1107, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Man Power Peak per Day (% of Baseline Early)
    {114, "D30", 1108, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Man Power Peak per Day (Baseline)
    {115, "E30", 1109, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Man Power Peak per Day (% of Baseline)
    {116, "F30", 1110, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Man Power Peak per Day (Baseline Late)
    {117, "G30", 1111, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Man Power Peak per Day (% of Baseline Late)
    {118, "B31", 1112, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Cost Total (Baseline Early)
    {119, "C31", 1113, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Cost Total (% of Baseline Early)
    {120, "D31", 1114, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Cost Total (Baseline)
    {121, "E31", 1115, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Cost Total (% of Baseline)
    {122, "F31", 1116, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Cost Total (Baseline Late)
    {123, "G31", 1117, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Cost Total (% of Baseline Late)
    {124, "B32", 1118, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Cost To Date (Baseline Early)
    {125, "C32", 1119, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Project Details: Cost To Date (% of Baseline Early)
    {126, "D32", 1120, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Cost To Date (Baseline)
    {127, "E32", 1121, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Project Details: Cost To Date (% of Baseline)
    {128, "F32", 1122, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Cost To Date (Baseline Late)
    {129, "G32", 1123, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Project Details: Cost To Date (% of Baseline Late)
    {130, "B33", 1124, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Cost To Run (Baseline Early)
    {131, "C33", 1125, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Cost To Run (% of Baseline Early)
    {132, "D33", 1126, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Cost To Run (Baseline)
    {133, "E33", 1127, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Cost To Run (% of Baseline)
    {134, "F33", 1128, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Cost To Run (Baseline Late)
    {135, "G33", 1129, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Cost To Run (% of Baseline Late)
    {136, "B34", 1130, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Cost Peak per Day (Baseline Early)
    {137, "C34", 1131, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Cost Peak per Day (% of Baseline Early)
    {138, "D34", 1132, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Cost Peak per Day (Baseline)
    {139, "E34", 1133, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Cost Peak per Day (% of Baseline)
    {140, "F34", 1134, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Cost Peak per Day (Baseline Late)
    {141, "G34", 1135, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Cost Peak per Day (% of Baseline Late)
    {142, "B35", 1136, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Cost Average per Day (Baseline Early)
    {143, "C35", 1137, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Project Details: Cost Average per Day (% of Baseline Early)
    {144, "D35", 1138, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Cost Average per Day (Baseline)
    {145, "E35", 1139, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Project Details: Cost Average per Day (% of Baseline)
    {146, "F35", 1140, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Cost Average per Day (Baseline Late)
    {147, "G35", 1141, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Project Details: Cost Average per Day (% of Baseline Late)
    {148, "B37", 1142, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Progress: Man Hours Baseline Early % (Baseline Early = 100%)
    {149, "C37", 1143, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Progress: Man Hours Baseline Early % (Target = 100%)
    {150, "D37", 1144, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Progress: Man Hours Baseline % (Baseline = 100%)
    {151, "E37", 1145, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Progress: Man Hours Baseline % (Target = 100%)
    {152, "F37", 1146, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Progress: Man Hours Baseline Late % (Baseline Late = 100%)
    {153, "G37", 1147, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Progress: Man Hours Baseline Late % (Target = 100%)
    {154, "B38", 1148, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Progress: Cost Baseline Early % (Baseline Early = 100%)
    {155, "C38", 1149, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Progress: Cost Baseline Early % (Target = 100%)
    {156, "D38", 1150, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Progress: Cost Baseline % (Baseline = 100%)
    {157, "E38", 1151, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Progress: Cost Baseline % (Target = 100%)
    {158, "F38", 1152, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Progress: Cost Baseline Late % (Baseline Late = 100%)
    {159, "G38", 1153, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Progress: Cost Baseline Late % (Target = 100%)
};

static_assert(std::size(kBLSRHs) == BLS_RHCount);
static_assert(std::size(kBLSRFs) == BLS_RFCount);

} // namespace

std::span<const TklRHDef> BLSRHDefs() { return kBLSRHs; }
std::span<const TklRFDef> BLSRFDefs() { return kBLSRFs; }

void InitBLSRHs() { AddRHDefs(*objRHs_BLS, kBLSRHs); }
void InitBLSRFs() { AddRFDefs(*objRFs_BLS, kBLSRFs); }
