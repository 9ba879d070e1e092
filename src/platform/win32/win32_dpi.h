#pragma once

#include "windows_api.h"

// The monitor's DPI, on every Windows the program runs on. The calls that
// know of one monitor's DPI came with Windows 10: they are looked up when
// the program runs, so that the same executable still starts on Windows 7,
// where the system's one DPI stands for every monitor.

// The process draws at each monitor's own DPI, and Windows tells each
// window when its DPI changes (WM_DPICHANGED) instead of stretching it.
void BecomeDpiAware();
// The DPI that `window` is drawn at now.
int WindowDpi(HWND window);
// The window's outer size for a client area of `width` × `height` at
// `dpi`: the frame is the system's, as thick as it is at that DPI.
SIZE FrameAround(HWND window, int width, int height, int dpi);
