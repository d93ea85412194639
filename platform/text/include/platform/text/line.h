#pragma once
// One line of UTF-16 text laid out left to right. Characters that the font
// lacks take a fallback font; each stretch of one font is a glyph run.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/context.h"
#include "platform/text/font.h"

namespace platform::text {

struct TextAttributes {
    std::shared_ptr<const Font> font;
    gfx::Color color;  // the text's own colour; the context's fill colour is not used
    bool underline = false;
};

// A text with its attributes, from which lines are made.
struct AttributedString {
    std::u16string text;
    TextAttributes attributes;
};

struct TypographicBounds {
    double width = 0;    // sum of the advances
    double ascent = 0;   // largest of the runs' fonts
    double descent = 0;  // largest of the runs' fonts, positive
    double leading = 0;
};

class Line {
public:
    struct Run {
        std::shared_ptr<const Font> font;
        size_t start = 0;  // UTF-16 units of the text
        size_t length = 0;
        double x = 0;                    // pen position where the run starts
        double width = 0;                // the run's advance
        std::vector<gfx::Glyph> glyphs;  // origins in line space (baseline at y 0)
        std::vector<double> advances;    // per glyph
        std::vector<size_t> clusters;    // per glyph: first UTF-16 unit of its characters
    };

    // Lays the text out; an empty text gives a line without runs. nullopt
    // without a font, or when the shaper cannot allocate its buffers.
    static std::optional<Line> create(std::u16string_view text, TextAttributes attributes);
    static std::optional<Line> create(const AttributedString& string) { return create(string.text, string.attributes); }

    const std::vector<Run>& runs() const { return runs_; }
    TypographicBounds typographicBounds() const;
    // Advance of the white space at the end of the line.
    double trailingWhitespaceWidth() const;
    // Pen offset that places the line within flushWidth: 0 left, 0.5
    // centred, 1 right (trailing white space not counted).
    double penOffsetForFlush(double flushFactor, double flushWidth) const;

    // Ink bounds in user space under a text matrix (its translation is the
    // text position). A run or line without ink gives a zero-size rectangle
    // at its origin; a line without runs the zero rectangle.
    gfx::Rect runImageBounds(size_t run, const gfx::AffineTransform& textMatrix) const;
    gfx::Rect imageBounds(const gfx::AffineTransform& textMatrix) const;

    // Draws the line at the context's text position and matrix.
    void draw(gfx::Context& context) const;

private:
    Line(std::u16string_view text, TextAttributes attributes) : text_(text), attributes_(std::move(attributes)) {}
    bool layOut();

    // Ink box of a run in line space; nullopt when nothing is inked.
    std::optional<gfx::Rect> runInk(const Run& run) const;

    std::u16string text_;
    TextAttributes attributes_;
    std::vector<Run> runs_;
};

}  // namespace platform::text
