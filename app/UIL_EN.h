#pragma once
// The English text table.

// Names table Index "English" and sets every text id from 1 to UIL_MaxId in ascending order.
void InitUIL_EN(int Index);
