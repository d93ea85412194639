// The curve functions of the adjustment tables and their constant tables.

#include "cm_adjust_math.h"

namespace colour {

// The exponent is below 1, so middle levels rise while 0 and 255 stay: level 1 becomes 3.
const std::array<uint8_t, 256> g15to18 = {
    0,   3,   4,   6,   8,   10,  11,  13,  14,  16,  17,  19,  20,  21,  23,  24,  25,  27,  28,  29,  31,  32,
    33,  34,  36,  37,  38,  39,  40,  42,  43,  44,  45,  46,  48,  49,  50,  51,  52,  53,  54,  56,  57,  58,
    59,  60,  61,  62,  63,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  80,  81,  82,
    83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104,
    105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126,
    127, 128, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 145, 146,
    147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167,
    168, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 177, 178, 179, 180, 181, 182, 183, 184, 185, 185, 186,
    187, 188, 189, 190, 191, 192, 193, 193, 194, 195, 196, 197, 198, 199, 200, 200, 201, 202, 203, 204, 205, 206,
    207, 207, 208, 209, 210, 211, 212, 213, 213, 214, 215, 216, 217, 218, 219, 219, 220, 221, 222, 223, 224, 225,
    225, 226, 227, 228, 229, 230, 231, 231, 232, 233, 234, 235, 236, 237, 237, 238, 239, 240, 241, 242, 242, 243,
    244, 245, 246, 247, 247, 248, 249, 250, 251, 252, 252, 253, 254, 255,
};

// The exponent is above 1, so middle levels fall: level 4 becomes 2.
const std::array<uint8_t, 256> g22to18 = {
    0,   0,   1,   1,   2,   2,   3,   3,   4,   4,   5,   5,   6,   7,   7,   8,   9,   9,   10,  11,  11,  12,
    13,  13,  14,  15,  16,  16,  17,  18,  19,  19,  20,  21,  22,  23,  23,  24,  25,  26,  27,  27,  28,  29,
    30,  31,  31,  32,  33,  34,  35,  36,  37,  37,  38,  39,  40,  41,  42,  43,  44,  44,  45,  46,  47,  48,
    49,  50,  51,  52,  53,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,
    69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,
    91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
    114, 115, 116, 117, 118, 119, 120, 121, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 137,
    138, 139, 140, 141, 142, 143, 144, 145, 146, 148, 149, 150, 151, 152, 153, 154, 155, 156, 158, 159, 160, 161,
    162, 163, 164, 165, 167, 168, 169, 170, 171, 172, 173, 175, 176, 177, 178, 179, 180, 181, 183, 184, 185, 186,
    187, 188, 189, 191, 192, 193, 194, 195, 196, 198, 199, 200, 201, 202, 203, 205, 206, 207, 208, 209, 211, 212,
    213, 214, 215, 216, 218, 219, 220, 221, 222, 224, 225, 226, 227, 228, 230, 231, 232, 233, 234, 236, 237, 238,
    239, 240, 242, 243, 244, 245, 246, 248, 249, 250, 251, 253, 254, 255,
};

namespace {

// The curves' logarithm domain.
constexpr int32_t kLogIntLimit = 511;
// 5000 · ln 255, about 27706.3, kept as a constant because IPower needs it on each call that
// reaches the logarithms.
constexpr int32_t kLogInt255 = 27706;

}  // namespace

int16_t LogInt(int32_t n)
{
    // The limit also keeps the result within int16_t: 5000 · ln 511 is about 31182, below 32767.
    return n <= kLogIntLimit ? static_cast<int16_t>(numeric::LogInt(n)) : 0;
}

int16_t IPower(int32_t level, int32_t exponent)
{
    if (exponent == 100) {
        return static_cast<int16_t>(level);
    }
    if (level <= 0) {
        return 0;
    }
    if (level >= 255) {
        return 255;
    }
    // The exponent in units of 1/2048, so the power becomes a product of logarithms in integers.
    // An exponent of 33 gives 67584 / 100 = 675.
    const int64_t g = 2048 * int64_t{exponent} / 100;
    const int64_t f = LogInt(level) * g;
    const int64_t h = g * kLogInt255 - 63855256;
    if (f < h) {
        return 0;
    }
    int32_t k = 3;
    // Finds the first odd k whose logarithm exceeds f - h. k stands for twice the result, so odd
    // steps round to the nearest level: stopping at 7 returns 3. The bound on k is essential,
    // since LogInt returns 0 above 511 and the comparison would then keep holding. Running off the
    // end leaves k at 513, which the last line limits to 255.
    while (k <= kLogIntLimit && f >= h + 2048 * int64_t{LogInt(k)}) {
        k += 2;
    }
    return static_cast<int16_t>(k / 2 < 255 ? k / 2 : 255);
}

int16_t calcGamma(int32_t level, int32_t gamma)
{
    const auto index = static_cast<std::size_t>(clamp255(level));
    switch (gamma) {
    case 150:
        return g15to18[index];
    case 180:
        return static_cast<int16_t>(level);
    case 220:
        return g22to18[index];
    default:
        // Adding 90, half the divisor, rounds the exponent to the nearest hundredth: gamma 200
        // gives 20090 / 180 = 111.
        return IPower(level, (gamma * 100 + 90) / 180);
    }
}

int16_t IBrightness(int32_t level, int32_t amount)
{
    if (level == 0 || level == 255 || amount == 0) {
        return static_cast<int16_t>(level);
    }
    if (amount < 0) {
        // Darkening uses a cubic below f and a straight line of slope k / 1000 from there up to
        // 255. Amount -50 gives k = 2000 and f = 191, where both pieces yield 127, so the curve
        // has no jump. The documented range of amount keeps the divisor at 50 or more.
        const int64_t k = 100000 / (amount + 100);
        const int64_t e = 765 * k - 765000;
        const int64_t f = e / (2 * k);
        if (level >= 0 && level < f) {
            const double cube = static_cast<double>(level) * level * level;
            return static_cast<int16_t>(static_cast<double>(k) * cube / (3.0 * static_cast<double>(f * f) * 1000.0));
        }
        if (level >= f && level <= 255) {
            return static_cast<int16_t>((k * (level - 255) + 255000) / 1000);
        }
        return static_cast<int16_t>(level);
    }
    // Brightening mirrors this, with the line first and the cubic from e up to 255. Amount 50
    // gives k = 2000 and e = 63: level 62 becomes 124 and level 63 becomes 128.
    const int64_t k = 100000 / (100 - amount);
    const int64_t e = (3000 - k) * 255 / (2 * k);
    if (level >= 0 && level < e) {
        return static_cast<int16_t>(level * k / 1000);
    }
    if (level >= e && level <= 255) {
        const int64_t d = level - 255;
        return static_cast<int16_t>(k * (d * d * d / 1000) / (3 * (e - 255) * (e - 255)) + 255);
    }
    return static_cast<int16_t>(level);
}

int16_t IContrast(int32_t level, int32_t amount)
{
    if (level == 0 || level == 255 || amount == 0) {
        return static_cast<int16_t>(level);
    }
    if (amount < 0) {
        // Lower contrast flattens the middle around 128 and bends the ends with IPower at exponent
        // 33, close to a cube root. Amount -50 gives c = 500, t1 = 64 and t2 = 192, so level 64
        // becomes 96.
        const int64_t c = 10 * amount + 1000;
        const int64_t e = 20 * amount + 2000;
        const int64_t t1 = -1280 * amount / e;
        const int64_t t2 = (6400 * amount + 512000) / e;
        if (level >= 0 && level < t1) {
            const int64_t f = IPower(static_cast<int32_t>(-3840 * amount / 2000), 33);
            const int64_t g = IPower(static_cast<int32_t>(level * c * 3 / 1000), 33);
            return static_cast<int16_t>(f * f * g / 68921);
        }
        if (level >= t1 && level < t2) {
            return static_cast<int16_t>(c * (level - 128) / 1000 + 128);
        }
        if (level >= t2 && level <= 255) {
            const int64_t f = IPower(static_cast<int32_t>(255 - (3840 * amount + 512000) / 2000), 33);
            const int64_t g = IPower(static_cast<int32_t>((255 - level) * c * 3 / 1000), 33);
            return static_cast<int16_t>(255 - f * f * g / 68921);
        }
        return static_cast<int16_t>(level);
    }
    // Higher contrast steepens the middle and eases both ends with cubics. Amount 50 gives c =
    // 2000, f = 96 and f2 = 160: level 96 becomes 64 and level 160 becomes 192. Even amount 1
    // gives f = 1 and f2 = 254, so the squared divisors below stay above zero.
    const int64_t c = 100000 / (100 - amount);
    const int64_t e = 384 * c - 384000;
    const int64_t f = e / (2 * c);
    const int64_t f2 = (128 * c + 384000) / (2 * c);
    if (level >= 0 && level < f) {
        const int64_t cube = int64_t{level} * level * level;
        return static_cast<int16_t>(cube * c / (3 * f * f) / 1000);
    }
    if (level >= f && level < f2) {
        return static_cast<int16_t>(c * (level - 128) / 1000 + 128);
    }
    if (level >= f2 && level <= 255) {
        const int64_t d = level - 255;
        return static_cast<int16_t>(c * (d * d * d / 1000) / (3 * (f2 - 255) * (f2 - 255)) + 255);
    }
    return static_cast<int16_t>(level);
}

}  // namespace colour
