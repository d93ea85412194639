// The private fontconfig configuration that pins the tests' fonts.

#include "text_test/pinned_fonts.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace text_test {
namespace {

namespace fs = std::filesystem;

// One file for each name in kPinnedFonts, in the same order; a font added to one list needs its
// entry in the other.
constexpr const char* kFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
    "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf",
    "/usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};

// Owns the temporary directory holding the links, the configuration and the cache, from
// construction until the program exits.
class PinnedFonts {
public:
    PinnedFonts()
    {
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp replaces the six X's in place, so pattern holds
        // the real directory name only after the call.
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vorna-fonts-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("pinned fonts: mkdtemp");
            std::abort();
        }
        dir_ = pattern;
        fs::create_directory(dir_ / "fonts");
        for (const char* file : kFiles) {
            // Stops the whole program, since a missing file would otherwise show up later as
            // puzzling differences in fallback or measurements.
            if (!fs::exists(file)) {
                std::fprintf(stderr, "pinned fonts: %s is missing (see scripts/bootstrap)\n", file);
                std::abort();
            }
            // The links share one directory, so the file names in kFiles must differ; linking the
            // same name twice throws.
            fs::create_symlink(file, dir_ / "fonts" / fs::path(file).filename());
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the environment variable points to it.
        std::ofstream(dir_ / "fonts.conf") << "<?xml version=\"1.0\"?>\n"
                                              "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                              "<fontconfig>\n"
                                              "  <dir>"
                                           << (dir_ / "fonts").string()
                                           << "</dir>\n"
                                              "  <cachedir>"
                                           << (dir_ / "cache").string()
                                           << "</cachedir>\n"
                                              "</fontconfig>\n";
        ::setenv("FONTCONFIG_FILE", (dir_ / "fonts.conf").c_str(), 1);
    }
    ~PinnedFonts()
    {
        std::error_code ignored;
        // The overload with an error code reports failure without throwing, which a destructor
        // must not do.
        fs::remove_all(dir_, ignored);
    }
    // A copy would remove the directory while the other object still relied on it.
    PinnedFonts(const PinnedFonts&) = delete;
    PinnedFonts& operator=(const PinnedFonts&) = delete;

private:
    fs::path dir_;
};

// Constructed during static initialisation, so FONTCONFIG_FILE is set before main runs.
const PinnedFonts pinned;

}  // namespace
}  // namespace text_test
