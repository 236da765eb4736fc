#include "platform/background.h"

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace background {

namespace {

struct Running {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
    bool waitAtEnd = false; // the application's end waits (registered once)
};

// Never destroyed: work left running past the end may still count itself out.
Running& state()
{
    static auto* s = new Running;
    return *s;
}

void WaitAtTheEnd()
{
    (void)waitAll(kEndWaitMs);
}

} // namespace

void start(std::function<void()> work)
{
    Running& s = state();
    {
        const std::lock_guard lock(s.mutex);
        ++s.count;
        if (!s.waitAtEnd && QCoreApplication::instance()) {
            // Run from the application's destructor, before it is torn down.
            qAddPostRoutine(WaitAtTheEnd);
            s.waitAtEnd = true;
        }
    }
    std::thread([work = std::move(work)]() mutable {
        struct Ended {
            ~Ended()
            {
                Running& s = state();
                const std::lock_guard lock(s.mutex);
                --s.count;
                s.ended.notify_all();
            }
        } ended;
        work();
        // What it captured goes before it counts as ended.
        work = nullptr;
    }).detach();
}

bool waitAll(int ms)
{
    Running& s = state();
    std::unique_lock lock(s.mutex);
    return s.ended.wait_for(lock, std::chrono::milliseconds(ms), [&s] { return s.count == 0; });
}

int running()
{
    Running& s = state();
    const std::lock_guard lock(s.mutex);
    return s.count;
}

} // namespace background
