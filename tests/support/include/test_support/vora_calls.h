#pragma once
// The seeded VORA* call sequences that the rendering libraries' call fuzz
// tests share: a reader of argument bytes (missing bytes read as 0) and the
// calls of the geometry, state and page entries under their opcodes. Each
// test adds its library's own calls under the opcodes left free and links
// the library's entries.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "render/vora_entries.h"

namespace test_support {

class VoraCallReader {
public:
    explicit VoraCallReader(const std::string& bytes) : bytes_(bytes) {}
    bool done() const { return at_ >= bytes_.size(); }
    uint8_t peek() const { return at_ < bytes_.size() ? static_cast<uint8_t>(bytes_[at_]) : 0; }
    uint8_t u8() { return at_ < bytes_.size() ? static_cast<uint8_t>(bytes_[at_++]) : 0; }
    int16_t i16() { return static_cast<int16_t>(u8() << 8 | u8()); }
    template <size_t N>
    std::array<int32_t, N> coordinates()
    {
        std::array<int32_t, N> v{};
        for (int32_t& c : v) {
            c = coordinate();
        }
        return v;
    }
    // Mostly page-sized, sometimes far beyond any page.
    int32_t coordinate()
    {
        const uint8_t kind = u8();
        const int32_t v = i16();
        return (kind & 7) == 0 ? v * 65536 : (kind & 7) == 1 ? v * 1024 : v % 700;
    }

private:
    const std::string& bytes_;
    size_t at_ = 0;
};

// True for the codes an entry may answer.
inline bool isVoraCallCode(uint16_t code)
{
    return code == 0 || code == vora::kVoraNoMemory || code == vora::kVoraBadArgument ||
           code == vora::kVoraNoCurrentPoint || code == vora::kVoraBaseGState || code == vora::kVoraUnsupported;
}

// The opcodes are taken modulo this many.
constexpr uint8_t kVoraCallOps = 31;

// A unit, turned, mirrored or general matrix with a translation.
inline vora::VORAMatrix voraMatrixFrom(VoraCallReader& in)
{
    static const vora::VORAMatrix kTurns[8] = {{1, 0, 0, 1, 0, 0},  {-1, 0, 0, -1, 0, 0}, {0, 1, -1, 0, 0, 0},
                                               {0, -1, 1, 0, 0, 0}, {-1, 0, 0, 1, 0, 0},  {1, 0, 0, -1, 0, 0},
                                               {0, 1, 1, 0, 0, 0},  {2, 1, -1, 3, 0, 0}};
    vora::VORAMatrix m = kTurns[in.u8() % 8];
    const auto t = in.coordinates<2>();
    m.tx = t[0];
    m.ty = t[1];
    return m;
}

// The call of a shared opcode (1 to 17, 24 to 28 and 30) with its answer;
// nothing for the opcodes a test fills with its library's own calls (0, 18
// to 23, 29).
inline std::optional<uint16_t> sharedVoraCall(uint8_t op, VoraCallReader& in, uint64_t h)
{
    switch (op) {
    case 1:
        return VORAClosePage(h);
    case 2:
        return VORADisposePage(h);
    case 3:
        return VORANextBand(static_cast<int8_t>(in.u8()), h);
    case 4: {
        vora::VORAMatrix m = voraMatrixFrom(in);
        return VORASetMatrix(&m, h);
    }
    case 5: {
        vora::VORAColor c{in.u8(), in.u8(), in.u8(), in.u8()};
        return VORASetColor(&c, in.u8() & 1, h);
    }
    case 6: {
        const auto r = in.coordinates<4>();
        return VORARectPath(r[0], r[1], r[2], r[3], h);
    }
    case 7:
        return VORAFill(in.u8() % 3, h);
    case 8:
        return VORAStroke(h);
    case 9: {
        const uint16_t rule = in.u8() % 3;
        return VORAClip(rule, in.u8() % 3, h);
    }
    case 10:
        return VORAPushClip(h);
    case 11:
        return VORAPopClip(h);
    case 12:
        return VORAClearClip(h);
    case 13:
        return VORAPushGState(h);
    case 14:
        return VORAPopGState(h);
    case 15:
        return VORASetLineWidth(in.coordinate(), h);
    case 16: {
        const auto at = in.coordinates<2>();
        const uint16_t moved = VORAMoveTo(at[0], at[1], h);
        vora::VORAPoint points[4];
        const uint32_t count = in.u8() % 5;
        for (uint32_t i = 0; i < count; ++i) {
            const auto p = in.coordinates<2>();
            points[i] = {p[0], p[1]};
        }
        return moved != 0 ? moved : VORALinesTo(points, count, h);
    }
    case 17: {
        vora::VORAPoint points[3] = {
            {in.coordinate(), in.coordinate()}, {in.coordinate(), in.coordinate()}, {in.coordinate(), in.coordinate()}};
        return VORABezier3To(points, h);
    }
    case 24:
        return VORASelectSpace(in.u8() & 1, h);
    case 25: {
        const auto at = in.coordinates<2>();
        return VORADotPaint(at[0], at[1], h);
    }
    case 26: {
        const auto c = in.coordinates<4>();
        vora::VORAPoint box[2] = {{c[0], c[1]}, {c[2], c[3]}};
        return VORAEllipsePath(box, h);
    }
    case 27:
        return VORASetLogicalFunc(in.u8(), h);
    case 28: {
        int32_t lengths[3] = {in.u8(), in.u8(), in.u8()};
        const uint32_t count = in.u8() % 4;
        return VORASetLineDash(lengths, count, in.u8(), h);
    }
    case 30: {
        vora::VORAPoint four[4];
        for (vora::VORAPoint& p : four) {
            const auto c = in.coordinates<2>();
            p = {c[0], c[1]};
        }
        return VORAArcTo(four, h);
    }
    default:
        return std::nullopt;
    }
}

}  // namespace test_support
