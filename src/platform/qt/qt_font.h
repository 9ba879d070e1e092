#pragma once

#include <QFont>

#include "font.h"

// The font that Qt draws `font` in: the designed face where it is
// installed, else its stand-in with the same metrics, named as such.
QFont ToQFont(const TFont& font);
