#pragma once
// The scanned images of tests/support/pdf/scan_documents.py, made when asked
// and read back: the encoded streams and the pictures they hold.

#include <filesystem>
#include <string>

namespace scan_pieces {

struct Pieces {
    bool ok = false;
    std::string error;  // why the pieces could not be made
    int width = 0;
    int height = 0;
    // JBIG2: a text region of the globals' symbols, and a generic region.
    std::string jbig2Text;
    std::string jbig2Globals;
    std::string jbig2Generic;
    // Both JBIG2 pages' picture: rows of (width + 7) / 8 bytes, 1 black.
    std::string bitmap;
    // JPEG 2000: a gray bare codestream, an RGB JP2 file, and a gray
    // codestream of 16 bits a sample whose high bytes are the gray picture.
    std::string grayJ2k;
    std::string rgbJp2;
    std::string gray16J2k;
    // Their pictures: width x height gray bytes, width x height x 3 RGB bytes.
    std::string gray;
    std::string rgb;
    // An empty string, for cases without globals.
    std::string none;
};

// Runs the script (python3 and opj_compress) in a temporary folder.
Pieces make();

// Writes the script's test page to path; the script's error text, empty
// when it was written.
std::string writeTestPage(const std::filesystem::path& path);

}  // namespace scan_pieces
