#pragma once
// The stamps as they come from a preference file or a queue's ticket
// information, kept to what a stamp can hold.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "dialog/preview/mark_resources.h"
#include "dialog/preview/stamp_mark_info.h"
#include "platform/cf/value.h"

namespace dialog::preview {

// Highest stamp number: the job filter reads 16 bits.
constexpr int32_t kMaxStampNumber = 32767;

// Room of the stamp's fields in the filter's stamp record.
constexpr size_t kStampNameRoom = 255;
constexpr size_t kStampTextRoom = 263;

// The stamp number a key or value text stands for: decimal digits only,
// 0 to 32767; none for anything else.
std::optional<int32_t> stampNumber(std::string_view text);

// The value as the stamp keeps it: names, font names and file URLs that do
// not fit are emptied; the printed text and other values are cut on a
// character boundary to their room; rectangles are written back from the
// numbers they hold (0 for anything unreadable).
std::string boundedStampValue(std::string_view key, std::string_view value);

// The stamps of a stored dictionary: entries under a stamp number holding a
// dictionary; inside, text values only. A file URL that points neither into
// a user's picture folder nor at the preset watermark of the stamp's
// number is dropped. None when the value is no dictionary.
std::optional<std::map<std::string, StampDict, std::less<>>> readStoredStamps(const platform::cf::Value& stored,
                                                                              MarkResources& resources);

// The stamps as a dictionary of dictionaries of texts.
platform::cf::Value storedStamps(const std::map<std::string, StampDict, std::less<>>& stamps);

}  // namespace dialog::preview
