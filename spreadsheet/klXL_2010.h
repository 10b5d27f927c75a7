#pragma once
// The adapter of Excel 2010: its object model takes the same argument lists
// as that of Excel 2007.
#include "spreadsheet/klXL_2007.h"

class TklXL_2010 : public TklXL_2007 {
public:
    explicit TklXL_2010(TklXL& Owner) : TklXL_2007(Owner) {}
    uint8_t Code() const override { return 6; }
};
