#pragma once
// Scalars as XML property lists spell them: decimal integers, reals,
// Base64 data and ISO 8601 UTC dates.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cf/value.h"

namespace platform::cf::detail {

std::string formatInteger(int64_t value);
// Decimal with an optional sign; nullopt on anything else or overflow.
std::optional<int64_t> parseInteger(std::string_view text);

// Shortest text that reads back to the same double.
std::string formatReal(double value);
// Decimal or exponent form, "inf"/"infinity"/"nan" in any case, optional sign.
std::optional<double> parseReal(std::string_view text);

std::string encodeBase64(const Data& data);
// Skips white space; nullopt on other characters or bad padding.
std::optional<Data> decodeBase64(std::string_view text);

// "YYYY-MM-DDTHH:MM:SSZ"; whole seconds, clamped to the years 1...9999.
std::string formatDate(Date date);
std::optional<Date> parseDate(std::string_view text);

}  // namespace platform::cf::detail
