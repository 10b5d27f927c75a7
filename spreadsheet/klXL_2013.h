#pragma once
// The adapter of Excel 2013: its object model takes the same argument lists
// as that of Excel 2010.
#include "spreadsheet/klXL_2010.h"

class TklXL_2013 : public TklXL_2010 {
public:
    explicit TklXL_2013(TklXL& Owner) : TklXL_2010(Owner) {}
    uint8_t Code() const override { return 7; }
};
