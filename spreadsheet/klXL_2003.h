#pragma once
// The adapter of Excel 2003: its object model takes the same argument lists
// as that of Excel 2002.
#include "spreadsheet/klXL_2002.h"

class TklXL_2003 : public TklXL_2002 {
public:
    explicit TklXL_2003(TklXL& Owner) : TklXL_2002(Owner) {}
    uint8_t Code() const override { return 4; }
};
