#pragma once
// Model records of the panel's tests.

#include <cstddef>
#include <cstdint>

#include "modeltables/capability_record.h"

namespace panel_test {

// Puts the entries at the list's positions 1 on and sets its count.
template <size_t N>
void setList(int32_t (&list)[32], int32_t& count, const int32_t (&entries)[N])
{
    static_assert(N < 32);
    count = static_cast<int32_t>(N);
    for (size_t i = 0; i < N; ++i) {
        list[i + 1] = entries[i];
    }
}

// A page-language model with the lists the settings read: standby 2, 3, 4,
// 8 (default 3), paper sizes 6, 7, 8 (default 8, A4), paper-source priority
// 1, 2 (default 1) and time-outs 5 to 300 in steps of 5 (default 60). No
// setting is marked supported but the time-out.
inline _TabrixEnvironment pageModel()
{
    _TabrixEnvironment env{};
    setList(env.mStandByList, env.mStandByCount, {2, 3, 4, 8});
    env.mStandByDefault = 3;
    setList(env.mPaperSizeList, env.mPaperSizeCount, {6, 7, 8});
    env.mDefaultPaperSize = 8;
    setList(env.mPaperSourcePriorityList, env.mPaperSourcePriorityCount, {1, 2});
    env.mPaperSourcePriorityDefault = 1;
    env.mIFTimeoutSupport = 1;
    env.mIFTimeoutMin = 5;
    env.mIFTimeoutStep = 5;
    env.mIFTimeoutMax = 300;
    env.mIFTimeoutDefault = 60;
    return env;
}

}  // namespace panel_test
