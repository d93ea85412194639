// Taking the help service's page URL apart into the file and the anchor.

#include "dialog/program/help_page.h"

#include <string_view>

#include "platform/cf/url.h"

namespace dialog::program {

std::optional<HelpPage> helpPageOf(const char* url, std::string& error)
{
    const std::string_view text = url != nullptr ? url : "";
    // The anchor is not part of the file's name.
    const size_t hash = text.find('#');
    const std::optional<std::string> path = platform::cf::pathFromFileURL(text.substr(0, hash));
    const std::optional<std::string> anchor =
        hash == std::string_view::npos ? std::string() : platform::cf::percentUnescape(text.substr(hash + 1));
    if (!path || !anchor) {
        error = "help opens only pages on this machine (file URLs), not \"" + std::string(text) + "\"";
        return std::nullopt;
    }
    return HelpPage{*path, *anchor};
}

}  // namespace dialog::program
