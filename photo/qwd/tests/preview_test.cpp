// The preview: judgement, renderings against the line functions, palette.
#include "photo/qwd/preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "photo/qwd/effects.h"
#include "qwd_test_units.h"

namespace {

using namespace photo::qwd;
using qwd_test::settings;

_StrBitmapInfo rgb(int32_t w, int32_t h, int32_t format = QWD_FORMAT_RGB)
{
    const int32_t bytes = (format & 0xFFFF) >= QWD_FORMAT_XRGB ? 4 : 3;
    return _StrBitmapInfo{w, h, bytes * 8, format, w * bytes, {}};
}

std::vector<uint8_t> picture(const _StrBitmapInfo& info, uint32_t seed)
{
    std::vector<uint8_t> p(size_t(info.rowBytes) * size_t(info.height));
    // The output of mt19937 is fixed by the C++ standard, so a seed gives the same picture
    // everywhere. The low byte of each number is used.
    std::mt19937 rng(seed);
    for (uint8_t& b : p) {
        b = uint8_t(rng());
    }
    return p;
}

struct Preview {
    // The picture is built from info in the constructor's initialiser list. Members are
    // initialised in the order of declaration, so info has to stay in front of pixels.
    _StrBitmapInfo info;
    std::vector<uint8_t> pixels;
    tagCUIQwd* q = nullptr;
    Preview(int32_t w, int32_t h, int32_t format = QWD_FORMAT_RGB) : info(rgb(w, h, format)), pixels(picture(info, 3))
    {
        EXPECT_EQ(UICreate(&info, pixels.data(), &q, QWD_TEXTURE_DIR), 0u);
    }
    ~Preview() { EXPECT_EQ(UIDelete(q), 0u); }
    // The rendering of the settings, into a destination first filled with 0xC3.
    std::vector<uint8_t> render(_QwdInfo s, uint32_t* result = nullptr, tagRGBTBL* palette = nullptr)
    {
        _StrBitmapInfo d = info;
        std::vector<uint8_t> out(pixels.size(), 0xC3);
        const uint32_t r = UIProcQwd(q, &s, &d, out.data(), palette);
        // Callers that pass a result pointer check the status themselves. For all others a status
        // other than 0 counts as a test failure.
        if (result != nullptr) {
            *result = r;
        } else {
            EXPECT_EQ(r, 0u);
        }
        return out;
    }
    int32_t judge(_QwdInfo s)
    {
        // The start value matches neither answer, so a call that succeeds without writing its
        // verdict is noticed.
        int32_t changed = -1;
        EXPECT_EQ(UIJudgeQwd(q, &s, &changed), 0u);
        return changed;
    }
};

TEST(QwdPreview, CreationChecks)
{
    _StrBitmapInfo info = rgb(4, 4);
    std::vector<uint8_t> data(48);
    tagCUIQwd* q = nullptr;
    EXPECT_EQ(UICreate(nullptr, data.data(), &q, QWD_TEXTURE_DIR), 13u);
    EXPECT_EQ(UICreate(&info, nullptr, &q, QWD_TEXTURE_DIR), 13u);
    EXPECT_EQ(UICreate(&info, data.data(), nullptr, QWD_TEXTURE_DIR), 13u);
    _StrBitmapInfo odd = rgb(4, 4, 3);
    EXPECT_EQ(UICreate(&odd, data.data(), &q, QWD_TEXTURE_DIR), 4u);
    _StrBitmapInfo shortRows = info;
    // Four pixels of 3 bytes need 12 bytes, so 11 is one too few for a row.
    shortRows.rowBytes = 11;
    EXPECT_EQ(UICreate(&shortRows, data.data(), &q, QWD_TEXTURE_DIR), 11u);
    // A texture directory that cannot be used makes creation fail even though the picture is
    // valid. No object may be left in q after any of these calls.
    EXPECT_EQ(UICreate(&info, data.data(), &q, "/nonexistent/"), 7u);
    EXPECT_EQ(q, nullptr);
}

TEST(QwdPreview, JudgementTable)
{
    Preview p(8, 8);
    EXPECT_EQ(p.judge(settings(-1, -1)), 1) << "a fresh object";
    // This rendering sets what the table is measured against, so no other rendering may come
    // between it and the cases.
    p.render(settings(2, 1, 5));
    struct Case {
        const char* what;
        _QwdInfo s;
        int32_t changed;
    };
    _QwdInfo camera = settings(2, 1, 5, 1);
    const Case cases[] = {
        {"same", settings(2, 1, 5), 0},   {"camera changed", camera, 0},      {"level 10", settings(2, 1, 10), 1},
        {"tone 3", settings(3, 1, 5), 1}, {"effect 2", settings(2, 2, 5), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p.judge(c.s), c.changed);
    }
    // With effect -1 the level has nothing to act on, so going from 5 to 10 does not call for a
    // new rendering. With effect 1 the same step in the table did.
    p.render(settings(2, -1, 5));
    EXPECT_EQ(p.judge(settings(2, -1, 10)), 0) << "the level alone without an effect";
    EXPECT_EQ(p.judge(settings(2, 0, 10)), 0) << "sharpness counts as no effect";
    int32_t changed = 0;
    _QwdInfo s = settings(0, -1);
    EXPECT_EQ(UIJudgeQwd(nullptr, &s, &changed), 12u);
    EXPECT_EQ(UIJudgeQwd(p.q, nullptr, &changed), 13u);
    EXPECT_EQ(UIJudgeQwd(p.q, &s, nullptr), 13u);
}

TEST(QwdPreview, RenderingChecksChangeNothing)
{
    Preview p(6, 5);
    _QwdInfo s = settings(1, -1);
    // One fault each: bgr has the right size but another layout than the picture, odd an unknown
    // format, and small a row too few. They give the separate codes 17, 6 and 11.
    _StrBitmapInfo bgr = rgb(6, 5, QWD_FORMAT_BGR), odd = rgb(6, 5, 3), small = rgb(6, 4);
    std::vector<uint8_t> out(p.pixels.size());
    EXPECT_EQ(UIProcQwd(nullptr, &s, &p.info, out.data(), nullptr), 12u);
    EXPECT_EQ(UIProcQwd(p.q, nullptr, &p.info, out.data(), nullptr), 13u);
    EXPECT_EQ(UIProcQwd(p.q, &s, nullptr, out.data(), nullptr), 13u);
    EXPECT_EQ(UIProcQwd(p.q, &s, &p.info, nullptr, nullptr), 13u);
    EXPECT_EQ(UIProcQwd(p.q, &s, &odd, out.data(), nullptr), 6u);
    EXPECT_EQ(UIProcQwd(p.q, &s, &bgr, out.data(), nullptr), 17u);
    EXPECT_EQ(UIProcQwd(p.q, &s, &small, out.data(), nullptr), 11u);
    // Had a refused call recorded its settings, judging the same settings now would give 0.
    EXPECT_EQ(p.judge(s), 1) << "still unprocessed";
}

TEST(QwdPreview, CopyAndUnknownEffects)
{
    for (const int32_t format : {QWD_FORMAT_RGB, QWD_FORMAT_XRGB}) {
        SCOPED_TRACE(format);
        Preview p(7, 6, format);
        // The comparison covers whole pixels, so a plain copy also carries the unused byte of
        // 4-byte layouts. Tone and effect renderings leave that byte alone instead.
        EXPECT_EQ(p.render(settings(-1, -1)), p.pixels);
        EXPECT_EQ(p.render(settings(-1, 0, 10)), p.pixels) << "no sharpness in the preview";
        tagRGBTBL palette{};
        uint32_t result = 1;
        // An unknown effect is a success that writes nothing: neither the picture nor the palette
        // is touched. The status starts at 1, so the 0 has to come from the call.
        const std::vector<uint8_t> untouched = p.render(settings(-1, 5), &result, &palette);
        EXPECT_EQ(result, 0u);
        EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](uint8_t b) { return b == 0xC3; }));
        EXPECT_EQ(palette.entries[255][1], 0);
    }
}

TEST(QwdPreview, Palettes)
{
    Preview p(4, 4);
    struct Case {
        int32_t tone, entry;
        std::array<uint8_t, 3> colour;
    };
    for (const Case c : {Case{3, 0, {32, 0, 0}}, Case{3, 255, {252, 220, 204}}, Case{1, 255, {224, 224, 192}},
                         Case{4, 255, {220, 220, 220}}, Case{-1, 9, {32, 32, 0}}}) {
        SCOPED_TRACE(testing::Message() << "tone " << c.tone << " entry " << c.entry);
        tagRGBTBL palette{};
        // Byte 0 of an entry is not a colour and must keep its marker. The colours follow in bytes
        // 1 to 3, and tone -1 fills them as well.
        palette.entries[c.entry][0] = 0x77;
        p.render(settings(c.tone, -1), nullptr, &palette);
        EXPECT_EQ(palette.entries[c.entry][0], 0x77);
        EXPECT_EQ((std::array{palette.entries[c.entry][1], palette.entries[c.entry][2], palette.entries[c.entry][3]}),
                  c.colour);
    }
}

// The texture and soft-focus renderings against the filters driven directly
// over the picture's rows, the soft focus with rows clamped to the picture.
TEST(QwdPreview, EffectsEqualTheirFilters)
{
    struct Case {
        int32_t effect, level, height;
    };
    // The soft focus looks at 9 rows. At height 9 only the middle row has a full window, at 5
    // every window runs over an edge, and at 2 and 1 nearly all of its rows are repeats.
    for (const Case c : {Case{2, 10, 6}, Case{3, 0, 6}, Case{1, 5, 5}, Case{1, 0, 9}, Case{1, 10, 2}, Case{1, 5, 1}}) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << " level " << c.level << " height " << c.height);
        constexpr int32_t w = 9;
        Preview p(w, c.height);
        const std::vector<uint8_t> got = p.render(settings(-1, c.effect, c.level));
        const auto row = [&](int32_t y) { return p.pixels.data() + size_t(std::clamp(y, 0, c.height - 1)) * w * 3; };
        std::vector<uint8_t> want(p.pixels.size());
        std::vector<std::vector<uint8_t>> lines;
        for (int32_t y = 0; y < c.height; ++y) {
            lines.emplace_back(row(y), row(y) + w * 3);
            // Each row is extended with zero bytes from 9 to 14 pixels, and out has the same
            // length. The copies below take the first 9 pixels, so the extension does not enter
            // the comparison.
            lines.back().resize((w + 5) * 3);
        }
        std::vector<uint8_t> out((w + 5) * 3);
        if (c.effect == 1) {
            SOFT_PARAM soft{};
            // Strength falls as the level rises: levels 0, 5 and 10 give 60, 40 and 20, while the
            // value passed to the entry function rises from 1 to 3 to 10. Entry has to run before
            // the rows and Exit after the last one.
            soft.softStrength = c.level == 0 ? 60 : (c.level == 5 ? 40 : 20);
            ASSERT_EQ(photo_special_filter_SoftFocus_Entry(&soft, c.level == 0 ? 1 : (c.level == 5 ? 3 : 10), w), 0);
            for (int32_t y = 0; y < c.height; ++y) {
                std::array<const uint8_t*, 9> window{};
                for (int32_t k = 0; k < 9; ++k) {
                    // Slot 4 is the row being filtered. For y = 0 the slots 0 to 4 all point to
                    // row 0, and slot 5 is the first to move on to row 1.
                    window[size_t(k)] = lines[size_t(std::clamp(y - 4 + k, 0, c.height - 1))].data();
                }
                const FILTER_POS pos{0, y, w, 9};
                photo_special_filter_SoftFocus(&pos, window.data(), out.data(), &soft);
                std::copy_n(out.begin(), w * 3, want.begin() + y * w * 3);
            }
            photo_special_filter_SoftFocus_Exit(&soft);
        } else {
            auto file = Res_Open(QWD_TEXTURE_DIR, c.effect == 2 ? 2 : 4);
            ASSERT_NE(file, nullptr);
            TEXTURE_PARAM t{};
            t.sizeKind = c.effect == 2 ? 1 : 0;
            t.texContrast = int16_t(c.level == 0 ? 40 : (c.level == 5 ? 60 : 80));
            t.texPivot = 187;
            t.texOffset = 220;
            // The samples are read in place from the opened file's bytes, so file must stay alive
            // until the last row is filtered.
            t.texSamples = file->bytes.data() + 1078;
            ASSERT_EQ(photo_special_filter_texture_Entry(&t, w), 0);
            for (int32_t y = 0; y < c.height; ++y) {
                const uint8_t* window[1] = {lines[size_t(y)].data()};
                const FILTER_POS pos{0, y, w, 1};
                photo_special_filter_texture(&pos, window, out.data(), &t);
                std::copy_n(out.begin(), w * 3, want.begin() + y * w * 3);
            }
        }
        EXPECT_EQ(got, want);
        // Guards against a comparison that passes because neither side changed the picture.
        EXPECT_NE(got, p.pixels);
    }
}

// Tone renderings change the picture, keep the fourth byte of 4-byte pixels,
// and are the same each time: renderings do not influence one another.
TEST(QwdPreview, ToneRenderingsRepeat)
{
    for (const int32_t effect : {-1, 1, 2, 3}) {
        SCOPED_TRACE(effect);
        Preview p(10, 7, QWD_FORMAT_BGRX);
        const std::vector<uint8_t> first = p.render(settings(2, effect, 5));
        // A rendering with another tone, effect and level on the same object. Anything it left
        // behind would show as a difference in the repeat.
        p.render(settings(4, 1, 0));
        EXPECT_EQ(p.render(settings(2, effect, 5)), first);
        EXPECT_NE(first, p.pixels);
        for (size_t i = 3; i < first.size(); i += 4) {
            ASSERT_EQ(first[i], 0xC3);
        }
    }
}

}  // namespace
