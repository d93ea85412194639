/*
 * Converts numbers, binary data and dates to and from the text used in XML property lists. The
 * functions keep no state; parsers consume the whole text or return nullopt, while formatters
 * always produce a string. Both date functions go through a day count from 1970, shifted by
 * kEpochDays to the 2001 origin of Date.
 */
#include "plist_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform::cf::detail {

namespace {

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int kNotBase64Digit = -1;

int base64Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return kNotBase64Digit;
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Civil calendar <-> days since 1970-01-01 (proleptic Gregorian).
constexpr int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Counts years from March, so January and February belong to the year before and a leap day
    // comes last. For 2001-01-01, y becomes 2000.
    y -= m <= 2;
    // Rounds the 400-year era down for negative years too: y = -1 gives era -1 and yoe 399,
    // keeping yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year from 0; (153 * n + 2) / 5 gives the days before month n: 0, 31,
    // 61 and so on. January is n = 10, so January 1 is day 306.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01. For
    // 2001-01-01: 5 * 146097 + 306 - 719468 = 11323.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
    int64_t year;
    unsigned month;
    unsigned day;
};

constexpr Civil civilFromDays(int64_t z)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last day of an era, 146096, gives
    // (146096 - 100 + 4 - 1) / 365 = 399, not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    // Months 1 and 2 were counted with the previous March-based year, so the calendar year is one
    // higher.
    return {static_cast<int64_t>(yoe) + era * 400 + (month <= 2), month, day};
}

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kEpochDays = daysFromCivil(2001, 1, 1);

// Does no bounds check: the caller must make sure that pos + count lies within the text.
std::optional<unsigned> digits(std::string_view text, size_t pos, size_t count)
{
    unsigned value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return value;
}

}  // namespace

std::string formatInteger(int64_t value)
{
    return std::to_string(value);
}

std::optional<int64_t> parseInteger(std::string_view text)
{
    // std::from_chars takes a minus sign but no plus sign, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const size_t digitsAt = !text.empty() && text.front() == '-' ? 1 : 0;
    if (text.size() <= digitsAt || text[digitsAt] < '0' || text[digitsAt] > '9') {
        return std::nullopt;
    }
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow sets ec, and trailing characters leave end short of the text's end; "12x" is
    // refused rather than read as 12.
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string formatReal(double value)
{
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "+infinity" : "-infinity";
    }
    std::array<char, 64> buffer{};
    // Given no precision, to_chars writes the shortest form that restores the same double,
    // whatever the locale.
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), ec == std::errc{} ? end : buffer.data());
}

std::optional<double> parseReal(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-1" would pass, since from_chars accepts the minus left after the
        // plus is removed.
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string encodeBase64(const Data& data)
{
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (size_t i = 0; i < data.size(); i += 3) {
        const size_t left = data.size() - i;
        // Packs up to three bytes into 24 bits from the top, with missing ones as zero. The single
        // byte 0x4D gives digits 19 and 16, then two pads: "TQ==".
        uint32_t group = static_cast<uint32_t>(data[i]) << 16;
        if (left > 1)
            group |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (left > 2)
            group |= data[i + 2];
        out += kBase64Alphabet[(group >> 18) & 0x3F];
        out += kBase64Alphabet[(group >> 12) & 0x3F];
        out += left > 1 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=';
        out += left > 2 ? kBase64Alphabet[group & 0x3F] : '=';
    }
    return out;
}

std::optional<Data> decodeBase64(std::string_view text)
{
    Data out;
    out.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    size_t count = 0;    // digits in the current group
    size_t padding = 0;  // '=' seen
    for (const char c : text) {
        if (isXmlSpace(c)) {
            continue;
        }
        if (c == '=') {
            ++padding;
            continue;
        }
        const int digit = base64Digit(c);
        // Once padding has begun, only more padding or white space may follow.
        if (digit < 0 || padding > 0) {
            return std::nullopt;
        }
        group = (group << 6) | static_cast<uint32_t>(digit);
        if (++count == 4) {
            out.push_back(static_cast<uint8_t>(group >> 16));
            out.push_back(static_cast<uint8_t>(group >> 8));
            out.push_back(static_cast<uint8_t>(group));
            group = 0;
            count = 0;
        }
    }
    // A final group of 2 or 3 digits carries 1 or 2 bytes; padding, when
    // present, must complete it to 4.
    if (count == 1 || (padding > 0 && count + padding != 4)) {
        return std::nullopt;
    }
    // Two digits hold 12 bits and three hold 18, so the low 4 or 2 bits are dropped. "TQ" is 19 *
    // 64 + 16 = 1232, and 1232 >> 4 is 0x4D.
    if (count == 2) {
        out.push_back(static_cast<uint8_t>(group >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<uint8_t>(group >> 10));
        out.push_back(static_cast<uint8_t>(group >> 2));
    }
    return out;
}

std::string formatDate(Date date)
{
    const double lowest = static_cast<double>((daysFromCivil(1, 1, 1) - kEpochDays) * kSecondsPerDay);
    const double highest =
        static_cast<double>((daysFromCivil(9999, 12, 31) - kEpochDays) * kSecondsPerDay + kSecondsPerDay - 1);
    // NaN becomes the 2001 origin. Clamping must come before the cast, because converting an
    // infinite or out-of-range double to int64_t is undefined.
    double clamped = std::isnan(date.seconds) ? 0.0 : std::floor(date.seconds);
    clamped = std::fmin(std::fmax(clamped, lowest), highest);
    const auto total = static_cast<int64_t>(clamped);
    int64_t days = total / kSecondsPerDay;
    int64_t rest = total % kSecondsPerDay;
    // Division truncates toward zero, so times before 2001 need a borrowed day: -1 second becomes
    // day -1, second 86399, or 2000-12-31T23:59:59Z.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    const Civil civil = civilFromDays(days + kEpochDays);
    const auto second = static_cast<int>(rest);  // of the day
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(civil.year),
                  civil.month, civil.day, second / 3600, second / 60 % 60, second % 60);
    return buffer.data();
}

std::optional<Date> parseDate(std::string_view text)
{
    // The exact length test comes first and keeps the indexing here and in digits() within the
    // text.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z') {
        return std::nullopt;
    }
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 || *day < 1 || *day > 31 ||
        *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    const int64_t days = daysFromCivil(*year, *month, *day);
    // Converting back exposes days the month does not have: 2001-02-30 returns as March 2 and no
    // longer matches.
    const Civil check = civilFromDays(days);
    if (check.month != *month || check.day != *day) {
        return std::nullopt;  // e.g. February 30
    }
    const int64_t seconds = (days - kEpochDays) * kSecondsPerDay + *hour * 3600 + *minute * 60 + *second;
    return Date{static_cast<double>(seconds)};
}

}  // namespace platform::cf::detail
