// The installed font that stands in for a font the document does not
// embed: by the CMap of a CID font, else by the font's flags.

#include <cstring>
#include <string_view>

#include "filter/glyphs/draw_text_image.h"
#include "font_name_buffer.h"

namespace {

struct CMapFamily {
    const char* font;
    std::initializer_list<std::string_view> cmaps;
};

const CMapFamily kCMapFamilies[] = {
    {"HiraKakuPro-W3",
     {"Identity-H",       "Identity-V",      "83pv-RKSJ-H", "90ms-RKSJ-H", "90ms-RKSJ-V",   "90msp-RKSJ-H",
      "90msp-RKSJ-V",     "90pv-RKSJ-H",     "Add-RKSJ-H",  "Add-RKSJ-V",  "EUC-H",         "EUC-V",
      "Ext-RKSJ-H",       "Ext-RKSJ-V",      "H",           "V",           "UniJIS-UCS2-H", "UniJIS-UCS2-V",
      "UniJIS-UCS2-HW-H", "UniJIS-UCS2-HW-V"}},
    {"STHeiti",
     {"GB-EUC-H", "GB-EUC-V", "GBpc-EUC-H", "GBpc-EUC-V", "GBK-EUC-H", "GBK-EUC-V", "UniGB-UCS2-H", "UniGB-UCS2-V"}},
    {"LiHei Pro",
     {"B5pc-H", "B5pc-V", "ETen-B5-H", "ETen-B5-V", "ETenms-B5-H", "ETenms-B5-V", "CNS-EUC-H", "CNS-EUC-V",
      "UniCNS-UCS2-H", "UniCNS-UCS2-V"}},
    {"AppleGothic",
     {"KSC-EUC-H", "KSC-EUC-V", "KSCms-UHC-H", "KSCms-UHC-V", "KSCms-UHC-HW-H", "KSCms-UHC-HW-V", "KSCpc-EUC-H",
      "UniKS-UCS2-H", "UniKS-UCS2-V"}},
};

}  // namespace

const char* DrawTextImage::substituteForCMap(const char* cmapName)
{
    if (cmapName == nullptr)
        return nullptr;
    // Whole names are compared, case included, so "UniJIS-UTF16-H" finds nothing although
    // "UniJIS-UCS2-H" is listed.
    for (const CMapFamily& family : kCMapFamilies)
        for (std::string_view cmap : family.cmaps)
            if (cmap == cmapName)
                return family.font;
    return nullptr;
}

const char* DrawTextImage::substituteForFlags(bool serif, bool symbolic, bool bold, bool italic)
{
    // Must come before the plain serif test, which would otherwise answer with a Times face. Bold
    // and italic have no effect on either symbolic answer.
    if (serif && symbolic)
        return "HiraMinPro-W3";
    if (serif)
        return bold ? (italic ? "Times-BoldItalic" : "Times-Bold") : (italic ? "Times-Italic" : "Times-Roman");
    if (symbolic)
        return "HiraKakuPro-W3";
    return bold ? (italic ? "Helvetica-BoldOblique" : "Helvetica-Bold") : (italic ? "Helvetica-Oblique" : "Helvetica");
}

bool DrawTextImage::IsFindFontFromCMapName(GfxFont* fontA, char* buffer)
{
    // Each false return leaves the buffer unwritten, so the caller still has to fill it.
    if (!fontA->isCIDFont() || fontA->getEncodingName() == nullptr)
        return false;
    const char* substitute = substituteForCMap(fontA->getEncodingName()->getCString());
    if (substitute == nullptr)
        return false;
    glyphs_detail::copyFontName(buffer, substitute);
    // Set only when the table supplied the name; a choice by flags leaves the font unmarked.
    fontA->setIsCIDSubstitutionFont(1);
    return true;
}

void DrawTextImage::GetSubstitutionFontName(GfxFont* fontA, char* buffer)
{
    if (IsFindFontFromCMapName(fontA, buffer))
        return;
    glyphs_detail::copyFontName(
        buffer, substituteForFlags(fontA->isSerif(), fontA->isSymbolic(), fontA->isBold(), fontA->isItalic()));
}
