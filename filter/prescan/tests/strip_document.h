#pragma once
// A page with one picture cut into strips, for the photo tests: images 1 and
// 2 are touching strips, 3 a strip 3 points lower, 4 a 1-bit image and 5 a
// strip drawn at half opacity.

#include <filesystem>
#include <string>

#include "pdf_files.h"

namespace strips {

// The strips' RGB samples: 4 x 2 pixels.
inline std::string pixels()
{
    std::string rgb;
    for (int i = 0; i < 4 * 2; ++i) {
        rgb += std::string{static_cast<char>(i * 30), 90, static_cast<char>(200 - i * 20)};
    }
    return rgb;
}

inline std::filesystem::path document(const std::filesystem::path& path)
{
    const std::string content =
        "q 40 0 0 20 10 70 cm /S Do Q q 40 0 0 20 10 50 cm /S Do Q q 40 0 0 20 10 27 cm /S Do Q "
        "q 40 0 0 20 60 70 cm /B Do Q q /Half gs 40 0 0 20 60 40 cm /S Do Q\n";
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R /Resources << /XObject << "
                "/S 5 0 R /B 6 0 R >> /ExtGState << /Half << /ca 0.5 >> >> >> >>");
    b.stream(4, "", content);
    b.stream(5, "/Type /XObject /Subtype /Image /Width 4 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceRGB",
             pixels());
    b.stream(6, "/Type /XObject /Subtype /Image /Width 16 /Height 2 /BitsPerComponent 1 /ColorSpace /DeviceGray",
             std::string(4, '\x5a'));
    b.write(path);
    return path;
}

}  // namespace strips
