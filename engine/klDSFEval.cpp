/*
 * Reduces a filter to one yes or no: each criterion becomes a bool by comparing case-folded text,
 * and the list of bools is then folded in a single pass.
 */
#include "engine/klDSFEval.h"

#include "app/Utils.h"
#include "model/klDSF.h"

bool DSFCriterionPasses(std::uint8_t Op, const QString& Cell, const QString& Value)
{
    const QString c = UpperAZ(Cell);
    const QString v = UpperAZ(Value);
    // Text order differs from numeric order: "10" sorts before "9", so IsLessThan holds for that
    // pair.
    const int cmp = QString::compare(c, v, Qt::CaseSensitive);
    switch (Op) {
    case FilterOp::Equals: return cmp == 0;
    case FilterOp::DoesNotEqual: return cmp != 0;
    case FilterOp::IsLessThan: return cmp < 0;
    case FilterOp::IsLessThanOrEqualTo: return cmp <= 0;
    case FilterOp::IsGreaterThan: return cmp > 0;
    case FilterOp::IsGreaterThanOrEqualTo: return cmp >= 0;
    case FilterOp::IsBlank: return c.isEmpty();
    case FilterOp::IsNotBlank: return !c.isEmpty();
    case FilterOp::StartsWith: return LeftText(c, static_cast<int>(v.size())) == v;
    case FilterOp::DoesNotStartWith: return LeftText(c, static_cast<int>(v.size())) != v;
    case FilterOp::EndsWith: return RightText(c, static_cast<int>(v.size())) == v;
    case FilterOp::DoesNotEndWith: return RightText(c, static_cast<int>(v.size())) != v;
    // An empty Value is found in every cell, so Contains passes and DoesNotContain fails.
    case FilterOp::Contains: return c.contains(v);
    case FilterOp::DoesNotContain: return !c.contains(v);
    // An operator code outside the list fails the criterion.
    default: return false;
    }
}

bool DSFCombine(const std::vector<bool>& Results, const std::vector<bool>& AndFlags)
{
    if (Results.empty())
        return true;
    bool group = Results[0];
    for (size_t i = 1; i < Results.size(); ++i) {
        if (AndFlags[i]) {
            group = group && Results[i];
        } else {
            // An Or closes the group. True And false Or true: the first group ends false, the
            // second starts at true and is returned after the loop.
            if (group)
                return true;
            group = Results[i];
        }
    }
    return group;
}
