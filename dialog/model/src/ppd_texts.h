#pragma once
// How PPDAccess reads the PPD's strings: keywords, choices and names as
// ASCII, texts as the UTF-8 CUPS made of them.

#include <optional>
#include <string>
#include <string_view>

#include "dialog/model/pde_util.h"
#include "platform/base/utf8_text.h"
#include "platform/core/encoding.h"

namespace dialog::model {

inline std::optional<std::string> ascii(std::string_view bytes)
{
    return PDEUtil::strCToNS(bytes, platform::core::kStringEncodingASCII);
}

inline std::optional<std::string> ppdText(std::string_view text)
{
    return platform::base::isUtf8(text) ? std::optional<std::string>(text) : std::nullopt;
}

}  // namespace dialog::model
