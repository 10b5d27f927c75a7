#pragma once
// The evaluation of the data source filter: one criterion against one cell
// as displayed, and the joining of the criteria's results, And binding
// tighter than Or.
#include <QString>
#include <cstdint>
#include <vector>

// Whether the displayed Cell meets operator Op (0..13) with the comparison
// value Value. Both are compared with the letters a..z folded to upper case,
// untrimmed, by character code; never as numbers or dates.
bool DSFCriterionPasses(std::uint8_t Op, const QString& Cell, const QString& Value);

// The results q1..qn joined left to right: AndFlags[i] joins result i to the
// one before with And (true) or Or (false); AndFlags[0] is ignored. The
// results are cut into groups at every Or, each group is the And of its
// results, and the whole is true when a group is true. No results: true.
bool DSFCombine(const std::vector<bool>& Results, const std::vector<bool>& AndFlags);
