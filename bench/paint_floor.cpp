// The paint floor: the least a program can spend to show a number counted
// every millisecond at the display's pace. A bare widget reads a 1 ms
// timerfd's count once a frame and blits one of six digits drawn beforehand.
// Usage: bench_paint_floor SECONDS XSERVER_PID
//        bench_paint_floor click   each click in the window starts or stops the draw, whose
//                                  Stop shows the final number at once; runs until killed
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSocketNotifier>
#include <QWidget>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/timerfd.h>
#include <unistd.h>

#include "draw_probe.h"

namespace {

int OpenTimer(long nanoseconds) {
    const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    const itimerspec every{{0, nanoseconds}, {0, nanoseconds}};
    timerfd_settime(fd, 0, &every, nullptr);
    return fd;
}

std::uint64_t Take(int fd) {
    std::uint64_t n = 0;
    return read(fd, &n, sizeof n) == sizeof n ? n : 0;
}

class Digit : public QWidget {
public:
    explicit Digit(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(56, 32, 53, 107);
        QFont font("Arial");
        font.setPixelSize(96);
        for (int n = 0; n < 6; ++n) {
            digits_[n] = QPixmap(size() * devicePixelRatioF());
            digits_[n].setDevicePixelRatio(devicePixelRatioF());
            digits_[n].fill(palette().color(QPalette::Button));
            QPainter painter(&digits_[n]);
            painter.setFont(font);
            painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, QString::number(n + 1));
        }
    }
    void Show(std::uint64_t count) {
        shown_ = (count + 5) % 6;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, digits_[shown_]); }

private:
    std::array<QPixmap, 6> digits_;
    int shown_ = 0;
};

}  // namespace

// The least a click can take to reach the screen: a press stops the draw,
// and the final number is asked for at once.
int Clicks(QWidget& window, Digit& digit) {
    const int count = OpenTimer(1000000);
    const int frame = OpenTimer(long(1e9 / RefreshRate()));
    bool running = false;
    std::uint64_t ticks = 0;
    QSocketNotifier notifier(frame, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        Take(frame);
        const std::uint64_t due = Take(count);
        if (running) digit.Show(ticks += due);
    });
    struct Presses : QObject {
        std::function<void()> pressed;
        bool eventFilter(QObject*, QEvent* event) override {
            // Two clicks in a row come as a press and a double click.
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) pressed();
            return false;
        }
    } presses;
    presses.pressed = [&] {
        const std::uint64_t due = Take(count);
        if (running) digit.Show(ticks += due);
        running = !running;
    };
    window.installEventFilter(&presses);
    digit.installEventFilter(&presses);
    return QApplication::exec();
}

int main(int argc, char** argv) {
    // The program's own event loop and repaint path, so that the floor is
    // the least the same way of painting can cost.
    qputenv("QT_NO_GLIB", "1");
    qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "click") == 0) {
        QWidget window;
        window.setWindowTitle("paint floor");
        window.setFixedSize(170, 284);
        Digit digit(&window);
        window.show();
        return Clicks(window, digit);
    }
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    DrawProbe probe(argc > 2 ? std::atoi(argv[2]) : 0);
    QWidget window;
    window.setFixedSize(170, 284);
    Digit digit(&window);
    window.show();
    probe.Watch(&digit);
    RunFor(1);

    probe.Starting();
    const int count = OpenTimer(1000000);
    probe.Started();
    const int frame = OpenTimer(long(1e9 / RefreshRate()));
    std::uint64_t ticks = 0;
    QSocketNotifier notifier(frame, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        Take(frame);
        const std::uint64_t due = Take(count);
        for (std::uint64_t i = 0; i < due; ++i) probe.Tick();
        digit.Show(ticks += due);
    });
    RunFor(1);  // warm-up
    probe.Begin();
    RunFor(seconds);
    probe.End();
    probe.Stopping();
    for (std::uint64_t i = Take(count); i > 0; --i) probe.Tick();
    probe.Stopped();
    probe.Print();
}
