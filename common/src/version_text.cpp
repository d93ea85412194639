// Version values of property lists.

#include "version_text.h"

#include <cstdlib>
#include <optional>

#include "common/results.h"
#include "platform/cf/plist.h"
#include "platform/core/encoding.h"

namespace {

// Looks up a version string in a property list and splits it at its dots into numbers. The checks
// run from file to key to type to text, each with its own result code, and the outputs are written
// only after all of them pass. For "10.4b2.7" the parts are 10, 4 and 7.
constexpr size_t kMaxVersionText = 63;

int32_t numberAt(const std::string& text, size_t position)
{
    // A part without leading digits gives 0. A dot at the very end is fine too, since the position
    // then points at the terminator.
    return static_cast<int32_t>(std::strtol(text.c_str() + position, nullptr, 10));
}

}  // namespace

namespace kernova {

int32_t readVersionValue(const std::string& file, std::string_view key, int32_t* major, int32_t* minor, int32_t* fix)
{
    const platform::cf::ReadResult plist = platform::cf::readPlistFile(file);
    if (!plist.ok()) {
        return kernova::kPlistNotRead;
    }
    const platform::cf::Value* value = plist.value.find(key);
    if (value == nullptr) {
        return kernova::kVersionNotFound;
    }
    if (value->asString() == nullptr) {
        return kernova::kVersionNotText;
    }
    std::optional<std::string> text = platform::core::convertText(*value->asString(), platform::core::kSystemEncoding,
                                                                  platform::core::kEncodingMacRoman);
    if (!text) {
        return kernova::kVersionNotText;
    }
    // Cutting comes before the search for dots, so a dot beyond the 63rd character does not count.
    // Mac Roman uses one byte per character, so no character is split.
    if (text->size() > kMaxVersionText) {
        text->resize(kMaxVersionText);
    }
    const size_t firstDot = text->find('.');
    // A plain "12" is treated as having no version, and the outputs keep their old values.
    if (firstDot == std::string::npos) {
        return kernova::kVersionNotFound;
    }
    // The search starts behind the first dot; otherwise it would find the same one again.
    const size_t secondDot = text->find('.', firstDot + 1);
    *major = numberAt(*text, 0);
    if (minor != nullptr) {
        *minor = numberAt(*text, firstDot + 1);
    }
    if (fix != nullptr) {
        *fix = secondDot == std::string::npos ? 0 : numberAt(*text, secondDot + 1);
    }
    return 0;
}

}  // namespace kernova
