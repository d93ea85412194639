#pragma once
// How many rounds a fuzz loop or a large table of random cases runs: one
// setting, $VORNA_TEST_ROUNDS, scales them all, so that CI's share of the
// suite stays fixed while a developer can run deeper (or shallower) by hand.

namespace test_support {

// base times $VORNA_TEST_ROUNDS (a number above 0; 1 when unset or not a
// number), rounded, at least 1.
int scaledRounds(int base);

}  // namespace test_support
