// A long run of the real program: a draw for MINUTES, then 10,000 Start/Stop
// pairs and 500 About boxes, driven in-process. Reports memory, descriptors
// and the tick rate over time.
// Usage: bench_soak MINUTES
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "control_peer.h"
#include "Unit1.h"
#include "application.h"
#include "draw_probe.h"
#include "function_handler.h"

namespace {

long OpenDescriptors() { return long(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::System).size()); }

long ticks = 0;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void CountTicks() {
    static FunctionHandler counting([handler = Form1->Timer1->OnTimer()](TObject* sender) {
        ++ticks;
        handler(sender);
    });
    Form1->Timer1->SetOnTimer(counting.Event());
}

// Opens the About box `times` times, each closed with Return as soon as it shows.
void AboutBoxes(int times) {
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) QTest::keyClick(box, Qt::Key_Return);
    });
    closer.start(1);
    for (int i = 0; i < times; ++i) Form1->Label3->Click();
}

void StartStopPairs(int pairs) {
    for (int i = 0; i < pairs; ++i) {
        Form1->Button2->Click();
        QApplication::processEvents();
        Form1->Button1->Click();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 10;
    Application->Initialize();
    Application->CreateForm<TForm1>(Form1);
    Form1->Show();
    if (!QTest::qWaitForWindowExposed(QtWidget(Form1))) return 1;
    CountTicks();

    // Warm-up: every path once, so that caches and pools are filled.
    Form1->Button2->Click();
    RunFor(5);
    StartStopPairs(100);
    AboutBoxes(5);
    const long rssBefore = ResidentKilobytes(), fdsBefore = OpenDescriptors();

    std::vector<double> rates;
    Form1->Button2->Click();
    const int windows = std::max(1, int(minutes * 2));  // 30 s each
    for (int i = 0; i < windows; ++i) {
        ticks = 0;
        RunFor(30);
        rates.push_back(ticks / 30.0);
    }
    Form1->Button1->Click();
    const long rssAfterDraw = ResidentKilobytes();
    StartStopPairs(10000);
    const long rssAfterPairs = ResidentKilobytes();
    AboutBoxes(500);
    const long rssAfter = ResidentKilobytes(), fdsAfter = OpenDescriptors();

    const auto [low, high] = std::minmax_element(rates.begin(), rates.end());
    std::printf("| Figure | Value |\n|---|---|\n");
    std::printf("| Draw | %g min, then 10,000 Start/Stop pairs and 500 About boxes |\n", minutes);
    std::printf("| RSS after warm-up | %ld kB |\n| RSS after the draw | %ld kB |\n"
                "| RSS after the Start/Stop pairs | %ld kB |\n| RSS at the end | %ld kB |\n",
                rssBefore, rssAfterDraw, rssAfterPairs, rssAfter);
    std::printf("| RSS growth | %ld kB (goal: under 1024 kB) |\n", rssAfter - rssBefore);
    std::printf("| Open descriptors before / after | %ld / %ld |\n", fdsBefore, fdsAfter);
    // A slowdown that grows with time shows in the later half as a whole; a
    // spell of load on the machine moves a window or two, not the median.
    const std::size_t half = rates.size() / 2;
    const double earlier = Median({rates.begin(), rates.begin() + std::max<std::size_t>(half, 1)});
    const double later = Median({rates.begin() + half, rates.end()});
    std::printf("| Ticks a second, first / last 30 s | %.1f / %.1f |\n", rates.front(), rates.back());
    std::printf("| Ticks a second, lowest / highest 30 s | %.1f / %.1f |\n", *low, *high);
    std::printf("| Ticks a second, median of the first / second half | %.1f / %.1f |\n", earlier, later);
    const bool met = rssAfter - rssBefore < 1024 && fdsAfter == fdsBefore && later >= earlier - 2;
    std::printf("\nGoal %s.\n", met ? "met" : "NOT met");
    delete Form1;
    return met ? 0 : 1;
}
