#pragma once
// Small helpers of the font tests: files in a private folder and a CFont over them.

#include <filesystem>
#include <fstream>
#include <string>

#include "test_support/temp_root.h"

namespace fonts_test {

// Writes contents to root + name (parents created) and returns the full path.
inline std::string writeFile(const test_support::TempRoot& root, const std::string& name, const std::string& contents)
{
    std::filesystem::path p = root.dir() / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << contents;
    return p.string();
}

}  // namespace fonts_test
