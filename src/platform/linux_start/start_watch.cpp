#include "start_watch.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace start_watch {
namespace {

using Clock = std::chrono::steady_clock;

// How often the watch looks, and how much longer than that a look may come
// on a loaded machine before it counts as a pause.
constexpr std::chrono::milliseconds kLook{500};
constexpr std::chrono::milliseconds kPause{5000};

struct Watch {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::atomic<const char*> step{"starting"};
};

// Never freed: the watch's thread may still wait on it as the process exits
// (Qt's X11 plugin calls exit() where the display goes).
Watch* const watch = new Watch;

}  // namespace

void Begin(std::chrono::milliseconds most, std::function<void(const char*)> expired) {
    std::thread([most, expired = std::move(expired)] {
        std::unique_lock held(watch->lock);
        Clock::duration counted{};
        Clock::time_point last = Clock::now();
        while (!watch->done) {
            watch->ended.wait_for(held, kLook);
            const Clock::time_point now = Clock::now();
            const Clock::duration spell = now - last;
            last = now;
            counted = spell > kPause ? Clock::duration{} : counted + spell;
            if (!watch->done && counted >= most) expired(watch->step.load());
        }
    }).detach();
}

void Step(const char* step) { watch->step = step; }

void End() {
    const std::lock_guard held(watch->lock);
    watch->done = true;
    watch->ended.notify_all();
}

}  // namespace start_watch
