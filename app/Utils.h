#pragma once
// The shared routines of the program: text and number helpers, file,
// folder and shell helpers, and the screen metrics of the system font.
#include "app/Utils_Files.h"
#include "app/Utils_Text.h"
#include "app/Utils_UIMetrics.h"
