#pragma once
// Layout of the Chart Data worksheet: its header items (8 captions) and field
// items (8 values), filled into objRHs_CD and objRFs_CD at start-up.
#include "engine/klRF.h"

constexpr int CD_RHCount = 8;
constexpr int CD_RFCount = 8;

// Field items of the Chart Data by index: the report date, the cut-off
// marker (two points, both at the cut-off date, at chart values 0 and 1)
// and the project details.
namespace CDItem {
constexpr int ReportDate = 1, MarkerFromDate = 2, MarkerToDate = 3, MarkerFromValue = 4, MarkerToValue = 5,
              ProjectTitle = 6, ProjectNumber = 7, ProjectClient = 8;
} // namespace CDItem

// The layout tables, in item order.
std::span<const TklRHDef> CDRHDefs();
std::span<const TklRFDef> CDRFDefs();

// Fills the empty list objRHs_CD with the header items, in item order.
void InitCDRHs();
// Fills the empty list objRFs_CD with the field items, in item order.
void InitCDRFs();
