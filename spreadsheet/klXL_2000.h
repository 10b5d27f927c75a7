#pragma once
// The adapter of Excel 2000: its object model takes the same argument lists
// as that of Excel 97.
#include "spreadsheet/klXL_97.h"

class TklXL_2000 : public TklXL_97 {
public:
    explicit TklXL_2000(TklXL& Owner) : TklXL_97(Owner) {}
    uint8_t Code() const override { return 2; }
};
