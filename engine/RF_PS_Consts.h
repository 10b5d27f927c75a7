#pragma once
// Layout of the Project Summary worksheet: its header items (81 captions) and field
// items (184 values), filled into objRHs_PS and objRFs_PS at start-up.
#include "engine/klRF.h"

constexpr int PS_RHCount = 81;
constexpr int PS_RFCount = 184;

// The layout tables, in item order.
std::span<const TklRHDef> PSRHDefs();
std::span<const TklRFDef> PSRFDefs();

// Fills the empty list objRHs_PS with the header items, in item order.
void InitPSRHs();
// Fills the empty list objRFs_PS with the field items, in item order.
void InitPSRFs();
