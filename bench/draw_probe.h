#pragma once

#include <QObject>
#include <chrono>

// What both the program and the naive reference report while drawing: how
// many ticks came against the milliseconds that passed since the draw
// started, how stale the number was at each repaint, how often the main
// thread woke, and the CPU spent by this process and by the X server.
class DrawProbe : public QObject {
public:
    explicit DrawProbe(int xServerPid);

    void Watch(QObject* numberDisplay);
    // The draw starts: called just before and just after the timer is enabled.
    void Starting();
    void Started();
    void Tick();
    void Begin();
    // The measuring window ends; the draw may run on.
    void End();
    // The draw has stopped, and every tick due has come: called just before
    // and just after the last look at the count.
    void Stopping();
    void Stopped();
    void Print() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;
    double SinceStartMs(Clock::time_point t) const;

    int xServerPid_;
    bool measuring_ = false;
    Clock::time_point starting_, started_, stopping_, stopped_;
    long ticks_ = 0;
    long paints_ = 0;
    double oldestMs_ = 0;  // the stalest number ever repainted, in milliseconds behind the true count
    Clock::time_point begin_, end_;
    double cpuBegin_ = 0, cpuEnd_ = 0, xBegin_ = 0, xEnd_ = 0;
    long wakesBegin_ = 0, wakesEnd_ = 0;
};

// This process's resident memory.
long ResidentKilobytes();

// Times the main thread has gone to sleep and been woken.
long MainThreadWakeups();

// The display's refresh rate as Qt knows it, 60 if it does not.
double RefreshRate();

// Runs the event loop for `seconds`.
void RunFor(double seconds);
