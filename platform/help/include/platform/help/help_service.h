#pragma once
// The help service: help books registered by their bundle and pages opened
// at an anchor. A help book is a bundle whose "Contents/Info.plist" names it
// ("CFBundleHelpBookName") and whose localized "AnchorIndex.plist" maps each
// anchor to an HTML page of the book, relative to the index's folder. Only
// books below the root's two help folders are registered, only pages inside
// their book are opened, and only as file URLs, through the program's URL
// opener (the process function kHelpURLOpener).

#include <cstdint>

extern "C" {

// Registers the book at a file path (the classic call); 0, -43 when it is
// no help book, -50 when it lies outside the help folders.
int32_t AHRegisterHelpBook(const char* bookPath);
// The same for a file URL ("file://...") or a path.
int32_t AHRegisterHelpBookWithURL(const char* bookURL);
// Opens the page of the registered book's anchor: 0, -50 for a book never
// registered, -43 for an anchor without a page, the opener's result when it
// fails, -1 when the process has no opener.
int32_t AHLookupAnchor(const char* bookName, const char* anchorName);
}

namespace platform::help {

// The program's URL opener, bound by name in the process:
// int32_t vornaOpenHelpURL(const char* url), 0 when the page was handed on.
inline constexpr const char* kHelpURLOpener = "vornaOpenHelpURL";
using HelpURLOpener = int32_t(const char* url);

// The help folders below the root, and the framework the service is
// reached through.
inline constexpr const char* kModelHelpFolder = "/Library/Printers/VORNA/ZavadEduzero/Common/PageHelp";
inline constexpr const char* kGeneralHelpFolder = "/Library/Printers/VORNA/ZavadEduzero/Common/Help2";
inline constexpr const char* kHelpFramework = "/System/Library/Frameworks/Carbon.framework";

}  // namespace platform::help
