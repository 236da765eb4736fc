// Work the platform hands to a thread of its own so that the screens' thread
// never waits for it (a folder's sync, a question to the print system), and
// that the program does not wait for while it runs. As the application
// ends, its end is waited for, a bounded time, before the application and
// the program's statics are torn down: work that has finished cannot post
// into an application being destroyed or log through a logger already gone.
// Work still under way after the bound (a share or a print system that no
// longer answers) is left to end alone.
#pragma once

#include <functional>

namespace background {

// How long the application's end waits for work under way.
inline constexpr int kEndWaitMs = 5000;

// Runs work on a thread of its own and returns at once.
void start(std::function<void()> work);
// Waits up to ms for every work started to end; whether none is left.
bool waitAll(int ms);
// Work started and not ended.
int running();

} // namespace background
