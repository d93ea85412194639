// Embedded programs of cairo-written documents loaded as faces: each kind's
// glyphs match the source font's outlines; misses, walks and sharing.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "filter/embfonts/embedded_font.h"
#include "filter/fonts/char_code_to_unicode.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/object_cache.h"
#include "font_fixture.h"
#include "pdf_files.h"
#include "platform/gfx/context.h"
#include "platform/pdf/document.h"
#include "platform/text/font.h"
#include "platform/text/font_program.h"
#include "test_support/fuzz_run.h"

namespace {

using namespace pdffonts_test;

struct Fixture {
    const char* label;
    const char* file;
    std::u32string text;
    GfxFontType type;
};

const Fixture kFixtures[] = {
    {"type1", "/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb", U"Hello", fontType1},
    {"type1c", "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf", U"Hello", fontType1C},
    {"cidtype0c", "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf", U"\u0141\u017A\u0126\u0136\u0143",
     fontCIDType0C},
    {"truetype", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U"Hello", fontTrueType},
    {"cidtype2", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U"\u03A9\u03BC\u03AD\u03B3\u03B1\u0416",
     fontCIDType2},
};

// The code whose text is c. A composite font's codes are its subset's CIDs
// (cairo shows them as <0001> <0002> ... in order of first use) and decode
// to no text themselves: its ToUnicode map names them. A simple font's
// one-byte codes decode directly.
int codeFor(GfxFont* font, char32_t c)
{
    Unicode u[4];
    if (font->isCIDFont()) {
        CharCodeToUnicode* map = static_cast<GfxCIDFont*>(font)->getToUnicode();
        int found = -1;
        for (int k = 0; map != nullptr && k < 0x10000 && found < 0; ++k)
            if (map->mapToUnicode(static_cast<CharCode>(k), u, 4) == 1 && u[0] == static_cast<Unicode>(c))
                found = k;
        if (map != nullptr)
            map->decRefCnt();
        return found;
    }
    for (int k = 0; k < 256; ++k) {
        const char s = static_cast<char>(k);
        CharCode cc = 0;
        int ul = 0;
        double d[4];
        font->getNextChar(&s, 1, &cc, u, 4, &ul, &d[0], &d[1], &d[2], &d[3]);
        if (ul == 1 && u[0] == static_cast<Unicode>(c))
            return static_cast<int>(cc);
    }
    return -1;
}

std::unique_ptr<platform::text::FontProgram> loadProgram(const char* file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return platform::text::FontProgram::load(bytes);
}

// pages pages, each showing the text's glyphs in the font.
std::string writeFixture(const Fixture& f, const platform::text::FontProgram& program, int pages = 1)
{
    const std::string path = (env().root.dir() / (std::string(f.label) + std::to_string(pages) + ".pdf")).string();
    auto context = platform::gfx::Context::createPDF(path, platform::gfx::Rect::make(0, 0, 400, 100));
    platform::gfx::GlyphRun run;
    run.face = platform::text::loadDrawingFace(f.file);
    run.fontName = f.label;
    run.fontSize = 20;
    double x = 0;
    for (char32_t c : f.text) {
        const unsigned glyph = program.charIndex(c);
        run.glyphs.push_back({glyph, {x, 0}});
        x += 20;
    }
    for (int p = 0; p < pages; ++p) {
        context->beginPage();
        context->setTextPosition(10, 40);
        context->showGlyphs(run);
        context->endPage();
    }
    EXPECT_EQ(context->close(), 0);
    return path;
}

struct Doc {
    platform::pdf::Document doc;
    ObjectCache cache;
    std::vector<Object> resources;
    explicit Doc(const std::string& path) : doc(platform::pdf::Document::open(path))
    {
        for (const auto& page : doc.pages()) {
            resources.emplace_back();
            resources.back().initDict(page.get("Resources"), &cache);
        }
    }
    ~Doc()
    {
        for (auto& r : resources)
            r.free();
    }
    std::unique_ptr<EmbeddedFont> collection()
    {
        return std::make_unique<EmbeddedFont>(
            static_cast<int>(resources.size()),
            [this](int p) {
                return resources[static_cast<size_t>(p - 1)].isDict() ? resources[p - 1].getDict() : nullptr;
            },
            &env().params);
    }
};

TEST(EmbeddedFont, EveryFixtureProgramLoadsAndItsGlyphsMatchTheSource)
{
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.label);
        auto source = loadProgram(f.file);
        ASSERT_NE(source, nullptr);
        Doc doc(writeFixture(f, *source));
        auto fonts = doc.collection();
        ASSERT_EQ(fonts->getNumUnits(), 1);
        EmbeddedFontUnit* unit = fonts->getUnit(0);
        EXPECT_EQ(unit->getFontType(), f.type);
        GString* tag = unit->GetTag();
        EXPECT_EQ(fonts->lookupEmbeddedFont(tag, 1), unit);
        EXPECT_EQ(fonts->lookupEmbeddedFont(tag, 2), nullptr);
        ASSERT_TRUE(unit->getCGFontRef());
        EXPECT_FALSE(unit->isInternalFont());
        EXPECT_EQ(fonts->faceCount(), 1);

        // The PDF font decodes the shown string; each code's glyph, drawn
        // through the unit's face, has the source glyph's outline.
        Object fontDict;
        doc.resources[0].getDict()->lookup("Font", &fontDict);
        GfxFontDict dict(nullptr, fontDict.getDict(), &env().params);
        GfxFont* font = dict.getFont(0);
        if (auto* t1c = dynamic_cast<EmbeddedFontUnitType1C*>(unit))
            t1c->setEncoding(font);
        const auto& face = *unit->getCGFontRef();
        EXPECT_GT(face.glyphCount(), 1);
        for (char32_t c : f.text) {
            SCOPED_TRACE(static_cast<uint32_t>(c));
            unsigned int u = static_cast<unsigned>(c);
            const int code = codeFor(font, c);
            ASSERT_GE(code, 0);
            const int glyph = unit->GetIndex(code, &u);
            EXPECT_GT(glyph, 0);
            const auto want = source->outline(source->charIndex(c));
            ASSERT_TRUE(want);
            EXPECT_EQ(face.glyphInk(static_cast<uint32_t>(glyph)).has_value(), true);
            const auto got = face.glyphInk(static_cast<uint32_t>(glyph));
            EXPECT_NEAR(got->minX(), want->xMin, 1.0);
            EXPECT_NEAR(got->maxX(), want->xMax, 1.0);
            EXPECT_NEAR(got->minY(), want->yMin, 1.0);
            EXPECT_NEAR(got->maxY(), want->yMax, 1.0);
        }
        if (auto* t1c = dynamic_cast<EmbeddedFontUnitType1C*>(unit)) {
            // Set again by every string: other names give other glyphs.
            unsigned int u = 0;
            const int h = codeFor(font, U'H');
            const int e = codeFor(font, U'e');
            const int glyphH = unit->GetIndex(h, &u);
            const int glyphE = unit->GetIndex(e, &u);
            char** names = dynamic_cast<Gfx8BitFont*>(font)->getEncoding();
            std::swap(names[h], names[e]);
            t1c->setEncoding(font);
            EXPECT_EQ(unit->GetIndex(h, &u), glyphE);
            EXPECT_EQ(unit->GetIndex(e, &u), glyphH);
            std::swap(names[h], names[e]);
            t1c->setEncoding(font);
            EXPECT_EQ(unit->GetIndex(h, &u), glyphH);
        }
        fontDict.free();
    }
}

TEST(EmbeddedFont, ManyPagesOfOneFontShareOneFace)
{
    const Fixture& f = kFixtures[3];  // TrueType
    auto source = loadProgram(f.file);
    Doc doc(writeFixture(f, *source, 20));
    auto fonts = doc.collection();
    EXPECT_EQ(fonts->getNumUnits(), 20);
    EXPECT_EQ(fonts->faceCount(), 1);
    for (unsigned long p = 1; p <= 20; ++p)
        ASSERT_NE(fonts->lookupEmbeddedFont(fonts->getUnit(0)->GetTag(), p), nullptr);
    EXPECT_EQ(fonts->getUnit(0)->getCGFontRef(), fonts->getUnit(19)->getCGFontRef());
}

TEST(EmbeddedFont, AFontObjectMetAgainIsTakenOverUnderEachPagesOwnTag)
{
    // Object 900 is DejaVu Sans embedded, 910 Liberation Sans embedded, 920
    // Helvetica not embedded. Page 1 has 900 as F1, page 2 as F9 (with
    // Helvetica), page 3 has 900 and 910 (new there), page 4 only fonts
    // met before.
    std::ifstream dejaVu("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::ifstream liberation("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", std::ios::binary);
    const std::string programs[2] = {std::string(std::istreambuf_iterator<char>(dejaVu), {}),
                                     std::string(std::istreambuf_iterator<char>(liberation), {})};
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R] /Count 4 /MediaBox [0 0 612 792] >>");
    const char* resources[4] = {"<< /F1 900 0 R >>", "<< /F9 900 0 R /H 920 0 R >>", "<< /F1 900 0 R /L 910 0 R >>",
                                "<< /F3 900 0 R /H 920 0 R >>"};
    for (int p = 0; p < 4; ++p) {
        b.object(3 + p, "<< /Type /Page /Parent 2 0 R /Contents 7 0 R /Resources << /Font " +
                            std::string(resources[p]) + " >> >>");
    }
    b.stream(7, "", "");
    for (int i = 0; i < 2; ++i) {
        const int num = 900 + 10 * i;
        const std::string name = i == 0 ? "DejaVuSans" : "LiberationSans";
        b.object(num, "<< /Type /Font /Subtype /TrueType /BaseFont /" + name +
                          " /FirstChar 65 /LastChar 65 /Widths [684] /FontDescriptor " + std::to_string(num + 1) +
                          " 0 R >>");
        b.object(num + 1, "<< /Type /FontDescriptor /FontName /" + name +
                              " /Flags 32 /FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 /Ascent 928 /Descent -236 "
                              "/CapHeight 729 /StemV 80 /FontFile2 " +
                              std::to_string(num + 2) + " 0 R >>");
        b.stream(num + 2, "/Length1 " + std::to_string(programs[i].size()), programs[i]);
    }
    b.object(920, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const auto path = env().root.dir() / "met-again.pdf";
    b.write(path);

    Doc doc(path.string());
    auto fonts = doc.collection();
    struct Expect {
        const char* tag;
        unsigned long page;
        bool unit;
    };
    const Expect expected[] = {{"F1", 1, true},  {"F9", 2, true}, {"H", 2, false}, {"F1", 3, true},
                               {"L", 3, true},   {"F3", 4, true}, {"H", 4, false}, {"F9", 1, false},
                               {"F1", 2, false}, {"L", 1, false}, {"F1", 4, false}};
    for (const Expect& e : expected) {
        SCOPED_TRACE(std::string(e.tag) + " on page " + std::to_string(e.page));
        GString tag(e.tag);
        EmbeddedFontUnit* unit = fonts->lookupEmbeddedFont(&tag, e.page);
        EXPECT_EQ(unit != nullptr, e.unit);
        if (unit != nullptr) {
            EXPECT_EQ(std::string(unit->GetTag()->getCString()), e.tag);
        }
    }
    GString f1("F1");
    GString f9("F9");
    GString l("L");
    EXPECT_EQ(fonts->lookupEmbeddedFont(&f1, 1)->getCGFontRef(), fonts->lookupEmbeddedFont(&f9, 2)->getCGFontRef());
    EXPECT_NE(fonts->lookupEmbeddedFont(&f1, 3)->getCGFontRef(), fonts->lookupEmbeddedFont(&l, 3)->getCGFontRef());
    GString f3("F3");
    EXPECT_EQ(fonts->lookupEmbeddedFont(&f3, 4)->getCGFontRef(), fonts->lookupEmbeddedFont(&f1, 1)->getCGFontRef());
    EXPECT_EQ(fonts->faceCount(), 2);
    EXPECT_EQ(fonts->getNumUnits(), 5);
}

// A page whose resources use form 5; the forms are objects 5, 6, ... and
// font 900 (DejaVu Sans embedded as TrueType).
std::string formDocument(const std::string& name, const std::vector<std::string>& formResources)
{
    pdf_files::PdfBuilder b = pdf_files::onePage("");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                "/Resources << /XObject << /X 5 0 R >> >> >>");
    for (size_t i = 0; i < formResources.size(); ++i)
        b.stream(5 + static_cast<int>(i),
                 "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << " + formResources[i] + " >>", "");
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    b.object(900, "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 65 /LastChar 65 "
                  "/Widths [684] /FontDescriptor 901 0 R >>");
    b.object(901, "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 1232] "
                  "/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 /FontFile2 902 0 R >>");
    b.stream(902, "/Length1 " + std::to_string(program.size()), program);
    const auto path = env().root.dir() / name;
    b.write(path);
    return path.string();
}

TEST(EmbeddedFont, FormWalkEndsOnFormsThatUseThemselves)
{
    const struct {
        const char* label;
        std::vector<std::string> forms;
    } cases[] = {
        {"itself", {"/XObject << /X 5 0 R >> /Font << /T1 900 0 R >>"}},
        {"through another", {"/XObject << /X 6 0 R >>", "/XObject << /X 5 0 R >> /Font << /T1 900 0 R >>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Doc doc(formDocument(std::string(c.label) + ".pdf", c.forms));
        auto fonts = doc.collection();
        ASSERT_EQ(fonts->getNumUnits(), 1);
        GString tag("T1");
        EXPECT_EQ(fonts->lookupEmbeddedFont(&tag, 1), fonts->getUnit(0));
    }
}

TEST(EmbeddedFont, FormWalkEndsOnDeepAndBranchingChains)
{
    // Each form uses the next twice: walked once per form, not 2^28 times.
    // The font sits in the last form, within the nesting the document's
    // objects are converted to (three levels per form).
    const int depth = 28;
    std::vector<std::string> forms;
    for (int i = 0; i < depth; ++i) {
        const std::string next = std::to_string(6 + i);
        forms.push_back("/XObject << /A " + next + " 0 R /B " + next + " 0 R >>");
    }
    forms.push_back("/Font << /T1 900 0 R >>");
    Doc doc(formDocument("branching.pdf", forms));
    auto fonts = doc.collection();
    EXPECT_EQ(fonts->getNumUnits(), 1);

    // A chain far past the nesting limits ends there, without the font.
    std::vector<std::string> chain;
    for (int i = 0; i < 3 * EmbeddedFont::kMaxFormDepth; ++i)
        chain.push_back("/XObject << /A " + std::to_string(6 + i) + " 0 R >>");
    chain.push_back("/Font << /T1 900 0 R >>");
    Doc deep(formDocument("deep.pdf", chain));
    EXPECT_EQ(deep.collection()->getNumUnits(), 0);
}

// A one-page document whose font F1 embeds program as the kind named by
// kind % 4: Type 1, Type 1C, CIDFontType0C or TrueType.
void writeFontDocument(const std::filesystem::path& path, int kind, std::string_view program)
{
    pdf_files::PdfBuilder b = pdf_files::onePage("BT /F1 12 Tf (AB) Tj ET");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                "/Resources << /Font << /F1 5 0 R >> >> >>");
    const std::string descriptor = "<< /Type /FontDescriptor /FontName /F /Flags 32 /FontBBox [0 0 1000 1000] "
                                   "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 ";
    const char* const entries[] = {"/FontFile 7 0 R", "/FontFile3 7 0 R", "/FontFile3 7 0 R", "/FontFile2 7 0 R"};
    const char* const streams[] = {"/Length1 1 /Length2 1 /Length3 0", "/Subtype /Type1C", "/Subtype /CIDFontType0C",
                                   ""};
    kind %= 4;
    if (kind == 2) {
        b.object(5, "<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding /Identity-H /DescendantFonts [8 0 R] >>");
        b.object(8, "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /F /CIDSystemInfo << /Registry (Adobe) "
                    "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 6 0 R >>");
    } else {
        b.object(5, std::string("<< /Type /Font /Subtype ") + (kind == 3 ? "/TrueType" : "/Type1") +
                        " /BaseFont /F /FirstChar 65 /LastChar 66 /Widths [500 500] /FontDescriptor 6 0 R >>");
    }
    b.object(6, descriptor + entries[kind] + " >>");
    b.stream(7, streams[kind], program);
    b.write(path);
}

TEST(EmbeddedFont, MutatedProgramsOfEveryKindNeverCrash)
{
    // Each input is a kind byte, then the program.
    std::vector<std::string> seeds;
    const char* const corpora[] = {"type1_font", "type1c_font", "type1c_font", "truetype_font"};
    for (int kind = 0; kind < 4; ++kind)
        for (const auto& in : test_support::corpusInputs(corpora[kind]))
            seeds.push_back(std::string(1, static_cast<char>(kind)) + in.bytes);
    // The kept inputs carry their kind byte; among them CID-keyed programs.
    for (const auto& in : test_support::corpusInputs("embfonts"))
        seeds.push_back(in.bytes);
    ASSERT_FALSE(seeds.empty());
    const auto path = env().root.dir() / "mutant.pdf";
    test_support::FuzzRun fuzz("embfonts", 2812, {.maxEdits = 6});
    fuzz.run(200, seeds, [&](const std::string& input) {
        if (input.empty())
            return;
        writeFontDocument(path, static_cast<uint8_t>(input[0]), std::string_view(input).substr(1));
        Doc doc(path.string());
        auto fonts = doc.collection();
        for (int i = 0; i < fonts->getNumUnits(); ++i) {
            EmbeddedFontUnit* unit = fonts->getUnit(i);
            for (int code : {0, 1, 65, 66, 0xFFFF}) {
                unsigned int u = static_cast<unsigned>(code);
                const int glyph = unit->GetIndex(code, &u);
                if (glyph > 0 && unit->getCGFontRef())
                    (void)unit->getCGFontRef()->glyphInk(static_cast<uint32_t>(glyph));
            }
        }
    });
}

TEST(EmbeddedFont, EmptyOrTruncatedProgramsFallBack)
{
    auto empty = platform::text::Font::createFromProgram(std::make_shared<const std::vector<uint8_t>>(), 0);
    EXPECT_EQ(empty, nullptr);
    std::vector<uint8_t> junk(100, 0x41);
    int error = 0;
    EXPECT_EQ(platform::text::Font::createFromProgram(std::make_shared<const std::vector<uint8_t>>(junk), 0, &error),
              nullptr);
    EXPECT_NE(error, 0);
}

}  // namespace
