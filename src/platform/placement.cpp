#include "placement.h"

#include <algorithm>

namespace {

int KeepWithin(int start, int length, int areaStart, int areaLength) {
    if (length > areaLength) return areaStart;
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

QPoint KeepOnScreen(const QRect& frame, const QRect& area) {
    return {KeepWithin(frame.x(), frame.width(), area.x(), area.width()),
            KeepWithin(frame.y(), frame.height(), area.y(), area.height())};
}
