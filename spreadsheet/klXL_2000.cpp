#include "spreadsheet/klXL_2000.h"

// Everything is inherited from the Excel 97 adapter.
