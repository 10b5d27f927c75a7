#pragma once
// The English text table.

// Names table Index "English" and sets every text id from 1 to 2574 in ascending order.
void InitUIL_EN(int Index);
