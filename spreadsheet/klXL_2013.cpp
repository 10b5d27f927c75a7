#include "spreadsheet/klXL_2013.h"

// Everything is inherited from the Excel 2010 adapter.
