// The Home tab: project details, the summaries of the other tabs and the cut-off date.
#include "ui/F_Main.h"

void TUF_Main::ClearPagePD()
{
}

void TUF_Main::EnablePagePD(bool Enabled)
{
    blnPageEnabled[pgPD] = Enabled;
}

void TUF_Main::LoadPagePD()
{
}

void TUF_Main::RefreshPagePD()
{
}

void TUF_Main::StorePagePD()
{
}
