#pragma once

#include <QEventLoop>
#include <QTimer>
#include <chrono>

// Unlike QTest::qWait, which sleeps between its rounds, keeps the loop
// responsive the whole time, as the program's own loop is: a 1 ms timer
// ticks as it would in the program.
inline void RunEventLoop(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

inline void RunEventLoop(int milliseconds) { RunEventLoop(std::chrono::milliseconds(milliseconds)); }
