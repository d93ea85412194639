#pragma once
// The help page the help service hands the program to open: only a file on
// this machine, and the anchor in it.

#include <optional>
#include <string>

namespace dialog::program {

struct HelpPage {
    std::string path;
    std::string anchor;  // empty: the top of the page
};

// The page and anchor of the URL ("file:///…/page.html#anchor"); none for
// anything but a file URL on this machine, with the reason in error.
std::optional<HelpPage> helpPageOf(const char* url, std::string& error);

}  // namespace dialog::program
