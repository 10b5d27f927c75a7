#include "spreadsheet/klXL_2003.h"

// Everything is inherited from the Excel 2002 adapter.
