// The list of TOV Definitions and its buttons.
#include "ui/F_Main.h"

void TUF_Main::UpdateDefinitionButtons()
{
}
