// `cmake --install` into a DESTDIR for the installed-tree checks.

#include "install_run.h"

#include <cstdlib>

#include "test_support/run_command.h"
#include "test_support/scoped_env.h"

namespace install_run {

// Picks the build folder and runs cmake's install step on it; an override that is set but empty
// counts as unset.
std::string buildToInstall()
{
    const char* other = std::getenv("VORNA_INSTALL_BUILD");
    return other != nullptr && *other != '\0' ? other : VORNA_BUILD_DIR;
}

std::string installInto(const std::filesystem::path& destdir)
{
    // cmake reads DESTDIR from its environment, so it must be set before the command starts.
    const test_support::ScopedEnv env("DESTDIR", destdir.string());
    const test_support::CommandResult result =
        test_support::runCommand({VORNA_CMAKE_COMMAND, "--install", buildToInstall()});
    return result.exitCode == 0 ? std::string() : "cmake --install failed:\n" + result.out + result.err;
}

}  // namespace install_run
