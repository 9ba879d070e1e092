#pragma once

#include <QColor>

#include "colors.h"

// A system colour in the application's palette as it is now.
QColor ColorToRGB(TColor color);
