#pragma once

#include <QObject>
#include <chrono>
#include <vector>

// What both the program and the naive reference report while drawing: when
// each tick came, how often the number display was painted, and the CPU
// spent by this process and by the X server.
class DrawProbe : public QObject {
public:
    explicit DrawProbe(int xServerPid);

    void Watch(QObject* numberDisplay);
    void Tick();
    void Begin();
    void End();
    void Print() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;
    int xServerPid_;
    bool measuring_ = false;
    std::vector<Clock::time_point> ticks_;
    long paints_ = 0;
    Clock::time_point begin_, end_;
    double cpuBegin_ = 0, cpuEnd_ = 0, xBegin_ = 0, xEnd_ = 0;
};

// This process's resident memory.
long ResidentKilobytes();

// Runs the event loop for `seconds`.
void RunFor(double seconds);
