#pragma once
// The coded images of a job's marks. A stamp is the same on every page of
// most jobs; a mark whose image rows, converted under the same transfer,
// are byte for byte those of one sent before takes that one's coded bytes
// instead of being coded again.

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
    // rows, a w x h image in form, coded.
    static std::unique_ptr<CodedMark> make(KLXPageCommand& writer, const MarkForm& form, int32_t w, int32_t h,
                                           std::vector<uint8_t> rows);
    const std::vector<uint8_t>& rows() const { return rows_; }
    // The image at (x, y), dw x dh dots.
    void send(KLXPageCommand& writer, int dw, int dh, int x, int y) const;

private:
    std::vector<uint8_t> rows_;
    std::variant<std::monostate, klxpage::CodedMonoImage, klxpage::CodedColourImage> coded_;
};

class MarkCodes {
public:
    MarkCodes() { kept_.reserve(kMostMarks); }
    static constexpr size_t kMostMarks = 16;
    // Marks kept at most, and the bytes of their rows.
    static constexpr size_t kMostBytes = size_t{48} << 20;

    // The coded image of mark in form: a kept one whose form, sides and
    // converted rows are the same (the bytes sent are a function of those),
    // else one made and kept (the newest always, older ones while they
    // fit). Null when one cannot be made. Valid until the next call.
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
        std::unique_ptr<CodedMark> coded;  // holds the rows
    };
    // Newest last; room for all reserved, so that keeping one never throws.
    std::vector<Kept> kept_;
    // The rows of the mark at hand, converted; its buffer serves mark after
    // mark while they are found kept.
    std::vector<uint8_t> rows_;
    // What tests read and set; there in every build, so the layout is one.
    size_t reused_ = 0;
    bool keepNone_ = false;
};

}  // namespace filter::pagedev
