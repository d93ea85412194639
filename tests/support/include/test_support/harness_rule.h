#pragma once
// What a test does when a service harness (private cupsd, snmpd, printer
// simulator) cannot start, or a peer tool that bootstrap installs is
// missing: skip on a developer machine, fail under CI, where bootstrap
// installed everything and a skip would hide a broken road.

#include <gtest/gtest.h>

namespace test_support {

// True when the environment variable CI is "true" (or "1").
bool harnessMustStart();

}  // namespace test_support

// Skips the test, or fails it under CI=true; returns from the calling
// function either way, as GTEST_SKIP and FAIL do. reason is anything that
// streams into a gtest message.
#define VORNA_SKIP_OR_FAIL(reason)                                                                                     \
    do {                                                                                                               \
        if (::test_support::harnessMustStart()) {                                                                      \
            FAIL() << "a test harness or peer is missing under CI=true: " << reason;                                   \
        }                                                                                                              \
        GTEST_SKIP() << reason;                                                                                        \
    } while (false)
