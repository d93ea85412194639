// The queue launcher's small model accessor.

#include "lanzer2_tabrix_access.h"

#include <algorithm>

#include "platform/base/utf8_text.h"
#include "platform/core/encoding.h"
#include "platform/core/os_version.h"

namespace lanzer2 {

std::unique_ptr<TabrixAccess> TabrixAccess::initWithParam(int32_t printerID)
{
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    std::unique_ptr<TabrixAccess> access(new TabrixAccess);
    if (access->access_.createTabrix(printerID) != 0) {
        return nullptr;
    }
    return access;
}

std::optional<std::string> TabrixAccess::getPrinterName() const
{
    const uint8_t* field = getDependEnv()->mPrinterName;
    // The first byte is the length. The bound keeps a length byte larger than the field from
    // reading past its end.
    const size_t length = std::min<size_t>(field[0], sizeof getDependEnv()->mPrinterName - 1);
    return strCtoNS(std::string_view(reinterpret_cast<const char*>(field + 1), length));
}

std::optional<std::string> TabrixAccess::strCtoNS(std::string_view text)
{
    // A C string ends at its first NUL.
    text = text.substr(0, text.find('\0'));
    if (!platform::core::osAtLeast(10, 4)) {
        return platform::base::isUtf8(text) ? std::optional<std::string>(text) : std::nullopt;
    }
    // From 10.4 on a single byte outside ASCII loses the whole text: "B\xC3\xBCro" gives nullopt,
    // not a shortened name.
    return platform::core::convertText(text, platform::core::kEncodingASCII, platform::core::kSystemEncoding);
}

}  // namespace lanzer2
