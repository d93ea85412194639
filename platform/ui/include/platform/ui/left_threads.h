#pragma once
// Worker threads whose task outlived its worker. A worker's end waits for
// its task only so long; past that it hands the thread here instead of
// detaching it, and the application waits for these threads at its end,
// after its windows are gone, so no task still runs while main's objects
// and the process's services are torn down.

#include <thread>

namespace platform::ui {

// Keeps a thread whose task is left to end alone. Any thread.
void leaveToEnd(std::thread thread);

// Waits for every thread left so far, and for those left meanwhile.
void joinLeftThreads();

}  // namespace platform::ui
