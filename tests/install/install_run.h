#pragma once
// `cmake --install` of the build under test into a DESTDIR, for the checks
// of the installed tree.

#include <filesystem>
#include <string>

namespace install_run {

// The build to install: VORNA_INSTALL_BUILD when set (another build of the
// same configuration, such as the install preset's), else this one.
std::string buildToInstall();

// Installs that build below destdir; empty on success, else the install's
// output.
std::string installInto(const std::filesystem::path& destdir);

}  // namespace install_run
