#pragma once
// Layout of the Baseline Summary worksheet: its header items (64 captions) and field
// items (159 values), filled into objRHs_BLS and objRFs_BLS at start-up.
#include "engine/klRF.h"

constexpr int BLS_RHCount = 64;
constexpr int BLS_RFCount = 159;

// The layout tables, in item order.
std::span<const TklRHDef> BLSRHDefs();
std::span<const TklRFDef> BLSRFDefs();

// Fills the empty list objRHs_BLS with the header items, in item order.
void InitBLSRHs();
// Fills the empty list objRFs_BLS with the field items, in item order.
void InitBLSRFs();
