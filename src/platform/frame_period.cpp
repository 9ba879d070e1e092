/*
 * Turns a screen's refresh rate into a frame's length, and gives the frame hooks their starting
 * values.
 */
#include "frame_period.h"

#include <QGuiApplication>
#include <QScreen>

std::chrono::nanoseconds (*FramePaceHook)() = [] { return FramePeriod(); };
void (*FramesWantedHook)() = nullptr;
void (*FrameTicksHook)(bool) = nullptr;

std::chrono::nanoseconds FramePeriod(const QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    const qreal hertz = screen && screen->refreshRate() > 0 ? screen->refreshRate() : 60;
    // The cast drops the fraction: 60 Hz gives 16666666 ns.
    return std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / hertz));
}
