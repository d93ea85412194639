// The noise, colour, sharpness, soft-focus and texture units: one record
// type whose kind decides margins, window and line function.
#include "photo/qwd/units.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "photo/qwd/effects.h"
#include "photo/qwd/enhance.h"
#include "photo/qwd/interface_checks.h"
#include "photo/qwd/manager.h"
#include "photo/qwd/noise.h"
#include "photo/qwd/sharpness.h"
#include "unit_table.h"

namespace photo::qwd {

namespace {

// Runs five image operations as links of a pull chain: a unit asks its upstream unit for lines,
// keeps pointers to the latest ones in a window and computes one output line from them. An area is
// announced with notify, which passes it upstream widened by the margin; startLine then fills the
// window and nextLine moves it down one row. Units share the manager's enhancement record, process
// parameters and margins. make builds a unit and hands it over as a UnitLink with its function
// table, and bindProcessingUnits registers the makers.
enum class Kind { Colour, Noise, Sharpness, SoftFocus, Texture };

// The per-kind numbers that size buffers and shape areas. They depend on each other: a change to
// grow or to the tail copies must still fit the line length that extraBytes gives.
struct Traits {
    int32_t margin;         // context on every side
    int32_t upstreamLines;  // window slots
    int32_t grow;           // processing width added at the image's last column
    int32_t fill;           // pixels copied right of the processing width
    int32_t extraBytes;     // output line slack beyond (W + 4) × 3
    bool ring;              // keeps lineCount output lines
};

Traits traitsOf(Kind k, int32_t noiseClass = 0)
{
    switch (k) {
    case Kind::Colour:
        return {0, 1, 2, 0, 20, true};
    case Kind::Noise: {
        // Lines of (W + window) × 3 + window bytes.
        const int32_t window = noiseWindowOf(noiseClass), r = window / 2;
        // For a window of 21, r is 10 and the slack is 17 * 3 + 21 = 72. Added to (W + 4) * 3,
        // that makes (W + 21) * 3 + 21 bytes.
        return {r, window, r, r, (window - 4) * 3 + window, true};
    }
    case Kind::Sharpness:
        return {2, 5, 2, 2, 10, false};
    case Kind::SoftFocus:
        return {4, 9, 4, 4, 10, false};
    case Kind::Texture:
        break;
    }
    return {0, 1, 2, 2, 10, false};
}

// Has to cover the largest upstreamLines that traitsOf returns, since the window array is fixed at
// this size.
constexpr size_t kMaxWindow = 21;
// The noise unit feeds at most a 5-line window.
constexpr int32_t kMaxNoiseLines = 5;
// Copies of the last corrected pixel behind a colour line at the image's
// right edge; its line has room for them.
constexpr int32_t kColourTailCopies = 8;

using NoiseDriver = int32_t (*)(const B_PARAM*, const P_PARAM*, E_PARAM*, const void* const*, void*);

// Owns its output lines and effect records, but borrows the manager, which must outlive it. The
// processing calls rely on notify having set the area, offsets and bitmap sizes first.
struct Unit {
    Kind kind{};
    Traits t{};
    tagCPhotoMan* manager = nullptr;
    UnitLink upstream;
    int32_t lineCount = 1;
    int32_t width = 0, height = 0;
    // Pointers into the upstream unit's buffers, not copies. Upstream must keep as many recent
    // lines intact as this window has slots.
    std::array<uint8_t*, kMaxWindow> window{};
    std::vector<std::vector<uint8_t>> lines;
    std::vector<std::vector<int32_t>> lumas;
    std::vector<size_t> ring;  // output slot → buffer
    B_PARAM bitmap{};
    SOFT_PARAM soft{};
    TEXTURE_PARAM texture{};
    std::array<int32_t, 4> area{};
    int32_t outOffset = 0, rowsAbove = 0, lineIndex = 0;
    int32_t processingWidth = 0;
    bool atRight = false;
    NoiseDriver noiseDriver = nullptr;

    // Runs also when make gives up after a failed set-up, so the Exit functions can meet a record
    // whose Entry failed or was never reached. The records start zeroed for that case.
    ~Unit()
    {
        if (kind == Kind::SoftFocus) {
            photo_special_filter_SoftFocus_Exit(&soft);
        } else if (kind == Kind::Texture) {
            photo_special_filter_texture_Exit(&texture);
        }
    }

    bool windowed() const { return t.upstreamLines > 1; }

    // Fetches one upstream line without asking for luma, and extends it on the right when the area
    // touches the image's last column.
    uint8_t* pull(bool start)
    {
        uint8_t* line = nullptr;
        const auto get = start ? upstream.functions.GetStartLine : upstream.functions.GetNextLine;
        get(upstream.unit, &line, nullptr);
        if (atRight && t.fill > 0 && processingWidth > 0 && line != nullptr) {
            // processingWidth already includes grow, so the copied pixel lies grow columns past
            // the area and upstream must have set it. The copies go into upstream's own buffer,
            // which needs room for them.
            const uint8_t* last = line + size_t(processingWidth - 1) * 3;
            for (int32_t i = 1; i <= t.fill; ++i) {
                std::memcpy(line + size_t(processingWidth - 1 + i) * 3, last, 3);
            }
        }
        return line;
    }

    // Computes one line into the buffer that the slot maps to and returns pointers moved right by
    // the margin, so the caller's column x0 comes first. Luma is converted only on request and
    // only for colour and noise; for the other kinds *lumaOut is not written.
    void produce(size_t slot, uint8_t** lineOut, int32_t** lumaOut)
    {
        uint8_t* out = lines[ring[slot]].data();
        E_PARAM& e = manager->enhancement.e;
        const int32_t areaWidth = area[2] - area[0] + 1;
        switch (kind) {
        case Kind::Colour:
            photo_create_enhance(&bitmap, &manager->process, &e, window[0], out);
            break;
        case Kind::Noise:
            noiseDriver(&bitmap, &manager->process, &e, reinterpret_cast<const void* const*>(window.data()), out);
            break;
        case Kind::Sharpness:
            photo_create_enhanceSharpness(&bitmap, &manager->process, &e,
                                          reinterpret_cast<const void* const*>(window.data()), out);
            break;
        case Kind::SoftFocus: {
            const FILTER_POS pos{area[0], area[1], areaWidth, 9};
            photo_special_filter_SoftFocus(&pos, window.data(), out, &soft);
            break;
        }
        case Kind::Texture: {
            // The row follows the image rather than the call: for an area starting at row 100, the
            // third line is given row 102, so the pattern does not restart with each area.
            const FILTER_POS pos{area[0], area[1] + lineIndex, areaWidth, 1};
            photo_special_filter_texture(&pos, window.data(), out, &texture);
            break;
        }
        }
        if (kind == Kind::Colour && atRight && processingWidth > 0) {
            // Readers past the corrected copies (the magnifiers) find the
            // last pixel too, not an earlier line's.
            const uint8_t* lastPixel = out + size_t(processingWidth - 1) * 3;
            // With the full width W, processingWidth is W + 2 and the last copy ends at byte (W +
            // 10) * 3 = 3W + 30, within the 3W + 32 bytes of a colour line.
            for (int32_t i = 1; i <= kColourTailCopies; ++i) {
                std::memcpy(out + size_t(processingWidth - 1 + i) * 3, lastPixel, 3);
            }
        }
        if (lumaOut != nullptr && (kind == Kind::Colour || kind == Kind::Noise)) {
            int32_t* luma = lumas[ring[slot]].data();
            // Luma holds three int32 per pixel, so the byte offset of the colour line also serves
            // as its element offset.
            rgb2ycc(&bitmap, &e, out, luma);
            *lumaOut = luma + outOffset;
        }
        *lineOut = out + outOffset;
        ++lineIndex;
    }

    // Widens the area by the margin, cuts it at the image edges and derives from it everything the
    // line functions use, before passing it upstream.
    int32_t notify(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        const int32_t m = t.margin;
        area = {std::max(x0 - m, 0), std::max(y0 - m, 0),
                static_cast<int32_t>(std::min<int64_t>(int64_t{x1} + m, width - 1)),
                static_cast<int32_t>(std::min<int64_t>(int64_t{y1} + m, height - 1))};
        // Shows how much of the left and top margin survived the cut. With margin 2, x0 = 10 gives
        // an offset of 6 bytes, while x0 = 0 gives 0; y0 = 1 leaves one row above.
        outOffset = (x0 - area[0]) * 3;
        rowsAbove = y0 - area[1];
        processingWidth = area[2] - area[0] + 1;
        atRight = area[2] == width - 1;
        if (atRight) {
            processingWidth += t.grow;
        }
        bitmap.areaWidth = processingWidth;
        bitmap.areaHeight = area[3] - area[1] + 1;
        if (kind == Kind::Colour || kind == Kind::Noise || kind == Kind::Sharpness) {
            bitmap.rowBytes = processingWidth * 3;
        }
        // The colour function sees the processed area as the whole image; the noise and sharpness
        // bitmaps keep the image size copied from the manager.
        if (kind == Kind::Colour) {
            bitmap.imageWidth = processingWidth;
            bitmap.imageHeight = bitmap.areaHeight;
        }
        upstream.functions.NotifyProcArea(upstream.unit, area[0], area[1], area[2], area[3]);
        return 0;
    }

    // Fills the whole window before the first output line. With margin 2 at row 0, the slots hold
    // rows 0, 0, 0, 1 and 2, so the centre slot is the row to be produced.
    int32_t startLine(uint8_t** lineOut, int32_t** lumaOut)
    {
        lineIndex = 0;
        window[0] = pull(true);
        int32_t slot = 0;
        if (windowed()) {
            // Rows above the image repeat the first line.
            for (int32_t missing = t.margin - rowsAbove; missing > 0; --missing, ++slot) {
                window[size_t(slot) + 1] = window[size_t(slot)];
            }
        }
        for (++slot; slot < t.upstreamLines; ++slot) {
            window[size_t(slot)] = pull(false);
        }
        // These set up the enhancement record from a full window, so they come after the pulls and
        // before the first line is produced.
        if (kind == Kind::Sharpness) {
            photo_create_initEnhanceSharpness(&bitmap, &manager->enhancement.e,
                                              reinterpret_cast<const void* const*>(window.data()));
        } else if (kind == Kind::Noise) {
            photo_create_initRemoveNoise(&bitmap, &manager->enhancement.e,
                                         reinterpret_cast<const void* const*>(window.data()));
        }
        produce(0, lineOut, lumaOut);
        return 0;
    }

    // Drops the oldest window line, pulls one new line and produces the next output. The pull is
    // not limited to the notified area, so upstream must go on answering for the margin rows below
    // the image.
    int32_t nextLine(uint8_t** lineOut, int32_t** lumaOut)
    {
        const size_t last = size_t(t.upstreamLines) - 1;
        std::copy(window.begin() + 1, window.begin() + static_cast<ptrdiff_t>(last) + 1, window.begin());
        window[last] = pull(false);
        size_t slot = 0;
        if (t.ring) {
            // The first lineCount lines take the slots in turn. startLine need not reset the ring,
            // because after rotations it still names each buffer once.
            if (lineIndex < lineCount) {
                slot = size_t(lineIndex);
            } else {
                std::rotate(ring.begin(), ring.begin() + 1, ring.end());
                slot = ring.size() - 1;
            }
        }
        produce(slot, lineOut, lumaOut);
        return 0;
    }

    // Translates a wanted output rectangle into the source rectangle it needs: widened by this
    // margin, cut at the image edges, then handed to upstream to widen further.
    int32_t srcSize(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) const
    {
        const int32_t m = t.margin;
        int32_t a0 = std::max(*x0 - m, 0), b0 = std::max(*y0 - m, 0);
        int32_t a1 = static_cast<int32_t>(std::min<int64_t>(int64_t{*x1} + m, width - 1));
        int32_t b1 = static_cast<int32_t>(std::min<int64_t>(int64_t{*y1} + m, height - 1));
        upstream.functions.GetSrcSizeInfo(upstream.unit, &a0, &b0, &a1, &b1);
        *x0 = a0, *y0 = b0, *x1 = a1, *y1 = b1;
        return 0;
    }

    // The opposite direction: upstream reports what it can deliver, and this unit takes its margin
    // off each side. The caller's values change only on success.
    int32_t dstSize(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) const
    {
        int32_t a0 = *x0, b0 = *y0, a1 = *x1, b1 = *y1;
        upstream.functions.GetDstSizeInfo(upstream.unit, &a0, &b0, &a1, &b1);
        const int32_t* g = manager->margins;
        // Upstream may reach beyond the image only by the manager's margins; the 64-bit sums keep
        // the comparison from overflowing.
        if (int64_t{a0} < -int64_t{g[0]} || int64_t{b0} < -int64_t{g[1]} || int64_t{a1} > int64_t{width} - 1 + g[2] ||
            int64_t{b1} > int64_t{height} - 1 + g[3]) {
            return kRefused;
        }
        const int64_t m = t.margin;
        // With margin 4, upstream's 0 to 99 leaves 4 to 95, while 0 to 7 leaves 4 to 3, which is
        // empty and refused.
        const int64_t c0 = a0 + m, r0 = b0 + m, c1 = a1 - m, r1 = b1 - m;
        if (c1 < c0 || r1 < r0) {
            return kRefused;
        }
        *x0 = int32_t(c0), *y0 = int32_t(r0), *x1 = int32_t(c1), *y1 = int32_t(r1);
        return 0;
    }
};

// The texture slot effect and factor choose: effect 2 by factor (1, 2,
// other), effect 3 the second slot.
size_t textureSlot(int32_t effect, uint32_t factor)
{
    if (effect == 3) {
        return 1;
    }
    return factor == 1 ? 0 : (factor == 2 ? 1 : 2);
}

// Prepares the effect record for soft focus and texture; the other kinds need nothing. The effect
// level picks one of three settings: 0, 5 or any other value.
uint32_t setUpEffect(Unit& u)
{
    const tagCPhotoMan& m = *u.manager;
    if (u.kind == Kind::SoftFocus) {
        const int32_t level = m.effectLevel;
        u.soft.softStrength = level == 0 ? 60 : (level == 5 ? 40 : 20);
        const int32_t divisor = level == 0 ? 1 : (level == 5 ? 3 : 10);
        return photo_special_filter_SoftFocus_Entry(&u.soft, divisor, u.width) == 0 ? kOk : kNoMemory;
    }
    if (u.kind == Kind::Texture) {
        const Resource* file = m.job->textures[textureSlot(m.effect, m.computedFactor)].get();
        u.texture.sizeKind = m.effect == 2 ? 1 : 0;
        // The filter reads a whole period of samples whatever the file says.
        const size_t period = u.texture.sizeKind == 1 ? 128 : 256;
        // A period of 128 needs 1078 + 16384 = 17462 bytes, and one of 256 needs 66614. The
        // subtraction is unsigned, so it relies on textureFits having turned down files shorter
        // than 1078 bytes.
        if (file == nullptr || !textureFits(*file) || file->bytes.size() - 1078 < period * period) {
            return kNoResource;
        }
        u.texture.texContrast = int16_t(m.effectLevel == 0 ? 20 : (m.effectLevel == 5 ? 40 : 60));
        u.texture.texPivot = 187;
        u.texture.texOffset = 220;
        // Pixels follow the 8-bit file's headers and palette.
        u.texture.texSamples = file->bytes.data() + 1078;
        // texSamples points into the job's resource, so that file must stay loaded as long as the
        // unit exists.
        return photo_special_filter_texture_Entry(&u.texture, u.width) == 0 ? kOk : kNoResource;
    }
    return kOk;
}

// Creates a unit and writes the two output slots only once everything has succeeded; on an early
// return the unique_ptr discards the unit. The noise class is read from the manager here, so it
// must be known before the unit is made.
uint32_t make(Kind kind, const ChainContext& context, int32_t lineCount, UnitLink* slot, UnitLink** upstreamSlot)
{
    tagCPhotoMan* m = context.manager;
    if (m == nullptr) {
        return kNullPointer;
    }
    const int32_t noiseClass = m->memoryColor.noiseClass;
    const Traits t = traitsOf(kind, noiseClass);
    // Kinds without a ring keep a single output line whatever lineCount says, and that line is
    // valid only until the next call.
    const int32_t outputs = t.ring ? lineCount : 1;
    if (outputs < 1 || outputs > (kind == Kind::Noise ? kMaxNoiseLines : kMaxColourLines)) {
        return kBadValue;
    }
    const E_PARAM& e = m->enhancement.e;
    if (kind == Kind::Noise && e.noiseLineMemory != nullptr && e.noiseWindow != t.upstreamLines) {
        // The converted lines would not fit this filter's window.
        return kBadValue;
    }
    std::unique_ptr<Unit> u(new (std::nothrow) Unit);
    if (!u) {
        return kNoMemory;
    }
    u->kind = kind;
    u->t = t;
    u->manager = m;
    u->lineCount = lineCount;
    u->width = m->sourceInfo.width;
    u->height = m->sourceInfo.height;
    try {
        // Lines are sized for the full image width, so later areas of any width fit without a new
        // allocation.
        const size_t bytes = (size_t(u->width) + 4) * 3 + size_t(t.extraBytes);
        u->lines.assign(size_t(outputs), std::vector<uint8_t>(bytes));
        if (kind == Kind::Colour || kind == Kind::Noise) {
            // One int32 for each byte of the colour line, which covers three values per pixel and
            // the same slack.
            u->lumas.assign(size_t(outputs), std::vector<int32_t>(bytes));
        }
        u->ring.resize(size_t(outputs));
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    for (size_t i = 0; i < u->ring.size(); ++i) {
        u->ring[i] = i;
    }
    u->bitmap = m->bitmap;
    u->bitmap.areaWidth += t.grow;
    if (kind == Kind::Colour || kind == Kind::Noise || kind == Kind::Sharpness) {
        u->bitmap.pixelFormat = 0;
    }
    if (kind == Kind::Noise) {
        // The driver must match the window that noiseWindowOf gives for the same class, since it
        // reads that many line pointers.
        u->noiseDriver = noiseClass >= 3   ? photo_create_removeNoise21p
                         : noiseClass == 2 ? photo_create_removeNoise7p
                                           : photo_create_removeNoise5p;
    }
    // After this check nothing can fail. Ownership passes to the caller's slot, whose Del frees
    // the unit, and the upstream address stays valid because the unit lives on the heap.
    if (const uint32_t r = setUpEffect(*u); r != kOk) {
        return r;
    }
    *upstreamSlot = &u->upstream;
    *slot = UnitLink{u.release(), unitFunctionTable<Unit>()};
    return kOk;
}

}  // namespace

// This maker and the four below share the signature the maker table expects and ignore its bool
// argument.
uint32_t NewCColor(const ChainContext& context, int32_t lineCount, bool, UnitLink* slot, UnitLink** upstreamSlot)
{
    return make(Kind::Colour, context, lineCount, slot, upstreamSlot);
}

uint32_t NewCNoise(const ChainContext& context, int32_t lineCount, bool, UnitLink* slot, UnitLink** upstreamSlot)
{
    return make(Kind::Noise, context, lineCount, slot, upstreamSlot);
}

uint32_t NewCSharp(const ChainContext& context, int32_t lineCount, bool, UnitLink* slot, UnitLink** upstreamSlot)
{
    return make(Kind::Sharpness, context, lineCount, slot, upstreamSlot);
}

uint32_t NewCSoft(const ChainContext& context, int32_t lineCount, bool, UnitLink* slot, UnitLink** upstreamSlot)
{
    return make(Kind::SoftFocus, context, lineCount, slot, upstreamSlot);
}

uint32_t NewCTexture(const ChainContext& context, int32_t lineCount, bool, UnitLink* slot, UnitLink** upstreamSlot)
{
    return make(Kind::Texture, context, lineCount, slot, upstreamSlot);
}

// Registers each maker with the number of source lines its unit keeps in view, which tells the
// chain how many lines to hold before the unit exists.
void bindProcessingUnits(UnitMakers& makers)
{
    const auto bind = [&](UnitKind kind, auto* maker, Kind k) {
        makers[size_t(kind)] = UnitMaker{maker, traitsOf(k).upstreamLines, false};
    };
    bind(UnitKind::Colour, NewCColor, Kind::Colour);
    // The class is known only once the image is measured: the source keeps
    // the widest window.
    bind(UnitKind::Noise, NewCNoise, Kind::Noise);
    // bind has just stored the window for class 0, so this assignment must follow it to have
    // effect.
    makers[size_t(UnitKind::Noise)].lines = traitsOf(Kind::Noise, 5).upstreamLines;
    bind(UnitKind::Sharpness, NewCSharp, Kind::Sharpness);
    bind(UnitKind::SoftFocus, NewCSoft, Kind::SoftFocus);
    bind(UnitKind::Texture, NewCTexture, Kind::Texture);
    // The two magnifiers have no entry in traitsOf, so their window sizes are given directly.
    makers[size_t(UnitKind::Cubic)] = UnitMaker{NewCMMCub, 4, false};
    makers[size_t(UnitKind::EdgeMagnify)] = UnitMaker{NewCCMxt, 5, false};
}

}  // namespace photo::qwd
