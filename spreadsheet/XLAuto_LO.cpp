// The LibreOffice implementation of the automation layer (being built).
#include "spreadsheet/XLAuto_LO.h"

namespace {
int g_defaultTimeout = 60000;
}

XLApplicationPtr CreateXLApplication_LO()
{
    throw EOleException(CO_E_SERVER_EXEC_FAILURE, QStringLiteral("The office automation is not available yet."));
}

void XLSetDefaultCallTimeout(int milliseconds)
{
    g_defaultTimeout = milliseconds > 0 ? milliseconds : 60000;
}

int XLDefaultCallTimeout()
{
    return g_defaultTimeout;
}

pid_t XLOfficeProcessId(XLApplication*)
{
    return 0;
}

void XLSetCallTimeout(XLApplication*, int)
{
}
