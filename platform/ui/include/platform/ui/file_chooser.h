#pragma once
// File choosers: the panel that asks for a file to open, a file to save or
// a folder.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/element.h"

namespace platform::ui {

class Window;

enum class FileChooserMode : uint8_t {
    Open,    // an existing file
    Save,    // a file name to write, asked before replacing a file
    Folder,  // an existing folder
};

struct FileChooserOptions {
    FileChooserMode mode = FileChooserMode::Open;
    std::string title{};
    std::string folder{};    // where it opens; empty: the toolkit's choice
    std::string fileName{};  // Save: the name proposed
    // Extensions without the dot ("pdf", "png"); empty: every file.
    std::vector<std::string> extensions{};
};

class FileChooser : public Element {
public:
    // Shows the chooser and blocks (events are handled) until the user
    // answers: the absolute path chosen, nullopt when cancelled. With a
    // parent it is a sheet of that window.
    virtual std::optional<std::string> run(const FileChooserOptions& options, Window* parent = nullptr) = 0;

protected:
    using Element::Element;
};

}  // namespace platform::ui
