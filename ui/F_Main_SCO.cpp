// The S Curve Options tab: the series to generate, the cut-off date and the quantities.
#include "ui/F_Main.h"

void TUF_Main::ClearPageSCO()
{
}

void TUF_Main::EnablePageSCO(bool Enabled)
{
    blnPageEnabled[pgSCO] = Enabled;
}

void TUF_Main::LoadPageSCO()
{
}

void TUF_Main::RefreshPageSCO()
{
}

void TUF_Main::StorePageSCO()
{
}
