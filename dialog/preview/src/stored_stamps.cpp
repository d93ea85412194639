// Stored stamps are outside input: a queue's ticket information is written
// by every user who prints to the queue, so each value is checked for its
// kind, its room and, for files, its place before the model takes it.

#include "stored_stamps.h"

#include <charconv>

#include "dialog/model/pde_util.h"
#include "dialog/preview/picture_folders.h"
#include "platform/base/utf8_text.h"

namespace dialog::preview {

namespace {

using platform::cf::Value;

// Keys are compared whole and by case. A key that is in neither this list nor isNameKey's falls
// through to the plain text rule in boundedStampValue.
bool isRectKey(std::string_view key)
{
    return key == "stampRect" || key == "stampOrgRect" || key == "previewPaperRect";
}

// Values under these keys are kept whole or not at all: half a font name or file URL would name
// something else.
bool isNameKey(std::string_view key)
{
    return key == "stampName" || key == "fileName" || key == "fontName";
}

}  // namespace

std::optional<int32_t> stampNumber(std::string_view text)
{
    // At most five digits reach the parser, so the number cannot overflow int32_t. "0" passes,
    // while "07" is refused for its leading zero.
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    int32_t value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it cannot use, so "12a" gives 12 without an
    // error and only the end check refuses it. "40000" parses in full and fails on the range.
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > kMaxStampNumber) {
        return std::nullopt;
    }
    return value;
}

std::string boundedStampValue(std::string_view key, std::string_view value)
{
    if (isRectKey(key)) {
        return model::PDEUtil::NSStringFromFloatNSRect(model::PDEUtil::FloatNSRectFromNSString(value));
    }
    if (isNameKey(key)) {
        return value.size() <= kStampNameRoom ? std::string(value) : std::string();
    }
    // The room is counted in bytes: 262 ASCII letters followed by a two-byte character would need
    // 264, so only the 262 letters are kept.
    return std::string(value.substr(0, platform::base::utf8CutLength(value, kStampTextRoom)));
}

std::optional<std::map<std::string, StampDict, std::less<>>> readStoredStamps(const Value& stored,
                                                                              MarkResources& resources)
{
    const platform::cf::Dict* entries = stored.asDict();
    if (entries == nullptr) {
        return std::nullopt;
    }
    std::map<std::string, StampDict, std::less<>> stamps;
    for (const auto& [key, entry] : *entries) {
        const std::optional<int32_t> number = stampNumber(key);
        const platform::cf::Dict* fields = entry.asDict();
        // One bad entry costs only itself; the rest of the dictionary is still read.
        if (!number || fields == nullptr) {
            continue;
        }
        StampDict stamp;
        for (const auto& [name, value] : *fields) {
            if (const std::string* text = value.asString()) {
                stamp[name] = boundedStampValue(name, *text);
            }
        }
        // Set after the field loop, so a stored stampNo that disagrees with the key is
        // overwritten.
        stamp["stampNo"] = key;
        // This also waits for the loop, since it needs the URL as already bounded. The field is
        // emptied and not erased, and the stamp stays with its other fields.
        if (const auto file = stamp.find("fileName");
            file != stamp.end() && !isKnownMarkPicture(*number, file->second, resources)) {
            file->second.clear();
        }
        stamps.emplace(key, std::move(stamp));
    }
    return stamps;
}

// Nothing is checked or cut on the way out; the bounds are applied by readStoredStamps when the
// dictionary is read back.
Value storedStamps(const std::map<std::string, StampDict, std::less<>>& stamps)
{
    platform::cf::Dict entries;
    for (const auto& [number, stamp] : stamps) {
        platform::cf::Dict fields;
        for (const auto& [key, value] : stamp) {
            fields.emplace(key, Value(value));
        }
        entries.emplace(number, Value(std::move(fields)));
    }
    return Value(std::move(entries));
}

}  // namespace dialog::preview
