#pragma once
// The coded images of a job's marks. A stamp is the same on every page of
// most jobs; a mark whose bitmap is byte for byte one sent before, under
// the same transfer, takes that one's coded bytes instead of being
// converted and coded again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "filter/pagelang/image_commands.h"
#include "filter/security/mark_transfer.h"

class KLXPageCommand;

namespace filter::pagedev {

// Everything besides the bitmap that decides a mark image's bytes.
struct MarkForm {
    enum Pixels : int8_t { Toner, RGB, RGBA };
    Pixels pixels = Toner;
    int alpha = 0;       // RGBA
    float strength = 0;  // Toner and RGB
    bool flag = false;   // RGBA: gray conversion; Toner: threshold
    klxpage::ImageFormats formats{};
    bool operator==(const MarkForm& o) const
    {
        return pixels == o.pixels && alpha == o.alpha && strength == o.strength && flag == o.flag &&
               formats.colorFormat == o.formats.colorFormat && formats.monoFormat == o.formats.monoFormat &&
               formats.pgiQuality == o.formats.pgiQuality;
    }
};

// A mark's image rows in its form, coded.
class CodedMark {
public:
    // The rows of mark in form (by convert), coded; empty when a buffer
    // cannot be had.
    static std::unique_ptr<CodedMark> make(KLXPageCommand& writer, const MarkForm& form,
                                           const filter::security::MarkPixels& mark,
                                           const std::function<void(uint8_t* rows)>& convert);
    // The image at (x, y), dw x dh dots.
    void send(KLXPageCommand& writer, int dw, int dh, int x, int y) const;

private:
    std::vector<uint8_t> rows_;
    std::variant<std::monostate, klxpage::CodedMonoImage, klxpage::CodedColourImage> coded_;
};

class MarkCodes {
public:
    MarkCodes() { kept_.reserve(kMostMarks); }
    // Marks kept at most, and the bytes of their bitmaps.
    static constexpr size_t kMostMarks = 16;
    static constexpr size_t kMostBytes = size_t{48} << 20;

    // The coded image of mark in form: a kept one whose form and bitmap are
    // the same, else one made and kept (the newest always, older ones while
    // they fit). Null when one cannot be made. Valid until the next call.
    const CodedMark* code(KLXPageCommand& writer, const MarkForm& form, const filter::security::MarkPixels& mark,
                          const std::function<void(uint8_t* rows)>& convert);
#ifdef VORNA_TEST_HOOKS
    // Marks that took kept bytes.
    size_t reused() const
    {
        return reused_;
    }
    // Every mark coded anew, for comparing the output with and without.
    void keepNone(bool none)
    {
        keepNone_ = none;
    }
#endif

private:
    struct Kept {
        MarkForm form;
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint8_t> bitmap;
        std::unique_ptr<CodedMark> coded;
    };
    // Newest last; room for all reserved, so that keeping one never throws.
    std::vector<Kept> kept_;
    // What tests read and set; there in every build, so the layout is one.
    size_t reused_ = 0;
    bool keepNone_ = false;
};

}  // namespace filter::pagedev
