#include "spreadsheet/klXL_2010.h"

// Everything is inherited from the Excel 2007 adapter.
