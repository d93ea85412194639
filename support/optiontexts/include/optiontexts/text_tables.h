#pragma once
// The print dialog's strings tables in one language, read from the root:
// the plug-in's own table and its string framework's, which together hold
// every text the option texts look up.

#include <string>
#include <string_view>
#include <vector>

#include "platform/cf/strings_table.h"

namespace optiontexts {

class TextTables {
public:
    // The tables of the localization the language chooses ("en", "ja",
    // "English", "Japanese", ...; English where it chooses none). A table
    // that cannot be read counts as empty.
    static TextTables open(std::string_view language);

    // The first table's text for the key; the key itself when none has one.
    std::string lookup(std::string_view key) const;

private:
    std::vector<platform::cf::StringsTable> tables_;
};

}  // namespace optiontexts
