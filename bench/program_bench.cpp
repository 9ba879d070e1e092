// The real program, built from the same sources, with a probe around its
// timer and its number display.
// Usage: bench_turlikon draw SECONDS XSERVER_PID   ticks, paints, wake-ups and CPU while drawing
//        bench_turlikon idle SECONDS               timer wake-ups while stopped
//        bench_turlikon fair STOPS                 results of Stops at random moments
#include <QApplication>
#include <QMetaObject>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "control_peer.h"
#include "Unit1.h"
#include "application.h"
#include "draw_probe.h"
#include "fake_count.h"
#include "function_handler.h"

namespace {

// The form's own handler, wrapped once a run; it lives as long as the form's
// timer uses it.
std::unique_ptr<FunctionHandler> wrapped;

void WrapTimer(std::function<void()> before) {
    wrapped = std::make_unique<FunctionHandler>([before, handler = Form1->Timer1->OnTimer()](TObject* sender) {
        before();
        handler(sender);
    });
    Form1->Timer1->SetOnTimer(wrapped->Event());
}

int Draw(double seconds, int xServerPid) {
    DrawProbe probe(xServerPid);
    WrapTimer([&probe] { probe.Tick(); });
    probe.Watch(QtWidget(Form1->Label1));
    probe.Starting();
    Form1->Button2->Click();
    probe.Started();
    RunFor(1);  // warm-up
    probe.Begin();
    RunFor(seconds);
    probe.End();
    probe.Stopping();
    Form1->Button1->Click();  // takes every tick due, then stops
    probe.Stopped();
    probe.Print();
    return 0;
}

int Idle(double seconds) {
    long ticks = 0;
    WrapTimer([&ticks] { ++ticks; });
    Form1->Button2->Click();
    RunFor(0.5);
    Form1->Button1->Click();
    RunFor(0.5);
    ticks = 0;
    RunFor(seconds);
    std::printf("idle_ticks_per_second=%.2f\n", ticks / seconds);
    return 0;
}

// Minimised while drawing: nobody can see a frame. What it costs then, and
// whether a Stop right after it is restored still gets every tick.
int Minimised(double seconds, int xServerPid) {
    DrawProbe probe(xServerPid);
    WrapTimer([&probe] { probe.Tick(); });
    probe.Starting();
    Form1->Button2->Click();
    probe.Started();
    RunFor(0.5);
    QtWidget(Form1)->showMinimized();
    QWindow* window = QtWidget(Form1)->windowHandle();
    for (int i = 0; i < 100 && window->isExposed(); ++i) RunFor(0.05);
    const bool hidden = !window->isExposed();
    RunFor(0.5);
    probe.Begin();
    RunFor(seconds);
    probe.End();
    // Hidden, the timer wakes every two seconds from the moment it was
    // hidden: restored a second and a half after its last wake, most of two
    // seconds' ticks are due at once.
    RunFor(1.0);
    QtWidget(Form1)->showNormal();
    // Back in sight, as the window system tells it, and then the Stop.
    for (int i = 0; i < 100 && !window->isExposed(); ++i) RunFor(0.01);
    probe.Stopping();
    Form1->Button1->Click();
    probe.Stopped();
    probe.Print();
    std::printf("hidden=%d\n", hidden);
    return 0;
}

// The process was stopped for a day while drawing (simulated: the count
// says 86,400,000 intervals have passed) and goes on: how long until a Stop
// has been answered.
int AfterAStop() {
    FakeExpirationCount fake;
    Form1->Button2->Click();
    RunFor(0.2);
    fake.due = 86'400'000;
    const auto start = std::chrono::steady_clock::now();
    Form1->Button1->Click();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("answer_after_a_day_ms=%.3f\n", took.count());
    return 0;
}

// Stops come from another thread, as presses come from a hand: at moments
// that know nothing of the timer's grid. Each arrives as an event in the UI
// thread's loop, like a click.
int Fair(int stops) {
    long counts[7] = {};
    std::atomic<int> done{0};
    std::thread presser([&] {
        std::mt19937_64 random(std::random_device{}());
        std::uniform_int_distribution<int> pause(1000, 9000);  // microseconds
        for (int i = 0; i < stops; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
            QMetaObject::invokeMethod(qApp, [&] {
                Form1->Button1->Click();
                const std::string shown = Form1->Label1->Caption();
                ++counts[shown.size() == 1 && shown[0] >= '0' && shown[0] <= '6' ? shown[0] - '0' : 0];
                Form1->Button2->Click();
                ++done;
            });
        }
    });
    Form1->Button2->Click();
    while (done < stops) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    presser.join();
    // A Stop before the run's first tick shows the display's first "0".
    const double expected = (stops - counts[0]) / 6.0;
    double chi = 0;
    for (int n = 1; n <= 6; ++n) chi += (counts[n] - expected) * (counts[n] - expected) / expected;
    std::printf("stops=%d\n", stops);
    for (int n = 0; n <= 6; ++n) std::printf("result_%d=%ld\n", n, counts[n]);
    std::printf("chi_square=%.2f\n", chi);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize();
    Application->CreateForm<TForm1>(Form1);
    Form1->Show();
    if (!QTest::qWaitForWindowExposed(QtWidget(Form1))) return 1;
    const char* mode = argc > 1 ? argv[1] : "draw";
    int status = 2;
    if (!std::strcmp(mode, "draw")) status = Draw(argc > 2 ? std::atof(argv[2]) : 10, argc > 3 ? std::atoi(argv[3]) : 0);
    else if (!std::strcmp(mode, "idle")) status = Idle(argc > 2 ? std::atof(argv[2]) : 5);
    else if (!std::strcmp(mode, "stopped")) status = AfterAStop();
    else if (!std::strcmp(mode, "minimised"))
        status = Minimised(argc > 2 ? std::atof(argv[2]) : 6, argc > 3 ? std::atoi(argv[3]) : 0);
    else if (!std::strcmp(mode, "fair")) status = Fair(argc > 2 ? std::atoi(argv[2]) : 6000);
    delete Form1;
    return status;
}
