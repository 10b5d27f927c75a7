// The S Curve Files tab: the data source, template and output workbooks and their worksheets.
#include "ui/F_Main.h"

void TUF_Main::ClearPageSCF()
{
}

void TUF_Main::EnablePageSCF(bool Enabled)
{
    blnPageEnabled[pgSCF] = Enabled;
}

void TUF_Main::LoadPageSCF()
{
}

void TUF_Main::RefreshPageSCF()
{
}

void TUF_Main::StorePageSCF()
{
}
