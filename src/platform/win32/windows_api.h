#pragma once

// windows.h defines as macros some names that the core declares itself,
// with the same values (MB_OK, IDOK, DEFAULT_CHARSET …): the core's headers
// come first, so that its declarations are read before the macros exist.
#include "application.h"
#include "font.h"

#include <windows.h>
