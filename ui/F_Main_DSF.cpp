// The Data Source Filter tab: the rows of the filter that selects the tasks of a run.
#include "ui/F_Main.h"

void TUF_Main::ClearPageDSF()
{
}

void TUF_Main::EnablePageDSF(bool Enabled)
{
    blnPageEnabled[pgDSF] = Enabled;
}

void TUF_Main::LoadPageDSF()
{
}

void TUF_Main::RefreshPageDSF(int Row)
{
    (void)Row;
}

void TUF_Main::StorePageDSF()
{
}

int TUF_Main::CurrentDSFRow() const
{
    return 1;
}
