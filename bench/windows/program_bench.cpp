// The Windows program, built from the same sources, in its own message loop,
// with a count around its timer: Start, SECONDS of drawing, Stop, and the
// window closed. It prints how many ticks came against the milliseconds
// that passed between the presses; the script measures the rest from outside.
// Usage: bench_turlikon.exe SECONDS
#include "windows_api.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Unit1.h"
#include "application.h"
#include "function_handler.h"
#include "win32_peer.h"

namespace {

double seconds = 10;
long ticks = 0;
LARGE_INTEGER frequency, starting, started, stopping, stopped;

double Ms(LARGE_INTEGER from, LARGE_INTEGER to) {
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void CALLBACK Stop(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    QueryPerformanceCounter(&stopping);
    Form1->Button1->Click();  // takes every tick due, then stops
    QueryPerformanceCounter(&stopped);
    // Between the two presses, at least the time from the end of the one to
    // the start of the other passed, and at most that from its start to its end.
    const double least = Ms(started, stopping), most = Ms(starting, stopped);
    std::printf("ticks=%ld\nelapsed_ms=%.1f\nlost_ticks=%ld\nextra_ticks=%ld\n", ticks, least,
                std::max(0L, static_cast<long>(std::floor(least)) - ticks),
                std::max(0L, ticks - static_cast<long>(std::ceil(most))));
    std::fflush(stdout);
    PostMessageW(Form1->Handle().hwnd, WM_CLOSE, 0, 0);
}

void CALLBACK Start(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    QueryPerformanceCounter(&starting);
    Form1->Button2->Click();
    QueryPerformanceCounter(&started);
    std::printf("started\n");
    std::fflush(stdout);
    SetTimer(nullptr, 0, static_cast<UINT>(seconds * 1000), &Stop);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) seconds = std::atof(argv[1]);
    QueryPerformanceFrequency(&frequency);
    SetProgramIdentity();
    Application->Initialize(argc, argv);
    Application->CreateForm<TForm1>(Form1);
    FunctionHandler count([handler = Form1->Timer1->OnTimer()](TObject* sender) {
        ++ticks;
        handler(sender);
    });
    Form1->Timer1->SetOnTimer(count.Event());
    // A second after the window shows, as a user's first press would come.
    SetTimer(nullptr, 0, 1000, &Start);
    return Application->Run();
}
