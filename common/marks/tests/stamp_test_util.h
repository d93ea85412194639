#pragma once
// Builders and readers shared by the stamp and trust-mark tests: mark
// records with their own string list, the strings a recording context saw
// drawn, and bitmaps to look at.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/mark_records.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"
#include "platform/text/line.h"

namespace stamps_test {

constexpr uint32_t kUTF8 = 0x08000100;

// A mark record over its own list of UTF-8 strings.
class Mark {
public:
    explicit Mark(const std::vector<std::string>& strings, const char* font = "Helvetica", float size = 20)
        : nodes_(strings.size())
    {
        for (size_t i = 0; i < strings.size(); ++i) {
            std::strncpy(nodes_[i].drawString, strings[i].c_str(), sizeof nodes_[i].drawString - 1);
            nodes_[i].textNo = static_cast<uint16_t>(i + 1);
            nodes_[i].next = i + 1 < strings.size() ? &nodes_[i + 1] : nullptr;
        }
        info.stringList = nodes_.empty() ? nullptr : nodes_.data();
        info.stringCount = static_cast<uint16_t>(strings.size());
        std::strncpy(info.fontInfo.fontName, font, sizeof info.fontInfo.fontName - 1);
        info.fontInfo.fontSize = size;
        info.fontInfo.systemEncoding = kUTF8;
        info.alpha = 1;
    }
    Mark(const Mark&) = delete;
    Mark& operator=(const Mark&) = delete;

    void setString(size_t i, const char* text)
    {
        std::strncpy(nodes_[i].drawString, text, sizeof nodes_[i].drawString - 1);
    }

    _TilingSecurityInfo info{};

private:
    std::vector<_SecurityStringInfo> nodes_;
};

// The glyph ids of a text in a font, as a drawn run carries them.
inline std::vector<uint32_t> glyphIds(const std::u16string& text, const char* font, double size)
{
    platform::text::TextAttributes a;
    a.font = platform::text::Font::create(font, size);
    std::vector<uint32_t> ids;
    if (const auto line = platform::text::Line::create(text, a)) {
        for (const auto& run : line->runs()) {
            for (const auto& g : run.glyphs) {
                ids.push_back(g.id);
            }
        }
    }
    return ids;
}

// One text run a recording context saw: which of the known strings it was
// (1-based, 0 for none), where (the text position) and in which state.
struct Drawn {
    int string = 0;
    platform::gfx::Point at;
    platform::gfx::AffineTransform ctm;
    platform::gfx::Color color;
    double alpha = 1;
    double fontSize = 0;
    size_t glyphs = 0;
};

inline std::vector<Drawn> drawnRuns(const platform::gfx::Context& context, const std::vector<std::u16string>& known,
                                    const char* font, double size)
{
    std::vector<std::vector<uint32_t>> ids;
    for (const auto& k : known) {
        ids.push_back(glyphIds(k, font, size));
    }
    std::vector<Drawn> out;
    for (const auto& call : *context.recordedCalls()) {
        if (call.op.kind != platform::gfx::DrawOp::Kind::ShowGlyphs) {
            continue;
        }
        Drawn d;
        std::vector<uint32_t> seen;
        for (const auto& g : call.op.glyphs.glyphs) {
            seen.push_back(g.id);
        }
        for (size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == seen) {
                d.string = static_cast<int>(i + 1);
            }
        }
        d.at = {call.textMatrix.tx, call.textMatrix.ty};
        d.ctm = call.state.ctm;
        d.color = call.op.glyphs.color;
        d.alpha = call.state.alpha;
        d.fontSize = call.op.glyphs.fontSize;
        d.glyphs = seen.size();
        out.push_back(d);
    }
    return out;
}

inline std::vector<platform::gfx::DrawCall> callsOf(const platform::gfx::Context& context,
                                                    platform::gfx::DrawOp::Kind kind)
{
    std::vector<platform::gfx::DrawCall> out;
    for (const auto& call : *context.recordedCalls()) {
        if (call.op.kind == kind) {
            out.push_back(call);
        }
    }
    return out;
}

// An opaque white RGBA bitmap, pixels read with y counted from the bottom.
struct Page {
    int width;
    int height;
    std::vector<uint8_t> px;
    std::unique_ptr<platform::gfx::Context> ctx;

    Page(int w, int h)
        : width(w), height(h), px(static_cast<size_t>(w) * h * 4, 0xFF),
          ctx(platform::gfx::Context::createBitmap(px.data(), w, h, static_cast<size_t>(w) * 4,
                                                   platform::gfx::PixelLayout::RGBAPremultipliedLast))
    {}

    const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(height - 1 - y) * width + x) * 4]; }

    bool inked(int x, int y) const
    {
        const uint8_t* p = at(x, y);
        return p[0] < 200 || p[1] < 200 || p[2] < 200;
    }

    // Whether every cell of side `cell` holds an inked pixel; the first
    // empty cell's corner otherwise.
    std::optional<platform::gfx::Point> emptyCell(int cell) const
    {
        for (int y0 = 0; y0 < height; y0 += cell) {
            for (int x0 = 0; x0 < width; x0 += cell) {
                bool found = false;
                for (int y = y0; y < std::min(y0 + cell, height) && !found; ++y) {
                    for (int x = x0; x < std::min(x0 + cell, width) && !found; ++x) {
                        found = inked(x, y);
                    }
                }
                if (!found) {
                    return platform::gfx::Point{static_cast<double>(x0), static_cast<double>(y0)};
                }
            }
        }
        return std::nullopt;
    }

    void save(const std::string& name) const
    {
        EXPECT_TRUE(platform::gfx::writePNGFile(std::string(VORNA_MARKS_TEST_OUTPUT_DIR) + "/" + name, px.data(), width,
                                                height, static_cast<size_t>(width) * 4,
                                                platform::gfx::PixelLayout::RGBAPremultipliedLast));
    }
};

}  // namespace stamps_test
