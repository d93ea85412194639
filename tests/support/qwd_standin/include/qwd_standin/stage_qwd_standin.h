#pragma once
// Lays the stand-in photo-correction library out as a library bundle in a
// test root, and reaches its call log and answer controls while it is loaded.

#include <string>
#include <string_view>
#include <vector>

#include "qwd_standin/qwd_standin_log.h"
#include "test_support/temp_root.h"

namespace qwd_standin {

// Where models name the library by default.
inline constexpr const char* kLibraryPath = "/Library/Printers/VORNA/QWD/QWD2003.framework";

// Variant file names as built: "qwd_standin" (answers success),
// "qwd_standin_numbered" (answers 100 plus the function's binding
// position), "qwd_standin_numbered_without_last" (the same without its last
// function). Writes "<where>/QWD2003" (a link to the variant) and
// "<where>/Resources/Info.plist" with the given "CFBundleVersion".
void stageStandin(const test_support::TempRoot& root, std::string_view variant, std::string_view version,
                  const std::string& where = kLibraryPath);

// Whether the staged library at where is loaded in this process.
bool isLoaded(const test_support::TempRoot& root, const std::string& where = kLibraryPath);

// Holds the staged library loaded for as long as it lives, so that its log
// and controls outlast the filter's own load and unload.
class HeldStandin {
public:
    explicit HeldStandin(const test_support::TempRoot& root, const std::string& where = kLibraryPath);
    ~HeldStandin();
    HeldStandin(const HeldStandin&) = delete;
    HeldStandin& operator=(const HeldStandin&) = delete;

    Control& control() const { return *control_; }
    // The calls logged so far, and forgetting them.
    std::vector<Call> calls() const;
    void clear() const { log_->count = 0; }

private:
    void* handle_ = nullptr;
    Log* log_ = nullptr;
    Control* control_ = nullptr;
};

// The calls that the staged library at where has logged; empty when it is
// not loaded.
std::vector<Call> loggedCalls(const test_support::TempRoot& root, const std::string& where = kLibraryPath);

}  // namespace qwd_standin
