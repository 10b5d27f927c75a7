#pragma once
// The default template's worksheets (the report layouts must be filled).
#include "tools/genfiles/kl_genfiles_Book.h"

// The first day row of the Chart Data table, which the charts read from.
constexpr int ChartDataFirstRow = 8;

std::vector<TSheet> TemplateSheets();
