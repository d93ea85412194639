// The scanned images made by the script and read back.

#include "scan_pieces.h"

#include <fstream>
#include <sstream>

#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace scan_pieces {
namespace {

// Has a Python script make scanned images and loads them into memory. make() runs it into a
// temporary folder, reads the encoded streams whole, strips the headers from the matching pictures
// and sets ok once the sizes agree; callers should check ok before using the rest. writeTestPage()
// runs the script's page mode instead and leaves the file at the caller's path.
std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened gives an empty string.
    s << in.rdbuf();
    return s.str();
}

// The samples of a binary PNM file (P4, P5 or P6 with maxval 255), with its
// size; empty when it is none of these.
std::string pnmSamples(const std::string& file, int* width, int* height)
{
    std::istringstream in(file);
    std::string magic;
    in >> magic >> *width >> *height;
    // P4 has no maxval, so reading one would eat into the samples.
    if (magic != "P4") {
        int maxval = 0;
        in >> maxval;
    }
    // Exactly one byte separates header and samples; skipping all white space could swallow
    // samples that look like it. After "P5 4 2 255" and a line break, they start at byte 11.
    in.get();
    return in ? file.substr(static_cast<size_t>(in.tellg())) : std::string();
}

}  // namespace

std::string writeTestPage(const std::filesystem::path& path)
{
    const auto run = test_support::runCommand({"python3", VORNA_SCAN_DOCUMENTS, "page", path.string()});
    return run.exitCode == 0 ? std::string() : "scan_documents.py page: " + run.err;
}

Pieces make()
{
    Pieces p;
    test_support::TempRoot root;
    const std::filesystem::path dir = root.dir() / "pieces";
    const auto run = test_support::runCommand({"python3", VORNA_SCAN_DOCUMENTS, "pieces", dir.string()});
    if (run.exitCode != 0) {
        p.error = "scan_documents.py pieces: " + run.err;
        return p;
    }
    p.jbig2Text = readAll(dir / "jbig2-text.jb2");
    p.jbig2Globals = readAll(dir / "jbig2-text.globals");
    p.jbig2Generic = readAll(dir / "jbig2-generic.jb2");
    p.grayJ2k = readAll(dir / "gray.j2k");
    p.rgbJp2 = readAll(dir / "rgb.jp2");
    p.gray16J2k = readAll(dir / "gray16.j2k");
    // The sizes of the gray and colour pictures are dropped; their sample counts are checked
    // against the bitmap's size instead.
    int w = 0, h = 0;
    p.bitmap = pnmSamples(readAll(dir / "checker.pbm"), &p.width, &p.height);
    p.gray = pnmSamples(readAll(dir / "checker.pgm"), &w, &h);
    p.rgb = pnmSamples(readAll(dir / "checker.ppm"), &w, &h);
    const size_t pixels = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
    // For 10 x 4 pixels the bitmap must hold 2 x 4 = 8 bytes, the gray picture 40 and the colour
    // one 120.
    p.ok = p.width > 0 && p.bitmap.size() == static_cast<size_t>((p.width + 7) / 8) * static_cast<size_t>(p.height) &&
           p.gray.size() == pixels && p.rgb.size() == 3 * pixels && !p.jbig2Text.empty() && !p.grayJ2k.empty();
    if (!p.ok) {
        p.error = "the pieces did not read back";
    }
    return p;
}

}  // namespace scan_pieces
