// The integer logarithm by prime factors and its tables.
#include "common/log_int.h"

namespace numeric {

const std::array<int16_t, 97> LogTable = {
    3466,  5493,  8047,  9730,  11989, 12825, 14166, 14722, 15677, 16836, 17170, 18055, 18568, 18806,
    19251, 19851, 20388, 20554, 21023, 21313, 21452, 21847, 22094, 22443, 22874, 23076, 23174, 23364,
    23457, 23637, 24221, 24376, 24600, 24672, 25020, 25086, 25281, 25469, 25590, 25766, 25937, 25992,
    26261, 26313, 26416, 26467, 26759, 27036, 27125, 27169, 27255, 27382, 27424, 27627, 27745, 27861,
    27974, 28011, 28120, 28192, 28227, 28401, 28634, 28699, 28731, 28795, 29011, 29100, 29247, 29275,
    29332, 29417, 29527, 29608, 29688, 29740, 29818, 29920, 29970, 30069, 30189, 30213, 30331, 30354,
    30422, 30468, 30535, 30623, 30667, 30689, 30732, 30859, 30941, 30982, 31063, 31103, 31162,
};

const std::array<int16_t, 10> LogDivisors = {2, 3, 5, 7, 11, 13, 17, 19, 23, 1};

namespace {

// Arguments whose logarithms are kept; the curve builders ask thousands of times.
constexpr int32_t kKeptLimit = 511;
// LogTable index of 29, the first prime past the divisors.
constexpr int kFirstWalkedPrime = 9;

bool hasSmallOddFactor(int32_t n)
{
    for (int d = 1; d < kFirstWalkedPrime; ++d) {
        if (n % LogDivisors[d] == 0) {
            return true;
        }
    }
    return false;
}

int32_t logIntWalk(int32_t n)
{
    int32_t sum = 0;
    for (int d = 0; d < kFirstWalkedPrime; ++d) {
        while (n % LogDivisors[d] == 0) {
            n /= LogDivisors[d];
            sum += LogTable[d];
        }
        if (n == 1) {
            return sum;
        }
    }
    // What remains counts when it is a prime of 29 to 509: find its place.
    int index = kFirstWalkedPrime;
    for (int32_t odd = 29; odd < 510; odd += 2) {
        if (hasSmallOddFactor(odd)) {
            continue;
        }
        if (odd == n) {
            return sum + LogTable[index];
        }
        ++index;
    }
    return sum;
}

const std::array<int16_t, kKeptLimit + 1> kKept = [] {
    std::array<int16_t, kKeptLimit + 1> table{};
    for (int32_t n = 1; n <= kKeptLimit; ++n) {
        table[n] = static_cast<int16_t>(logIntWalk(n));
    }
    return table;
}();

}  // namespace

int32_t LogInt(int32_t x)
{
    if (x < 1) {
        return 0;
    }
    return x <= kKeptLimit ? kKept[x] : logIntWalk(x);
}

}  // namespace numeric
