#pragma once
// The integer logarithm of the colour-matching module and the photo
// library: 5000 ln x as the sum of table values of x's prime factors.

#include <array>
#include <cstdint>

namespace numeric {

// round(5000 ln p) for the 97 primes 2 to 509.
extern const std::array<int16_t, 97> LogTable;
// The primes tried as divisors before the table walk, and a closing 1.
extern const std::array<int16_t, 10> LogDivisors;

// About 5000 ln x for x >= 1; a prime factor above 509 adds nothing. 0 for
// x below 1.
int32_t LogInt(int32_t x);

}  // namespace numeric
