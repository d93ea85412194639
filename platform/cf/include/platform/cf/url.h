#pragma once
// File URLs ("file://localhost" + percent-escaped path), percent escapes
// and UUIDs.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::cf {

// "/a b/c" -> "file://localhost/a%20b/c".
std::string fileURLFromPath(std::string_view path);

// Accepts "file://localhost/...", "file:///..." ; nullopt for anything else.
std::optional<std::string> pathFromFileURL(std::string_view url);

std::string percentEscape(std::string_view text);
std::optional<std::string> percentUnescape(std::string_view text);

using UUIDBytes = std::array<uint8_t, 16>;

// "0A4EA960-53B8-11D6-9E3D-003065F95C1E" (either case) -> 16 bytes.
std::optional<UUIDBytes> parseUUID(std::string_view text);

// 16 bytes -> upper-case text in the 8-4-4-4-12 form.
std::string formatUUID(const UUIDBytes& bytes);

}  // namespace platform::cf
