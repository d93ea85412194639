#pragma once
// A root without the page libraries the staged tree carries, for the
// recording facades: bound to nothing, they answer every call they do not
// record with the binding's default.

#include <filesystem>

#include "test_support/temp_root.h"

namespace drvdev_test {

class NoPageLibraries {
public:
    NoPageLibraries()
    {
        std::filesystem::remove_all(root_.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries"));
    }

private:
    test_support::TempRoot root_;
};

}  // namespace drvdev_test
