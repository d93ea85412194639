/*
 * Builds small PDFs, opens them as font objects and turns shown strings into characters the tests
 * can compare. A test usually starts from fontPage, adds its own objects, and passes the builder
 * to openFontPage, which writes the file, has qpdf check it and builds a GfxFontDict from the
 * first page. Fonts taken from that dictionary go to decode, which steps through a string with
 * getNextChar. Files and print parameters come from the one environment in env(), and the FontPage
 * must stay alive as long as its fonts are used.
 */
#pragma once
// Helpers of the font object tests: one job configuration over the staged
// CMaps, PDF pages with font resources, and strings decoded character by
// character.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filter/params/print_parameter.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/object_cache.h"
#include "filter/pdf/pdf_stream.h"
#include "filter/pdffonts/gfx_font.h"
#include "filter/pdffonts/gfx_font_dict.h"
#include "pdf_files.h"
#include "platform/pdf/document.h"
#include "test_support/temp_root.h"

namespace pdffonts_test {

constexpr const char* kRc3 = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";

// The staged tree and a configuration over it, made once per test program.
struct JobEnv {
    // Declared before params, so the tree exists when params is constructed and is removed only
    // after params is gone.
    test_support::TempRoot root;
    filter::params::PrintParameter params{kRc3};
};

inline JobEnv& env()
{
    static JobEnv e;
    return e;
}

// A page whose Resources hold the Font dictionary entries given (e.g.
// "/F1 5 0 R"); objects 5 and on are the caller's.
inline pdf_files::PdfBuilder fontPage(const std::string& fontEntries, std::string_view content = "")
{
    pdf_files::PdfBuilder b = pdf_files::onePage(content);
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << " +
                    fontEntries + " >> >> >>");
    return b;
}

// The page's fonts, built from an opened document.
struct FontPage {
    // Members are destroyed in reverse order after the destructor body has freed fontDict, so the
    // document and the cache outlive the fonts built from them.
    platform::pdf::Document doc;
    ObjectCache cache;
    Object fontDict;
    std::unique_ptr<GfxFontDict> fonts;
    ~FontPage() { fontDict.free(); }
};

inline std::unique_ptr<FontPage> openFontPage(const std::string& path, bool check = true)
{
    if (check) {
        std::string report;
        EXPECT_TRUE(pdf_files::qpdfCheck(path, &report)) << report;
    }
    // The page lives on the heap because fontDict is given the address of its cache, which must
    // not move when the page is returned.
    auto page = std::make_unique<FontPage>();
    page->doc = platform::pdf::Document::open(path);
    const auto pages = page->doc.pages();
    if (pages.empty()) {
        page->fontDict.initNull();
        return page;
    }
    page->fontDict.initDict(pages[0].get("Resources").get("Font"), &page->cache);
    // No Ref and no store are passed, so direct fonts get the generation kDirectFontGen and each
    // page makes its own fonts. Without a Font dictionary, fonts stays null.
    if (page->fontDict.isDict())
        page->fonts = std::make_unique<GfxFontDict>(nullptr, page->fontDict.getDict(), &env().params);
    return page;
}

// Reusing a name writes to the same path again, as the tests that loop over cases do.
inline std::unique_ptr<FontPage> openFontPage(const pdf_files::PdfBuilder& b, const std::string& name,
                                              bool check = true)
{
    const auto path = env().root.dir() / name;
    b.write(path);
    return openFontPage(path.string(), check);
}

struct DecodedChar {
    CharCode code;
    std::u32string text;
    double dx, dy, ox, oy;
    int bytes;
};

inline std::vector<DecodedChar> decode(GfxFont* font, std::string_view s)
{
    std::vector<DecodedChar> out;
    const char* p = s.data();
    int len = static_cast<int>(s.size());
    while (len > 0) {
        DecodedChar c{};
        Unicode u[8];
        int uLen = 0;
        c.bytes = font->getNextChar(p, len, &c.code, u, 8, &uLen, &c.dx, &c.dy, &c.ox, &c.oy);
        for (int i = 0; i < uLen; ++i)
            c.text.push_back(static_cast<char32_t>(u[i]));
        out.push_back(c);
        // A font that consumes nothing would loop forever. The entry is already stored, so the
        // caller still sees the failed step.
        if (c.bytes <= 0)
            break;
        p += c.bytes;
        len -= c.bytes;
    }
    return out;
}

// The bytes of every hexadecimal or literal string of the content stream.
inline std::string shownBytes(const platform::pdf::Document& doc)
{
    PDFStream contents(doc.pages()[0], "Contents");
    std::string content;
    contents.reset();
    for (int c; (c = contents.getChar()) != -1;)
        content.push_back(static_cast<char>(c));
    std::string bytes;
    for (size_t i = 0; i < content.size(); ++i) {
        // A single < opens a hexadecimal string. For <<, the branch below skips the second
        // bracket, which would otherwise look like the start of a string.
        if (content[i] == '<' && i + 1 < content.size() && content[i + 1] != '<') {
            std::string hex;
            for (++i; i < content.size() && content[i] != '>'; ++i)
                if (std::isxdigit(static_cast<unsigned char>(content[i])))
                    hex.push_back(content[i]);
            for (size_t k = 0; k + 1 < hex.size(); k += 2)
                bytes.push_back(static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16)));
        } else if (content[i] == '<') {
            ++i;
        } else if (content[i] == '(') {
            for (++i; i < content.size() && content[i] != ')'; ++i) {
                if (content[i] != '\\' || i + 1 >= content.size()) {
                    bytes.push_back(content[i]);
                    continue;
                }
                ++i;
                // Up to three octal digits form one byte: \101 gives 1*64 + 0*8 + 1 = 65. The scan
                // ends one past the last digit, hence the step back before the outer loop
                // advances.
                if (content[i] >= '0' && content[i] <= '7') {
                    int value = 0;
                    for (int k = 0; k < 3 && i < content.size() && content[i] >= '0' && content[i] <= '7'; ++k, ++i)
                        value = value * 8 + (content[i] - '0');
                    --i;
                    bytes.push_back(static_cast<char>(value));
                } else {
                    // Pairs of escape letter and resulting byte: n is at offset 0 and its newline
                    // at 1. Only even offsets count as letters; a character such as an escaped
                    // parenthesis is not found and stands for itself.
                    const char* escapes = "n\nr\rt\tb\bf\f";
                    const char* e = std::strchr(escapes, content[i]);
                    bytes.push_back(e != nullptr && (e - escapes) % 2 == 0 ? e[1] : content[i]);
                }
            }
        }
    }
    return bytes;
}

// Codes without Unicode add nothing and a ligature may add several characters, so the length can
// differ from the number of codes.
inline std::u32string textOf(const std::vector<DecodedChar>& chars)
{
    std::u32string t;
    for (const auto& c : chars)
        t += c.text;
    return t;
}

}  // namespace pdffonts_test
