#pragma once
// The relay clears its error flags as its job starts, on its own thread,
// which a loaded machine may start late: a test that raises a flag first
// waits for that start, seen once the relay holds the pipe open.

#include <thread>

#include "relay_state.h"
#include "test_support/wait_budget.h"

inline bool relayJobStarted()
{
    const test_support::WaitBudget budget(test_support::WaitKind::Answer);
    while (ferlay::flags().gIsOpenComplete.load() == 0) {
        if (budget.ranOut()) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}
