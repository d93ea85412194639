#pragma once
// A bound rendering library's exported entries as its binding tests see them:
// one entry by name, and every row of the shared table checked against the
// rows the library does not list.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "render/vora_entries.h"

namespace test_support {

// The library's entry of that name as its pointer type; a test failure when
// the library does not export it.
template <class Proc, class Facade>
Proc voraEntry(Facade& facade, const char* name)
{
    auto proc = reinterpret_cast<Proc>(facade.getFunctionPointerForName(name));
    EXPECT_NE(proc, nullptr) << name;
    return proc;
}

// Expects every row but those in notListed exported; answers how many are.
template <class Facade>
int expectListedRowsExported(Facade& facade, const std::set<std::string>& notListed)
{
    int listed = 0;
#define TEST_SUPPORT_CHECK_ROW(name, result, params, args)                                                             \
    {                                                                                                                  \
        const bool exported = facade.getFunctionPointerForName(#name) != nullptr;                                      \
        EXPECT_EQ(exported, notListed.count(#name) == 0) << #name;                                                     \
        listed += exported ? 1 : 0;                                                                                    \
    }
    VORA_ENTRIES(TEST_SUPPORT_CHECK_ROW)
#undef TEST_SUPPORT_CHECK_ROW
    return listed;
}

}  // namespace test_support
