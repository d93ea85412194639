#pragma once
// Byte-to-Unicode tables of the single-byte encodings that iconv lacks.

namespace platform::core::detail {

// A byte the encoding leaves undefined.
inline constexpr char32_t kUnmapped = 0xFFFF;

extern const char32_t kNextStepToUnicode[256];
extern const char32_t kSymbolToUnicode[256];

}  // namespace platform::core::detail
