// String values made from C text.

#include "common/cf_strings.h"

#include <memory>
#include <string>
#include <string_view>

#include "platform/base/utf8_text.h"

namespace {

constexpr std::string_view kTicketKeyPrefix = "com.vorna.laser.setting.";
// The key is formatted in a 256-byte buffer.
constexpr size_t kMaxTicketKey = 255;

// release() hands ownership to the caller, who has to free the value.
platform::cf::Value* newString(std::string text)
{
    return std::make_unique<platform::cf::Value>(std::move(text)).release();
}

}  // namespace

extern "C" platform::cf::Value* strCToCFString(const char* text)
{
    // Text that is not UTF-8 is refused, not converted.
    if (text == nullptr || !platform::base::isUtf8(text)) {
        return nullptr;
    }
    return newString(text);
}

extern "C" platform::cf::Value* getCreateTicketKey(const void* /*unused*/, const char* name)
{
    if (name == nullptr || !platform::base::isUtf8(name)) {
        return nullptr;
    }
    std::string key = std::string(kTicketKeyPrefix) + name;
    // The prefix takes 24 bytes, so a name longer than 231 bytes is cut, and names that differ
    // only beyond the cut give the same key.
    key.resize(platform::base::utf8CutLength(key, kMaxTicketKey));
    return newString(std::move(key));
}
