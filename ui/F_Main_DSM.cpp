// The Data Source Map tab: which task worksheet column feeds each task field.
#include "ui/F_Main.h"

void TUF_Main::ClearPageDSM()
{
}

void TUF_Main::EnablePageDSM(bool Enabled)
{
    blnPageEnabled[pgDSM] = Enabled;
}

void TUF_Main::LoadPageDSM()
{
}

void TUF_Main::RefreshPageDSM()
{
}

void TUF_Main::StorePageDSM()
{
}
