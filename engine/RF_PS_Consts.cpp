#include "engine/RF_PS_Consts.h"

#include "app/OBJ_Utils.h"

#include <iterator>

// Generated from the layout tables of the Project Summary worksheet; edit with care:
// other parts of the program address these items by their index.

namespace {

// Header items of the Project Summary worksheet, in item order.
// Columns: item index, cell, caption text id (RH_TitleCaption for the
// product title), text id of a second caption line (0 for one line),
// alignment, bold, font colour, fill colour, grid lines (top, left, bottom,
// right; K black, S silver), last cell of the merged block ("" when not merged).
// Colours are $BBGGRR. The comment repeats the English caption.
const TklRHDef kPSRHs[] = {
    {  1, "A1",  RH_TitleCaption, 0,   haLeft,   true,  0xFFFFFF, 0x669933,  "KKKK", "E1"}, // product title
    {  2, "A2",  656,             0,   haLeft,   true,  0xFFFFFF, 0x669933,  "KKKK", "E2"}, // Project Summary
    {  3, "F1",  657,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Report Date
    {  4, "F2",  658,             0,   haLeft,   true,  0xFFFFFF, 0x000000,  "KKKK", ""}, // Cut Off Date
    {  5, "A3",  659,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKSK", ""}, // Project Title
    {  6, "A4",  660,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Project Number
    {  7, "A5",  661,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Project Client
    {  8, "A6",  662,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Data File
    {  9, "A7",  663,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // TOV Definition
    { 10, "A8",  664,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Data Source File
    { 11, "A9",  665,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Data Options
    { 12, "A10", 666,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Quantity Options
    { 13, "A11", 667,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Filter Details
    { 14, "F7",  668,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Task Counts
    { 15, "G7",  669,             0,   haCenter, true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Value
    { 16, "F8",  670,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Tasks: Total
    { 17, "F9",  671,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Tasks: Ignored
    { 18, "F10", 672,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Tasks: <> Filter
    { 19, "F11", 673,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Tasks: Processed
    { 20, "A12", 674,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Task Details
    { 21, "B12", 675,             0,   haCenter, true,  0xFFFFFF, 0xFF6633,  "KKKS", ""}, // Baseline
    { 22, "C12", 676,             0,   haCenter, true,  0xFFFFFF, 0xFF6633,  "KSKK", ""}, // % of Baseline
    { 23, "D12", 677,             0,   haCenter, true,  0x000000, 0x00FF00,  "KKKS", ""}, // Actual
    { 24, "E12", 678,             0,   haCenter, true,  0x000000, 0x00FF00,  "KSKK", ""}, // % Actual
    { 25, "F12", 679,             0,   haCenter, true,  0xFFFFFF, 0x0000FF,  "KKKS", ""}, // Target
    { 26, "G12", 680,             0,   haCenter, true,  0xFFFFFF, 0x0000FF,  "KSKK", ""}, // % Target
    { 27, "A13", 681,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Tasks: Valid
    { 28, "A14", 682,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Tasks: Invalid
    { 29, "A15", 683,             0,   haLeft,   false, 0x000000, clBtnFace, "KKKK", ""}, // Tasks: Warnings
    { 30, "A16", 684,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Tasks: Not Started
    { 31, "A17", 685,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Tasks: In Progress
    { 32, "A18", 686,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Tasks: Finished
    { 33, "A19", 687,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Project Details
    { 34, "B19", 688,             0,   haCenter, true,  0xFFFFFF, 0xFF6633,  "KKKS", ""}, // Baseline
    { 35, "C19", 689,             0,   haCenter, true,  0xFFFFFF, 0xFF6633,  "KSKK", ""}, // % of Baseline
    { 36, "D19", 690,             0,   haCenter, true,  0x000000, 0x00FF00,  "KKKS", ""}, // Actual
    { 37, "E19", 691,             0,   haCenter, true,  0x000000, 0x00FF00,  "KSKK", ""}, // % of Actual
    { 38, "F19", 692,             0,   haCenter, true,  0xFFFFFF, 0x0000FF,  "KKKS", ""}, // Target
    { 39, "G19", 693,             0,   haCenter, true,  0xFFFFFF, 0x0000FF,  "KSKK", ""}, // % of Target
    { 40, "A20", 694,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Start Date
    { 41, "A21", 695,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Finish Date
    { 42, "A22", 696,             0,   haLeft,   true,  0x000000, 0x99FFFF,  "KKKK", ""}, // Duration: Total
    { 43, "A23", 697,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Duration: To Date
    { 44, "A24", 698,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Duration: To Run
    { 45, "A25", 699,             0,   haLeft,   true,  0x000000, 0x99FFFF,  "KKKK", ""}, // Man Hours: Total
    { 46, "A26", 700,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Man Hours: To Date
    { 47, "A27", 701,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Man Hours: To Run
    { 48, "A28", 702,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Man Hours: Peak/Day
    { 49, "A29", 703,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Man Hours: Avg/Day
    { 50, "A30", 704,             0,   haLeft,   false, 0x000000, clBtnFace, "KKKK", ""}, // Man Power: Peak/Day
    { 51, "A31", 705,             0,   haLeft,   true,  0x000000, 0x99FFFF,  "KKKK", ""}, // Cost: Total
    { 52, "A32", 706,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Cost: To Date
    { 53, "A33", 707,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Cost: To Run
    { 54, "A34", 708,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Cost: Peak/Day
    { 55, "A35", 709,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Cost: Average/Day
    { 56, "A36", 710,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Progress To Date
    { 57, "B36", 711,             712, haCenter, true,  0xFFFFFF, 0xFF6633,  "KKKS", ""}, // Baseline % / (Baseline=100%)
    { 58, "C36", 713,             714, haCenter, true,  0xFFFFFF, 0xFF6633,  "KSKK", ""}, // Baseline % / (Target=100%)
    { 59, "D36", 715,             716, haCenter, true,  0x000000, 0x00FF00,  "KKKS", ""}, // Actual % / (Baseline=100%)
    { 60, "E36", 717,             718, haCenter, true,  0x000000, 0x00FF00,  "KSKK", ""}, // Actual % / (Target=100%)
    { 61, "F36", 719,             720, haCenter, true,  0xFFFFFF, 0x0000FF,  "KKKS", ""}, // Target % / (Baseline=100%)
    { 62, "G36", 721,             722, haCenter, true,  0xFFFFFF, 0x0000FF,  "KSKK", ""}, // Target % / (Target=100%)
    { 63, "A37", 723,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Progress: Man Hours
    { 64, "A38", 724,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Progress: Cost
    { 65, "A39", 725,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Project Status
    { 66, "B39", 726,             0,   haCenter, true,  0x000000, 0x00FFFF,  "KKKS", ""}, // Value
    { 67, "C39", 727,             0,   haCenter, true,  0xFFFFFF, 0xFF6633,  "KSKS", ""}, // % of Baseline
    { 68, "D39", 728,             0,   haCenter, true,  0x000000, 0x00FFFF,  "KSKK", ""}, // Status
    { 69, "A40", 729,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Slippage: Start
    { 70, "A41", 730,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Slippage: Finish
    { 71, "A42", 731,             0,   haLeft,   false, 0x000000, clBtnFace, "KKSK", ""}, // Growth: Duration
    { 72, "A43", 732,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSK", ""}, // Growth: Man Hours
    { 73, "A44", 733,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Growth: Cost
    { 74, "E39", 734,             0,   haLeft,   true,  0x000000, 0x00FFFF,  "KKKK", ""}, // Task Status
    { 75, "F39", 735,             0,   haCenter, true,  0x000000, 0x00FFFF,  "KKKS", ""}, // Tasks
    { 76, "G39", 736,             0,   haCenter, true,  0x000000, 0x00FFFF,  "KSKK", ""}, // % of Tasks
    { 77, "E40", 737,             0,   haLeft,   false, 0x000000, clBtnFace, "KKKS", ""}, // Tasks Starting Late
    { 78, "E41", 738,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Tasks Finishing Late
    { 79, "E42", 739,             0,   haLeft,   false, 0x000000, clBtnFace, "KKKS", ""}, // Increased: Duration
    { 80, "E43", 740,             0,   haLeft,   false, 0x000000, clBtnFace, "SKSS", ""}, // Increased: Man Hours
    { 81, "E44", 741,             0,   haLeft,   false, 0x000000, clBtnFace, "SKKK", ""}, // Increased: Cost
};

// Field items of the Project Summary worksheet, in item order.
// Columns: item index, cell, name text id, value kind (the display format
// follows from it), alignment, bold, font colour, fill colour, grid lines
// (top, left, bottom, right; K black, S silver), ellipsis, last cell of the
// merged block ("" when not merged). Colours are $BBGGRR. The comment
// repeats the English name.
const TklRFDef kPSRFs[] = {
    {  1, "G1",  742, rfvkDate,    haLeft,  false, clWindowText, 0xFFFFFF, "KKKK", elNone, ""}, // Report Date
    {  2, "G2",  743, rfvkDate,    haLeft,  false, clWindowText, 0xFFFFFF, "KKKK", elNone, ""}, // Cut Off Date
    {  3, "B3",  744, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "KKSK", elNone, "G3"}, // Project Title
    {  4, "B4",  745, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "SKSK", elNone, "G4"}, // Project Number
    {  5, "B5",  746, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "SKKK", elNone, "G5"}, // Project Client
    {  6, "B6",  747, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "KKKK", elPath, "G6"}, // Data File
    {  7, "B7",  748, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "KKSK", elPath, "E7"}, // TOV Definition
    {  8, "B8",  749, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "SKSK", elPath, "E8"}, // Data Source File
    {  9, "B9",  750, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "SKSK", elText, "E9"}, // Data Options
    { 10, "B10", 751, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "SKSK", elText, "E10"}, // Quantity Options
    { 11, "B11", 752, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "SKKK", elText, "E11"}, // Filter Details
    { 12, "G8",  753, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "KKSK", elNone, ""}, // Task Counts: Total Tasks
    { 13, "G9",  754, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "SKSK", elNone, ""}, // Task Counts: Ignored Tasks
    { 14, "G10", 755, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "SKSK", elNone, ""}, // Task Counts: Tasks <> Filter
    { 15, "G11", 756, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "SKKK", elNone, ""}, // Task Counts: Tasks Processed
    { 16, "B13", 757, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Task Details: Valid Tasks (Baseline)
    { 17, "C13", 758, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Task Details: Valid Tasks (% of Baseline)
    { 18, "D13", 759, rfvkInteger, haRight, false, 0x000000,     0xCCFFCC, "KKSS", elNone, ""}, // Task Details: Valid Tasks (Actual)
    { 19, "E13", 760, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "KSSK", elNone, ""}, // Task Details: Valid Tasks (% of Actual)
    { 20, "F13", 761, rfvkInteger, haRight, false, 0x000000,     0x99CCFF, "KKSS", elNone, ""}, // Task Details: Valid Tasks (Target)
    { 21, "G13", 762, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "KSSK", elNone, ""}, // Task Details: Valid Tasks (% of Target)
    { 22, "B14", 763, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Task Details: Invalid Tasks (Baseline)
    { 23, "C14", 764, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Task Details: Invalid Tasks (% of Baseline)
    { 24, "D14", 765, rfvkInteger, haRight, false, 0x000000,     0xCCFFCC, "SKKS", elNone, ""}, // Task Details: Invalid Tasks (Actual)
    { 25, "E14", 766, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SSKK", elNone, ""}, // Task Details: Invalid Tasks (% of Actual)
    { 26, "F14", 767, rfvkInteger, haRight, false, 0x000000,     0x99CCFF, "SKKS", elNone, ""}, // Task Details: Invalid Tasks (Target)
    { 27, "G14", 768, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SSKK", elNone, ""}, // Task Details: Invalid Tasks (% of Target)
    { 28, "B15", 769, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Task Details: Task Warnings (Baseline)
    { 29, "C15", 770, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Task Details: Task Warnings (% of Baseline)
    { 30, "D15", 771, rfvkInteger, haRight, false, 0x000000,     0xCCFFCC, "KKKS", elNone, ""}, // Task Details: Task Warnings (Actual)
    { 31, "E15", 772, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "KSKK", elNone, ""}, // Task Details: Task Warnings (% of Actual)
    { 32, "F15", 773, rfvkInteger, haRight, false, 0x000000,     0x99CCFF, "KKKS", elNone, ""}, // Task Details: Task Warnings (Target)
    { 33, "G15", 774, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "KSKK", elNone, ""}, // Task Details: Task Warnings (% of Target)
    { 34, "B16", 775, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Task Progress: Tasks Not Started (Baseline)
    { 35, "C16", 776, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Task Progress: Tasks Not Started (% of Baseline)
    { 36, "D16", 777, rfvkInteger, haRight, false, 0x000000,     0xCCFFCC, "KKSS", elNone, ""}, // Task Progress: Tasks Not Started (Actual)
    { 37, "E16", 778, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "KSSK", elNone, ""}, // Task Progress: Tasks Not Started (% of Actual)
    { 38, "F16", 779, rfvkInteger, haRight, false, 0x000000,     0x99CCFF, "KKSS", elNone, ""}, // Task Progress: Tasks Not Started (Target)
    { 39, "G16", 780, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "KSSK", elNone, ""}, // Task Progress: Tasks Not Started (% of Target)
    { 40, "B17", 781, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Task Progress: Tasks In Progress (Baseline)
    { 41, "C17", 782, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Task Progress: Tasks In Progress (% of Baseline)
    { 42, "D17", 783, rfvkInteger, haRight, false, 0x000000,     0xCCFFCC, "SKSS", elNone, ""}, // Task Progress: Tasks In Progress (Actual)
    { 43, "E17", 784, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SSSK", elNone, ""}, // Task Progress: Tasks In Progress (% of Actual)
    { 44, "F17", 785, rfvkInteger, haRight, false, 0x000000,     0x99CCFF, "SKSS", elNone, ""}, // Task Progress: Tasks In Progress (Target)
    { 45, "G17", 786, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SSSK", elNone, ""}, // Task Progress: Tasks In Progress (% of Target)
    { 46, "B18", 787, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Task Progress: Tasks Finished (Baseline)
    { 47, "C18", 788, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Task Progress: Tasks Finished (% of Baseline)
    { 48, "D18", 789, rfvkInteger, haRight, false, 0x000000,     0xCCFFCC, "SKKS", elNone, ""}, // Task Progress: Tasks Finished (Actual)
    { 49, "E18", 790, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SSKK", elNone, ""}, // Task Progress: Tasks Finished (% of Actual)
    { 50, "F18", 791, rfvkInteger, haRight, false, 0x000000,     0x99CCFF, "SKKS", elNone, ""}, // Task Progress: Tasks Finished (Target)
    { 51, "G18", 792, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SSKK", elNone, ""}, // Task Progress: Tasks Finished (% of Target)
    { 52, "B20", 793, rfvkDate,    haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Start Date (Baseline)
    { 53, "C20", 794, rfvkText,    haLeft,  false, 0x000000,     0x969696, "KSSK", elNone, ""}, // (filler, empty name)
    { 54, "D20", 795, rfvkDate,    haRight, false, 0x000000,     0xCCFFCC, "KKSS", elNone, ""}, // Project Details: Start Date (Actual)
    { 55, "E20", 796, rfvkText,    haLeft,  false, 0x000000,     0x969696, "KSSK", elNone, ""}, // (filler, empty name)
    { 56, "F20", 797, rfvkDate,    haRight, false, 0x000000,     0x99CCFF, "KKSS", elNone, ""}, // Project Details: Start Date (Target)
    { 57, "G20", 798, rfvkText,    haLeft,  false, 0x000000,     0x969696, "KSSK", elNone, ""}, // (filler, empty name)
    { 58, "B21", 799, rfvkDate,    haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Finish Date (Baseline)
    { 59, "C21", 800, rfvkText,    haLeft,  false, 0x000000,     0x969696, "SSKK", elNone, ""}, // (filler, empty name)
    { 60, "D21", 801, rfvkDate,    haRight, false, 0x000000,     0xCCFFCC, "SKKS", elNone, ""}, // Project Details: Finish Date (Actual)
    { 61, "E21", 802, rfvkText,    haLeft,  false, 0x000000,     0x969696, "SSKK", elNone, ""}, // (filler, empty name)
    { 62, "F21", 803, rfvkDate,    haRight, false, 0x000000,     0x99CCFF, "SKKS", elNone, ""}, // Project Details: Finish Date (Target)
    { 63, "G21", 804, rfvkText,    haLeft,  false, 0x000000,     0x969696, "SSKK", elNone, ""}, // (filler, empty name)
    { 64, "B22", 805, rfvkInteger, haRight, true,  0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Duration Total (Baseline)
    { 65, "C22", 806, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Duration Total (% of Baseline)
    { 66, "D22", 807, rfvkInteger, haRight, true,  0x000000,     0xCCFFCC, "KKKS", elNone, ""}, // Project Details: Duration Total (Actual)
    { 67, "E22", 808, rfvkFloat,   haRight, true,  0x000000,     0xCCFFCC, "KSKK", elNone, ""}, // Project Details: Duration Total (% of Actual)
    { 68, "F22", 809, rfvkInteger, haRight, true,  0x000000,     0x99CCFF, "KKKS", elNone, ""}, // Project Details: Duration Total (Target)
    { 69, "G22", 810, rfvkFloat,   haRight, true,  0x000000,     0x99CCFF, "KSKK", elNone, ""}, // Project Details: Duration Total (% of Target)
    { 70, "B23", 811, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Duration To Date (Baseline)
    { 71, "C23", 812, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Project Details: Duration To Date (% of Baseline)
    { 72, "D23", 813, rfvkInteger, haRight, false, 0x000000,     0xCCFFCC, "KKSS", elNone, ""}, // Project Details: Duration To Date (Actual)
    { 73, "E23", 814, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "KSSK", elNone, ""}, // Project Details: Duration To Date (% of Actual)
    { 74, "F23", 815, rfvkInteger, haRight, false, 0x000000,     0x99CCFF, "KKSS", elNone, ""}, // Project Details: Duration To Date (Target)
    { 75, "G23", 816, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "KSSK", elNone, ""}, // Project Details: Duration To Date (% of Target)
    { 76, "B24", 817, rfvkInteger, haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Duration To Run (Baseline)
    { 77, "C24", 818, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Project Details: Duration To Run (% of Baseline)
    { 78, "D24", 819, rfvkInteger, haRight, false, 0x000000,     0xCCFFCC, "SKKS", elNone, ""}, // Project Details: Duration To Run (Actual)
    { 79, "E24", 820, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SSKK", elNone, ""}, // Project Details: Duration To Run (% of Actual)
    { 80, "F24", 821, rfvkInteger, haRight, false, 0x000000,     0x99CCFF, "SKKS", elNone, ""}, // Project Details: Duration To Run (Target)
    { 81, "G24", 822, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SSKK", elNone, ""}, // Project Details: Duration To Run (% of Target)
    { 82, "B25", 823, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Man Hours Total (Baseline)
    { 83, "C25", 824, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Man Hours Total (% of Baseline)
    { 84, "D25", 825, rfvkFloat,   haRight, true,  0x000000,     0xCCFFCC, "KKKS", elNone, ""}, // Project Details: Man Hours Total (Actual)
    { 85, "E25", 826, rfvkFloat,   haRight, true,  0x000000,     0xCCFFCC, "KSKK", elNone, ""}, // Project Details: Man Hours Total (% of Actual)
    { 86, "F25", 827, rfvkFloat,   haRight, true,  0x000000,     0x99CCFF, "KKKS", elNone, ""}, // Project Details: Man Hours Total (Target)
    { 87, "G25", 828, rfvkFloat,   haRight, true,  0x000000,     0x99CCFF, "KSKK", elNone, ""}, // Project Details: Man Hours Total (% of Target)
    { 88, "B26", 829, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Man Hours To Date (Baseline)
    { 89, "C26", 830, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Project Details: Man Hours To Date (% of Baseline)
    { 90, "D26", 831, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "KKSS", elNone, ""}, // Project Details: Man Hours To Date (Actual)
    { 91, "E26", 832, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "KSSK", elNone, ""}, // Project Details: Man Hours To Date (% of Actual)
    { 92, "F26", 833, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "KKSS", elNone, ""}, // Project Details: Man Hours To Date (Target)
    { 93, "G26", 834, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "KSSK", elNone, ""}, // Project Details: Man Hours To Date (% of Target)
    { 94, "B27", 835, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Man Hours To Run (Baseline)
    { 95, "C27", 836, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Man Hours To Run (% of Baseline)
    { 96, "D27", 837, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SKSS", elNone, ""}, // Project Details: Man Hours To Run (Actual)
    { 97, "E27", 838, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SSSK", elNone, ""}, // Project Details: Man Hours To Run (% of Actual)
    { 98, "F27", 839, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SKSS", elNone, ""}, // Project Details: Man Hours To Run (Target)
    { 99, "G27", 840, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SSSK", elNone, ""}, // Project Details: Man Hours To Run (% of Target)
    {100, "B28", 841, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Man Hours Peak per Day (Baseline)
    {101, "C28", 842, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Man Hours Peak per Day (% of Baseline)
    {102, "D28", 843, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SKSS", elNone, ""}, // Project Details: Man Hours Peak per Day (Actual)
    {103, "E28", 844, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SSSK", elNone, ""}, // Project Details: Man Hours Peak per Day (% of Actual)
    {104, "F28", 845, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SKSS", elNone, ""}, // Project Details: Man Hours Peak per Day (Target)
    {105, "G28", 846, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SSSK", elNone, ""}, // Project Details: Man Hours Peak per Day (% of Target)
    {106, "B29", 847, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Man Hours Average per Day (Baseline)
    {107, "C29", 848, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Project Details: Man Hours Average per Day (% of Baseline)
    {108, "D29", 849, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SKKS", elNone, ""}, // Project Details: Man Hours Average per Day (Actual)
    {109, "E29", 850, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SSKK", elNone, ""}, // Project Details: Man Hours Average per Day (% of Actual)
    {110, "F29", 851, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SKKS", elNone, ""}, // Project Details: Man Hours Average per Day (Target)
    {111, "G29", 852, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SSKK", elNone, ""}, // Project Details: Man Hours Average per Day (% of Target)
    {112, "B30", 853, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Man Power Peak per Day (Baseline)
    {113, "C30", 854, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Man Power Peak per Day (% of Baseline)
    {114, "D30", 855, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "KKKS", elNone, ""}, // Project Details: Man Power Peak per Day (Actual)
    {115, "E30", 856, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "KSKK", elNone, ""}, // Project Details: Man Power Peak per Day (% of Actual)
    {116, "F30", 857, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "KKKS", elNone, ""}, // Project Details: Man Power Peak per Day (Target)
    {117, "G30", 858, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "KSKK", elNone, ""}, // Project Details: Man Power Peak per Day (% of Target)
    {118, "B31", 859, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KKKS", elNone, ""}, // Project Details: Cost Total (Baseline)
    {119, "C31", 860, rfvkFloat,   haRight, true,  0x000000,     0xFFCC99, "KSKK", elNone, ""}, // Project Details: Cost Total (% of Baseline)
    {120, "D31", 861, rfvkFloat,   haRight, true,  0x000000,     0xCCFFCC, "KKKS", elNone, ""}, // Project Details: Cost Total (Actual)
    {121, "E31", 862, rfvkFloat,   haRight, true,  0x000000,     0xCCFFCC, "KSKK", elNone, ""}, // Project Details: Cost Total (% of Actual)
    {122, "F31", 863, rfvkFloat,   haRight, true,  0x000000,     0x99CCFF, "KKKS", elNone, ""}, // Project Details: Cost Total (Target)
    {123, "G31", 864, rfvkFloat,   haRight, true,  0x000000,     0x99CCFF, "KSKK", elNone, ""}, // Project Details: Cost Total (% of Target)
    {124, "B32", 865, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Project Details: Cost To Date (Baseline)
    {125, "C32", 866, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Project Details: Cost To Date (% of Baseline)
    {126, "D32", 867, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "KKSS", elNone, ""}, // Project Details: Cost To Date (Actual)
    {127, "E32", 868, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "KSSK", elNone, ""}, // Project Details: Cost To Date (% of Actual)
    {128, "F32", 869, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "KKSS", elNone, ""}, // Project Details: Cost To Date (Target)
    {129, "G32", 870, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "KSSK", elNone, ""}, // Project Details: Cost To Date (% of Target)
    {130, "B33", 871, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Cost To Run (Baseline)
    {131, "C33", 872, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Cost To Run (% of Baseline)
    {132, "D33", 873, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SKSS", elNone, ""}, // Project Details: Cost To Run (Actual)
    {133, "E33", 874, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SSSK", elNone, ""}, // Project Details: Cost To Run (% of Actual)
    {134, "F33", 875, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SKSS", elNone, ""}, // Project Details: Cost To Run (Target)
    {135, "G33", 876, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SSSK", elNone, ""}, // Project Details: Cost To Run (% of Target)
    {136, "B34", 877, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKSS", elNone, ""}, // Project Details: Cost Peak per Day (Baseline)
    {137, "C34", 878, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSK", elNone, ""}, // Project Details: Cost Peak per Day (% of Baseline)
    {138, "D34", 879, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SKSS", elNone, ""}, // Project Details: Cost Peak per Day (Actual)
    {139, "E34", 880, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SSSK", elNone, ""}, // Project Details: Cost Peak per Day (% of Actual)
    {140, "F34", 881, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SKSS", elNone, ""}, // Project Details: Cost Peak per Day (Target)
    {141, "G34", 882, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SSSK", elNone, ""}, // Project Details: Cost Peak per Day (% of Target)
    {142, "B35", 883, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Project Details: Cost Average per Day (Baseline)
    {143, "C35", 884, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Project Details: Cost Average per Day (% of Baseline)
    {144, "D35", 885, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SKKS", elNone, ""}, // Project Details: Cost Average per Day (Actual)
    {145, "E35", 886, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SSKK", elNone, ""}, // Project Details: Cost Average per Day (% of Actual)
    {146, "F35", 887, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SKKS", elNone, ""}, // Project Details: Cost Average per Day (Target)
    {147, "G35", 888, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SSKK", elNone, ""}, // Project Details: Cost Average per Day (% of Target)
    {148, "B37", 889, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KKSS", elNone, ""}, // Progress: Man Hours Baseline % (Baseline = 100%)
    {149, "C37", 890, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSK", elNone, ""}, // Progress: Man Hours Baseline % (Target = 100%)
    {150, "D37", 891, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "KKSS", elNone, ""}, // Progress: Man Hours Actual % (Baseline = 100%)
    {151, "E37", 892, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "KSSK", elNone, ""}, // Progress: Man Hours Actual % (Target = 100%)
    {152, "F37", 893, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "KKSS", elNone, ""}, // Progress: Man Hours Target % (Baseline = 100%)
    {153, "G37", 894, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "KSSK", elNone, ""}, // Progress: Man Hours Target % (Target = 100%)
    {154, "B38", 895, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SKKS", elNone, ""}, // Progress: Cost Baseline % (Baseline = 100%)
    {155, "C38", 896, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKK", elNone, ""}, // Progress: Cost Baseline % (Target = 100%)
    {156, "D38", 897, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SKKS", elNone, ""}, // Progress: Cost Actual % (Baseline = 100%)
    {157, "E38", 898, rfvkFloat,   haRight, false, 0x000000,     0xCCFFCC, "SSKK", elNone, ""}, // Progress: Cost Actual % (Target = 100%)
    {158, "F38", 899, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SKKS", elNone, ""}, // Progress: Cost Target % (Baseline = 100%)
    {159, "G38", 900, rfvkFloat,   haRight, false, 0x000000,     0x99CCFF, "SSKK", elNone, ""}, // Progress: Cost Target % (Target = 100%)
    {160, "B40", 901, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "KKSS", elNone, ""}, // Project Status: Slippage Start: Days
    {161, "C40", 902, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSS", elNone, ""}, // Project Status: Slippage Start: % of Baseline
    {162, "D40", 903, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "KSSK", elNone, ""}, // Project Status: Slippage Start: Status
    {163, "B41", 904, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "SKKS", elNone, ""}, // Project Status: Slippage Finish: Days
    {164, "C41", 905, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKS", elNone, ""}, // Project Status: Slippage Finish: % of Baseline
    {165, "D41", 906, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "SSKK", elNone, ""}, // Project Status: Slippage Finish: Status
    {166, "B42", 907, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "KKSS", elNone, ""}, // Project Status: Duration: Days
    {167, "C42", 908, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "KSSS", elNone, ""}, // Project Status: Duration: % of Baseline
    {168, "D42", 909, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "KSSK", elNone, ""}, // Project Status: Duration: Status
    {169, "B43", 910, rfvkFloat,   haRight, false, clWindowText, 0xFFFFFF, "SKSS", elNone, ""}, // Project Status: Man Hours
    {170, "C43", 911, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSSS", elNone, ""}, // Project Status: Man Hours: % of Baseline
    {171, "D43", 912, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "SSSK", elNone, ""}, // Project Status: Man Hours: Status
    {172, "B44", 913, rfvkFloat,   haRight, false, clWindowText, 0xFFFFFF, "SKKS", elNone, ""}, // Project Status: Cost
    {173, "C44", 914, rfvkFloat,   haRight, false, 0x000000,     0xFFCC99, "SSKS", elNone, ""}, // Project Status: Cost: % of Baseline
    {174, "D44", 915, rfvkText,    haLeft,  false, clWindowText, 0xFFFFFF, "SSKK", elNone, ""}, // Project Status: Cost: Status
    {175, "F40", 916, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "KKSS", elNone, ""}, // Task Status: Tasks Starting Late: Tasks
    {176, "G40", 917, rfvkFloat,   haRight, false, clWindowText, 0xFFFFFF, "KSSK", elNone, ""}, // Task Status: Tasks Starting Late: % of Tasks
    {177, "F41", 918, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "SKKS", elNone, ""}, // Task Status: Tasks Finishing Late: Tasks
    {178, "G41", 919, rfvkFloat,   haRight, false, clWindowText, 0xFFFFFF, "SSKK", elNone, ""}, // Task Status: Tasks Finishing Late: % of Tasks
    {179, "F42", 920, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "KKSS", elNone, ""}, // Task Status: Increased Duration: Tasks
    {180, "G42", 921, rfvkFloat,   haRight, false, clWindowText, 0xFFFFFF, "KSSK", elNone, ""}, // Task Status: Increased Duration: % of Tasks
    {181, "F43", 922, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "SKSS", elNone, ""}, // Task Status: Increased Man Hours: Tasks
    {182, "G43", 923, rfvkFloat,   haRight, false, clWindowText, 0xFFFFFF, "SSSK", elNone, ""}, // Task Status: Increased Man Hours: % of Tasks
    {183, "F44", 924, rfvkInteger, haRight, false, clWindowText, 0xFFFFFF, "SKKS", elNone, ""}, // Task Status: Increased Cost: Tasks
    {184, "G44", 925, rfvkFloat,   haRight, false, clWindowText, 0xFFFFFF, "SSKK", elNone, ""}, // Task Status: Increased Cost: % of Tasks
};

static_assert(std::size(kPSRHs) == PS_RHCount);
static_assert(std::size(kPSRFs) == PS_RFCount);

} // namespace

std::span<const TklRHDef> PSRHDefs() { return kPSRHs; }
std::span<const TklRFDef> PSRFDefs() { return kPSRFs; }

void InitPSRHs() { AddRHDefs(*objRHs_PS, kPSRHs); }
void InitPSRFs() { AddRFDefs(*objRFs_PS, kPSRFs); }
