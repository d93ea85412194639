#pragma once
// Whether this build honours the test-only settings (VORNA_TEST_HOOKS): a
// pinned wall time, a private SNMP agent's port, the test switches of the
// devices. A test case that needs them skips itself, with the reason, in a
// build without them.

#include <gtest/gtest.h>

namespace test_support {

bool testHooksBuilt();

}  // namespace test_support

// Skips the calling test case in a build without the test hooks, naming
// what it needs of them.
#define VORNA_SKIP_WITHOUT_TEST_HOOKS(what)                                                                            \
    do {                                                                                                               \
        if (!test_support::testHooksBuilt()) {                                                                         \
            GTEST_SKIP() << "needs the test hooks (" << (what) << "): configure with -DVORNA_TEST_HOOKS=ON";           \
        }                                                                                                              \
    } while (false)
