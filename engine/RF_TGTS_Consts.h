#pragma once
// Layout of the Target Summary worksheet: its header items (64 captions) and field
// items (159 values), filled into objRHs_TGTS and objRFs_TGTS at start-up.
#include "engine/klRF.h"

constexpr int TGTS_RHCount = 64;
constexpr int TGTS_RFCount = 159;

// The layout tables, in item order.
std::span<const TklRHDef> TGTSRHDefs();
std::span<const TklRFDef> TGTSRFDefs();

// Fills the empty list objRHs_TGTS with the header items, in item order.
void InitTGTSRHs();
// Fills the empty list objRFs_TGTS with the field items, in item order.
void InitTGTSRFs();
