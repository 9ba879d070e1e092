// The naive way to build the draw, for comparison: a plain QTimer at 1 ms
// and QLabel::setText on every tick.
// Usage: bench_naive SECONDS XSERVER_PID
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "draw_probe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    DrawProbe probe(argc > 2 ? std::atoi(argv[2]) : 0);

    QWidget window;
    window.setFixedSize(170, 284);
    QLabel number("0", &window);
    QFont font("Arial");
    font.setPixelSize(96);
    number.setFont(font);
    number.move(56, 32);
    window.show();
    probe.Watch(&number);

    int counter = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        probe.Tick();
        counter = counter % 6 + 1;
        number.setText(QString::number(counter));
    });
    RunFor(1);
    probe.Starting();
    timer.start();
    probe.Started();
    RunFor(1);  // warm-up
    probe.Begin();
    RunFor(seconds);
    probe.End();
    probe.Stopping();
    timer.stop();  // a QTimer keeps no count: what it missed is lost
    probe.Stopped();
    probe.Print();
}
