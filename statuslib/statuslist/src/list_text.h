#pragma once
// Lines and numbers inside status-list cells.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace statlet {

// The lines of a cell: each ends at LF, without one CR just before the LF.
// An empty cell is one empty line.
std::vector<std::string_view> listLines(std::string_view cell);

// The text with every CR LF turned into LF.
std::string withLfLineEnds(std::string_view text);

// The leading decimal integer of a text (white space, then an optional
// sign, then digits), saturated to 32 bits; 0 when there is none.
int32_t textIntValue(std::string_view text);

// The same as a 64-bit number; nullopt without digits or beyond 64 bits.
std::optional<int64_t> textInt64(std::string_view text);

}  // namespace statlet
