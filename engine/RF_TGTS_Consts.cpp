#include "engine/RF_TGTS_Consts.h"

#include "app/OBJ_Utils.h"
#include "engine/RF_BLS_Consts.h"

#include <algorithm>
#include <vector>

// The Target Summary worksheet has the form of the Baseline Summary with the
// Target series in place of the Baseline series. Its tables are the Baseline
// Summary tables with these differences, and no others:
// - every caption and name text id is the Baseline Summary's plus 228 (the
//   literal product title of header item 1 stays);
// - the Target series colours replace the Baseline series colours in the
//   series headings and the value cells;
// - header item 10 (A8) and field item 8 (B8) have a black top line.

namespace {

constexpr int kTextIdOffset = 228;

// Header items by the column pair of their series heading (rows 12, 19, 36),
// with the fill of the Target series that replaces the Baseline one.
struct HeadingFill {
    int items[6];
    TColor baselineFill;
    TColor targetFill;
};
const HeadingFill kHeadingFills[] = {
    {{21, 22, 34, 35, 57, 58}, 0xFFFFCC, 0x00CCFF}, // Target Early (columns B, C)
    {{23, 24, 36, 37, 59, 60}, 0xFF6633, 0x0000FF}, // Target (columns D, E)
    {{25, 26, 38, 39, 61, 62}, 0x800000, 0x003399}, // Target Late (columns F, G)
};

// The value cells of the series blocks, items 16 to 159 but the six fillers.
constexpr int kFirstValueItem = 16;
constexpr int kLastValueItem = 159;
constexpr int kFillerItems[] = {53, 55, 57, 59, 61, 63};
constexpr TColor kBaselineValueFill = 0xFFCC99;
constexpr TColor kTargetValueFill = 0x99CCFF;

// The two cells whose top line is black where the Baseline Summary's is silver.
constexpr int kBlackTopHeaderItem = 10;
constexpr int kBlackTopFieldItem = 8;
constexpr const char* kBlackTopLines = "KKSK";

[[noreturn]] void tableMismatch(const char* what, int index)
{
    throw Exception(QStringLiteral("The Target Summary %1 %2 does not match its Baseline Summary twin.")
                        .arg(QLatin1String(what))
                        .arg(index));
}

std::vector<TklRHDef> makeHeaderDefs()
{
    const std::span<const TklRHDef> bls = BLSRHDefs();
    std::vector<TklRHDef> defs(bls.begin(), bls.end());
    for (TklRHDef& d : defs) {
        if (d.CaptionId != RH_TitleCaption)
            d.CaptionId += kTextIdOffset;
        if (d.CaptionId2 != 0)
            d.CaptionId2 += kTextIdOffset;
    }
    for (const HeadingFill& h : kHeadingFills)
        for (int index : h.items) {
            TklRHDef& d = defs.at(size_t(index - 1));
            if (d.CellColor != h.baselineFill)
                tableMismatch("header item", index);
            d.CellColor = h.targetFill;
        }
    defs.at(size_t(kBlackTopHeaderItem - 1)).Lines = kBlackTopLines;
    return defs;
}

std::vector<TklRFDef> makeFieldDefs()
{
    const std::span<const TklRFDef> bls = BLSRFDefs();
    std::vector<TklRFDef> defs(bls.begin(), bls.end());
    for (TklRFDef& d : defs)
        d.NameId += kTextIdOffset;
    for (int index = kFirstValueItem; index <= kLastValueItem; ++index) {
        if (std::find(std::begin(kFillerItems), std::end(kFillerItems), index) != std::end(kFillerItems))
            continue;
        TklRFDef& d = defs.at(size_t(index - 1));
        if (d.CellColor != kBaselineValueFill)
            tableMismatch("field item", index);
        d.CellColor = kTargetValueFill;
    }
    defs.at(size_t(kBlackTopFieldItem - 1)).Lines = kBlackTopLines;
    return defs;
}

const std::vector<TklRHDef>& headerDefs()
{
    static const std::vector<TklRHDef> defs = makeHeaderDefs();
    return defs;
}

const std::vector<TklRFDef>& fieldDefs()
{
    static const std::vector<TklRFDef> defs = makeFieldDefs();
    return defs;
}

} // namespace

std::span<const TklRHDef> TGTSRHDefs() { return headerDefs(); }
std::span<const TklRFDef> TGTSRFDefs() { return fieldDefs(); }

void InitTGTSRHs() { AddRHDefs(*objRHs_TGTS, headerDefs()); }
void InitTGTSRFs() { AddRFDefs(*objRFs_TGTS, fieldDefs()); }
