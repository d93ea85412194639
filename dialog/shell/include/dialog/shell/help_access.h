#pragma once
// Help access: the panel's help button opens the help book page of the pane
// shown. PPHelpAccess finds a book below a help folder and reads its name;
// LaunchHelpViewer and LaunchHelpFile2 register the book with the help
// service and open the anchor.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quorbel_model_export.h"

struct FrameworkBundle;

extern "C" {
// Registers the book at the path and opens its anchor: 0 on success, the
// service's status otherwise; 0 without a path.
QUORBEL_EXPORT int32_t LaunchHelpFile2(const char* helpBookPath, const char* anchorName, const char* bookName);
}

namespace dialog::shell {

class PPHelpAccess {
public:
    // initWithHelpAccess.
    PPHelpAccess() = default;

    // The folder of the books, a system path below the root.
    void setHelpPath(std::string_view folder) { iHelpPath = folder; }
    // The model's book (or, for "", the general book) opened at the anchor;
    // false when there is no such book or it has no book name.
    bool actionHelpButton(std::string_view name, std::string_view anchorName) const;
    // The book's path when it exists as a bundle; none for a name that is
    // no plain folder name.
    std::optional<std::string> getHelpPath(std::string_view name) const;
    std::string createHelpPath(std::string_view name) const;
    static bool checkHelpFolderPath(const std::string& path);

private:
    std::string iHelpPath;
};

class LaunchHelpViewer {
public:
    // Binds the help service's registration from its framework.
    LaunchHelpViewer();
    virtual ~LaunchHelpViewer();
    LaunchHelpViewer(const LaunchHelpViewer&) = delete;
    LaunchHelpViewer& operator=(const LaunchHelpViewer&) = delete;

    void LoadAHRegisterHelpBookWithURL();
    // 0 on success; -108 for a book path that cannot be used.
    int32_t LaunchHelpFile(const std::string& helpBookPath, const std::string& anchorName, const std::string& bookName);

private:
    using RegisterFunction = int32_t(const char*);
    using LookupFunction = int32_t(const char*, const char*);

    FrameworkBundle* framework_ = nullptr;
    RegisterFunction* registerHelpBookWithURL_ = nullptr;
    RegisterFunction* registerHelpBook_ = nullptr;
    LookupFunction* lookupAnchor_ = nullptr;
};

}  // namespace dialog::shell
