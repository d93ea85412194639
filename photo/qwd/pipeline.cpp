// The source unit's band store and line assembly, and the destination's
// delivery of lines into the caller's bands.
#include "photo/qwd/pipeline.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "photo/qwd/interface_checks.h"

namespace photo::qwd {

namespace {

bool bottomUp(const _StrBitmapInfo& info)
{
    return (info.format & QWD_BOTTOM_UP) != 0;
}

int32_t saturate(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Inclusive, and in 64 bits so that a band near the int32_t limit does not overflow.
int64_t lastColumn(const tagUnitInfo& b)
{
    return int64_t{b.x} + b.width - 1;
}
int64_t lastLine(const tagUnitInfo& b)
{
    return int64_t{b.y} + b.height - 1;
}

CSUnit* self(void* unit)
{
    return static_cast<CSUnit*>(unit);
}

// Pixels past the image's last column that a line buffer holds.
constexpr int32_t kRightSlack = 50;
// Copies of the area's last pixel behind it: the widest readers (the
// magnifiers and the 21-pixel noise filter at the right edge) stay on them.
constexpr int32_t kLastPixelCopies = 10;

}  // namespace

// Returns 0 when the area and the band share a pixel; otherwise the code tells where the area
// lies: 2 left of the band, 1 right, 3 below, 4 above. Corners are inclusive, and the horizontal
// tests come first, so an area off both ways reports its side.
int32_t CSURangeCheck(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const tagUnitInfo& band)
{
    if (x1 < band.x) {
        return 2;
    }
    if (x0 > lastColumn(band)) {
        return 1;
    }
    if (y0 > lastLine(band)) {
        return 3;
    }
    if (y1 < band.y) {
        return 4;
    }
    return 0;
}

// Stricter than CSURangeCheck: a band that merely overlaps the area gives -1, and 0 means it lies
// wholly inside, which is what CSUSrcRelease needs to drop it.
int32_t CSUReleaseRangeCheck(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const tagUnitInfo& band)
{
    const int32_t outside = CSURangeCheck(x0, y0, x1, y1, band);
    if (outside != 0) {
        return outside;
    }
    const bool inside = band.x >= x0 && lastColumn(band) <= x1 && band.y >= y0 && lastLine(band) <= y1;
    return inside ? 0 : -1;
}

// Makes a source with a ring of lineCount line buffers, so that a reader can look back over that
// many lines. *unit is filled at the very end, so a failure leaves it empty.
uint32_t CSUnit::NewCSUnit(const ChainContext& context, int32_t lineCount, bool wantLuma, std::unique_ptr<CSUnit>* unit)
{
    unit->reset();
    const _StrBitmapInfo& image = context.sourceInfo;
    if (image.width <= 0 || image.height <= 0 || lineCount < 1) {
        return kBadValue;
    }
    try {
        std::unique_ptr<CSUnit> u(new CSUnit(context, wantLuma));
        u->bytesPerPixel_ = image.bitsPerPixel / 8;
        const size_t pixels = static_cast<size_t>(image.width) + kRightSlack + kLeftSlack;
        u->ring_.resize(static_cast<size_t>(lineCount));
        for (Line& line : u->ring_) {
            // Three values per pixel in both buffers, with slack on each side so that filters can
            // read past the image's edges.
            line.rgb.assign(pixels * 3, 0);
            if (wantLuma) {
                line.luma.assign(pixels * 3, 0);
            }
        }
        u->free_.reserve(kBandPoolSize);
        u->active_.reserve(kBandPoolSize);
        if (!u->addPool()) {
            return kNoMemory;
        }
        *unit = std::move(u);
        return kOk;
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
}

// Adds one pool of band records, up to kMaxStoredBands in all. False means either that limit or no
// memory.
bool CSUnit::addPool()
{
    if (pools_.size() * kBandPoolSize >= static_cast<size_t>(kMaxStoredBands)) {
        return false;
    }
    try {
        // Everything is reserved before the pool is added, so the pushes that follow do not
        // allocate and a failure leaves no half-added pool. active_ gets room for all records,
        // which lets notify push without allocating.
        pools_.reserve(pools_.size() + 1);
        free_.reserve(free_.size() + kBandPoolSize);
        active_.reserve((pools_.size() + 1) * kBandPoolSize);
        // Pools sit behind pointers because free_ and active_ hold record addresses, which must
        // not move when pools_ grows.
        pools_.push_back(std::make_unique<Pool>());
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Handed out first record first.
    Pool& pool = *pools_.back();
    for (auto it = pool.rbegin(); it != pool.rend(); ++it) {
        free_.push_back(&*it);
    }
    return true;
}

// Numbers the records straight through the pools; an index out of range gives null. A record that
// is not in use is returned as well.
const tagUnitInfo* CSUnit::storedBand(int32_t index) const
{
    const auto i = static_cast<size_t>(index);
    if (index < 0 || i >= pools_.size() * kBandPoolSize) {
        return nullptr;
    }
    return &(*pools_[i / kBandPoolSize])[i % kBandPoolSize];
}

// Records a band clipped to the image. The pixels are not copied, so the caller's data must stay
// in place until the band is released. An empty band, or one fully outside the image, is accepted
// but not stored.
uint32_t CSUnit::CSUSrcAdd(int32_t x, int32_t y, const _StrBitmapInfo& band, const uint8_t* data)
{
    if (free_.empty() && !addPool()) {
        return kNoMemory;
    }
    const _StrBitmapInfo& image = context_.sourceInfo;
    const int64_t bx1 = int64_t{x} + band.width - 1;
    const int64_t by1 = int64_t{y} + band.height - 1;
    if (band.width <= 0 || band.height <= 0 || bx1 < 0 || by1 < 0 || x >= image.width || y >= image.height) {
        return kOk;
    }
    const int64_t cx0 = std::max<int64_t>(x, 0);
    const int64_t cx1 = std::min<int64_t>(bx1, image.width - 1);
    const int64_t cy0 = std::max<int64_t>(y, 0);
    const int64_t cy1 = std::min<int64_t>(by1, image.height - 1);
    // Rows in memory before the clipped first one: below the image for a
    // bottom-up image, above it otherwise.
    const int64_t skipped = bottomUp(image) ? std::max<int64_t>(0, by1 + 1 - image.height) : cy0 - y;
    const int64_t offset = skipped * band.rowBytes + (cx0 - x) * bytesPerPixel_;

    tagUnitInfo* record = free_.back();
    free_.pop_back();
    *record = tagUnitInfo{};
    record->inUse = 1;
    record->x = static_cast<int32_t>(cx0);
    record->y = static_cast<int32_t>(cy0);
    record->width = static_cast<int32_t>(cx1 - cx0 + 1);
    record->height = static_cast<int32_t>(cy1 - cy0 + 1);
    // The caller's row stride is kept, since clipping does not bring the rows closer together.
    record->rowBytes = band.rowBytes;
    record->data = data + offset;
    // A running number, by which notify later restores the order of adding; records are reused, so
    // their place in the pools does not show it.
    record->added = ++added_;
    ++bandCount_;
    return kOk;
}

// Frees the bands lying wholly inside the area; those partly outside stay stored.
uint32_t CSUnit::CSUSrcRelease(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    for (const std::unique_ptr<Pool>& pool : pools_) {
        for (tagUnitInfo& record : *pool) {
            if (record.inUse && CSUReleaseRangeCheck(x0, y0, x1, y1, record) == 0) {
                record = tagUnitInfo{};
                free_.push_back(&record);
                --bandCount_;
            }
        }
    }
    // The list may still point at records just freed. Until the next notify it is empty, and lines
    // filled meanwhile hold no band pixels.
    active_.clear();
    return kOk;
}

// Prepares a pass over one area: it limits the columns to the buffers, picks the bands that touch
// the area and works out which of their columns are used. It must come before startLine, and after
// bands are added or released, for the lines to reflect them.
int32_t CSUnit::notify(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // The line buffers reach kLeftSlack columns left of the image and
    // kRightSlack right of it, the last pixel's copies included.
    x0 = std::max(x0, -kLeftSlack);
    // Leaves room for the copies behind x1: with an image 100 wide, x1 stops at 139 and the copies
    // fill 140 to 149, the last of the right slack.
    x1 = std::clamp(x1, x0, context_.sourceInfo.width + kRightSlack - 1 - kLastPixelCopies);
    area_ = {x0, y0, x1, y1};
    lineY_ = y0;
    active_.clear();
    for (const std::unique_ptr<Pool>& pool : pools_) {
        for (tagUnitInfo& b : *pool) {
            if (!b.inUse) {
                continue;
            }
            // Marks left from an earlier area would make fillLine pass over a band that is needed
            // again.
            b.excluded = b.finished = b.contributed = 0;
            if (CSURangeCheck(x0, y0, x1, y1, b) != 0) {
                b.excluded = 1;
                continue;
            }
            b.columnOffset = b.x < x0 ? x0 - b.x : 0;
            // A band at x = 10, 30 wide, under an area from 20 to 35 skips 10 columns and gives 35
            // - 20 + 1 = 16. With the area ending at 39 or later it gives 10 + 30 - 20 = 20.
            if (lastColumn(b) > x1) {
                b.columnCount = x1 - (b.x + b.columnOffset) + 1;
            } else if (b.x >= x0) {
                b.columnCount = b.width;
            } else {
                b.columnCount = b.x + b.width - x0;
            }
            active_.push_back(&b);
        }
    }
    // Bands are laid in the order they were added, later ones over earlier.
    std::sort(active_.begin(), active_.end(),
              [](const tagUnitInfo* a, const tagUnitInfo* b) { return a->added < b->added; });
    return 0;
}

// Copies the band's part of the current line into the buffer as red, green, blue. The line must
// lie within the band, which fillLine checks beforehand.
void CSUnit::setLine(const tagUnitInfo& band, uint8_t* line) const
{
    const int32_t y = lineY_;
    // In a bottom-up image the band's last line is its first row in memory, so rows count back
    // from there.
    const int64_t row = bottomUp(context_.sourceInfo) ? lastLine(band) - y : int64_t{y} - band.y;
    const uint8_t* from = band.data + row * band.rowBytes + int64_t{band.columnOffset} * bytesPerPixel_;
    const size_t first = column(band.x + band.columnOffset);
    // Caps the copy at the buffer's end, whatever columnCount says.
    const size_t room = ring_[current_].rgb.size() / 3 - first;
    const size_t count = std::min(static_cast<size_t>(band.columnCount), room);
    uint8_t* to = line + 3 * first;
    // Pixels already in the buffer's channel order need no reordering.
    if (bytesPerPixel_ == 3 && context_.redOffset == 0 && context_.greenOffset == 1 && context_.blueOffset == 2) {
        std::memcpy(to, from, 3 * count);
        return;
    }
    for (size_t i = 0; i < count; ++i, from += bytesPerPixel_, to += 3) {
        to[0] = from[context_.redOffset];
        to[1] = from[context_.greenOffset];
        to[2] = from[context_.blueOffset];
    }
}

// Assembles line lineY_ in the next ring buffer. The buffers of the preceding lines stay untouched
// until the ring comes round, so with three buffers the two earlier lines can still be read.
void CSUnit::fillLine()
{
    current_ = (current_ + 1) % ring_.size();
    Line& line = ring_[current_];
    const auto [x0, y0, x1, y1] = area_;
    const size_t pixels = static_cast<size_t>(x1 - x0 + 1 + kLastPixelCopies);
    // Pixels no band covers come out white.
    std::memset(line.rgb.data() + 3 * column(x0), 255, 3 * pixels);
    line.x = x0;
    line.y = lineY_;
    for (tagUnitInfo* b : active_) {
        if (b->excluded || b->finished) {
            continue;
        }
        if (CSURangeCheck(x0, lineY_, x1, lineY_, *b) == 0) {
            setLine(*b, line.rgb.data());
            b->contributed = 1;
        } else if (b->contributed) {
            // Lines run downwards within an area, so a band that has contributed and no longer
            // matches is done and skipped from here on.
            b->finished = 1;
        }
    }
    uint8_t* last = line.rgb.data() + 3 * column(x1);
    for (int32_t i = 1; i <= kLastPixelCopies; ++i) {
        std::memcpy(last + 3 * i, last, 3);
    }
}

// Hands out the current line from column x0, not from the buffer's start, and on request computes
// its luminance. A null lumaOut means the caller wants none; a unit built without luminance hands
// back null.
int32_t CSUnit::serve(uint8_t** lineOut, int32_t** lumaOut)
{
    Line& line = ring_[current_];
    const int32_t x0 = area_[0];
    *lineOut = line.rgb.data() + 3 * column(x0);
    if (lumaOut == nullptr) {
        return 0;
    }
    if (!wantLuma_) {
        *lumaOut = nullptr;
        return 0;
    }
    const LuminanceTables& t = *context_.luminance;
    const uint8_t* p = *lineOut;
    int32_t* q = line.luma.data() + 3 * column(x0);
    // The area is x1 - x0 + 1 pixels wide; the bound goes two further, into the copies of the last
    // pixel, for filters that look ahead.
    for (int32_t i = 0; i < area_[2] - x0 + 3; ++i, p += 3, q += 3) {
        // The three table entries are summed before the shift, so the sum is rounded down once
        // rather than per channel.
        const auto yv = static_cast<int32_t>((t.r[p[0]] + t.g[p[1]] + t.b[p[2]]) >> 7);
        q[0] = yv;
        // Each pixel's triple is luminance, red minus luminance and blue minus luminance; the
        // differences can be negative.
        q[1] = p[0] - yv;
        q[2] = p[2] - yv;
    }
    *lumaOut = line.luma.data() + 3 * column(x0);
    return 0;
}

// Begins the area set by notify. It clears that span in the whole ring, so no buffer still shows
// pixels of an earlier area there.
int32_t CSUnit::startLine(uint8_t** line, int32_t** luma)
{
    const size_t bytes = 3 * static_cast<size_t>(area_[2] - area_[0] + 3);
    for (Line& l : ring_) {
        std::memset(l.rgb.data() + 3 * column(area_[0]), 0, bytes);
    }
    // fillLine steps forward before writing, so the first line lands in buffer 1, or in buffer 0
    // when the ring has just one.
    current_ = 0;
    lineY_ = area_[1];
    fillLine();
    return serve(line, luma);
}

int32_t CSUnit::nextLine(uint8_t** line, int32_t** luma)
{
    ++lineY_;
    if (lineY_ >= 0 && lineY_ <= area_[3]) {
        fillLine();
    }
    return serve(line, luma);
}

// The table through which the next unit drives this one by untyped pointer. Entries are positional
// and must follow tagFuncTable's member order. The two size functions leave the coordinates alone,
// because the source does not scale and ends the chain of such calls.
tagFuncTable CSUnit::functions()
{
    return tagFuncTable{
        [](void* u, int32_t x0, int32_t y0, int32_t x1, int32_t y1) { return self(u)->notify(x0, y0, x1, y1); },
        [](void* u, uint8_t** line, int32_t** luma) { return self(u)->startLine(line, luma); },
        [](void* u, uint8_t** line, int32_t** luma) { return self(u)->nextLine(line, luma); },
        [](void* u) {
            // Del takes back the ownership that NewCDestina released into the link.
            std::unique_ptr<CSUnit> gone(self(u));
            return 0;
        },
        [](void*, int32_t*, int32_t*, int32_t*, int32_t*) { return 0; },
        [](void*, int32_t*, int32_t*, int32_t*, int32_t*) { return 0; },
    };
}

CDestina::CDestina(const ChainContext& context, const _StrBitmapInfo& delivered, const _StrBitmapInfo& produced,
                   bool typeB, UnitLink upstream)
    : context_(context), delivered_(delivered), produced_(produced), typeB_(typeB), upstream_(upstream)
{}

CDestina::~CDestina()
{
    // The link is still empty if building the chain failed before a first unit was attached.
    if (upstream_.unit != nullptr) {
        upstream_.functions.Del(upstream_.unit);
    }
}

// Pulls the lines for one caller band through the chain. The order is fixed: NotifyProcArea, one
// GetStartLine, then one GetNextLine for each further line. Columns are clipped to the produced
// image; rows are passed on unclipped.
uint32_t CDestina::CDSDestGet(const _StrBitmapInfo& band, uint8_t* data, int32_t x0, int32_t y0)
{
    if (band.width <= 0 || band.height <= 0) {
        return kOk;
    }
    // Columns outside the produced image are left as the caller had them.
    const int64_t bx1 = int64_t{x0} + band.width - 1;
    const int64_t first = std::max<int64_t>(x0, 0);
    const int64_t last = std::min<int64_t>(bx1, int64_t{produced_.width} - 1);
    if (first > last) {
        return kOk;
    }
    const int32_t y1 = saturate(int64_t{y0} + band.height - 1);
    const int32_t pixelBytes = delivered_.bitsPerPixel / 8;
    const int32_t producedBytes = produced_.bitsPerPixel / 8;
    const bool upward = bottomUp(delivered_);
    // Lines in the caller's own layout are copied whole.
    const bool rgbLines =
        pixelBytes == 3 && context_.redOffset == 0 && context_.greenOffset == 1 && context_.blueOffset == 2;
    const tagFuncTable& f = upstream_.functions;
    f.NotifyProcArea(upstream_.unit, static_cast<int32_t>(first), y0, static_cast<int32_t>(last), y1);
    const auto count = static_cast<size_t>(last - first + 1);
    // A band at x0 = -2, 10 wide, with 4-byte pixels starts writing 8 bytes in and gets 8 pixels
    // per row.
    const int64_t skip = (first - x0) * pixelBytes;
    for (int32_t r = 0; r < band.height; ++r) {
        uint8_t* line = nullptr;
        if (r == 0) {
            f.GetStartLine(upstream_.unit, &line, nullptr);
        } else {
            f.GetNextLine(upstream_.unit, &line, nullptr);
        }
        // Lines arrive from the top down, so for a bottom-up result the first goes to the band's
        // last row in memory.
        const int64_t row = upward ? band.height - 1 - r : r;
        uint8_t* to = data + row * band.rowBytes + skip;
        // With typeB_ the line is copied as it comes, at the produced pixel size; otherwise it is
        // red, green, blue and may need reordering.
        if (typeB_ || rgbLines) {
            std::memcpy(to, line, count * static_cast<size_t>(typeB_ ? producedBytes : 3));
            continue;
        }
        // Writes just the three channel bytes, so a fourth byte in the caller's pixel keeps its
        // value.
        for (size_t i = 0; i < count; ++i, line += 3, to += pixelBytes) {
            to[context_.redOffset] = line[0];
            to[context_.greenOffset] = line[1];
            to[context_.blueOffset] = line[2];
        }
    }
    return kOk;
}

// Maps an area of the delivered image back to the source: it undoes this stage's scale, then
// passes the corners upstream. Ratios are 16.16 fixed point: 200 delivered for 100 produced gives
// 131072, so 50 becomes 25.
int32_t CDestina::CSDGetSrcSizeInfo(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1)
{
    if (produced_.width <= 0 || produced_.height <= 0) {
        return kBadValue;
    }
    const int64_t h = (int64_t{delivered_.width} << 16) / produced_.width;
    const int64_t v = (int64_t{delivered_.height} << 16) / produced_.height;
    // A delivered size of 0, or a ratio below 1/65536, would leave a zero divisor.
    if (h == 0 || v == 0) {
        return kBadValue;
    }
    *x0 = saturate((int64_t{*x0} << 16) / h);
    *y0 = saturate((int64_t{*y0} << 16) / v);
    *x1 = saturate((int64_t{*x1} << 16) / h);
    *y1 = saturate((int64_t{*y1} << 16) / v);
    return upstream_.functions.GetSrcSizeInfo(upstream_.unit, x0, y0, x1, y1);
}

// The forward mapping, so the order is reversed: the upstream units convert first and this stage's
// scale comes last. With the same 200 to 100 ratio, 25 becomes 50.
int32_t CDestina::CSDGetDstSizeInfo(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1)
{
    if (produced_.width <= 0 || produced_.height <= 0) {
        return kBadValue;
    }
    const int32_t result = upstream_.functions.GetDstSizeInfo(upstream_.unit, x0, y0, x1, y1);
    const int64_t h = (int64_t{delivered_.width} << 16) / produced_.width;
    const int64_t v = (int64_t{delivered_.height} << 16) / produced_.height;
    *x0 = saturate((*x0 * h) >> 16);
    *y0 = saturate((*y0 * v) >> 16);
    *x1 = saturate((*x1 * h) >> 16);
    *y1 = saturate((*y1 * v) >> 16);
    return result;
}

// Lists units from the destination back towards the source, so pixels meet them in reverse. Factor
// 1 with enhance, sharpness, contrast and noise reduction gives Sharpness, Colour, Noise, and
// noise is treated first.
std::vector<UnitKind> chainUnits(const ChainSettings& s)
{
    std::vector<UnitKind> units;
    if (s.factor == 1) {
        // These are alternatives: a sharpness setting takes precedence over effect. The magnifiers
        // below do not depend on enhance.
        if (s.enhance && s.sharpness != 0) {
            units.push_back(UnitKind::Sharpness);
        } else if (s.enhance && s.effect == 1) {
            units.push_back(UnitKind::SoftFocus);
        } else if (s.enhance && (s.effect == 2 || s.effect == 3)) {
            units.push_back(UnitKind::Texture);
        }
    } else if (s.factor == 2) {
        units.push_back(UnitKind::Cubic);
    } else if (s.factor == 3) {
        units.push_back(UnitKind::EdgeMagnify);
    }
    if (s.enhance && s.contrast != 0) {
        units.push_back(UnitKind::Colour);
    }
    if (s.enhance && s.noiseReduction != 0) {
        units.push_back(UnitKind::Noise);
    }
    return units;
}

// Builds the chain from its end: destination first, then each unit into the slot its downstream
// neighbour left open, and the source last. On failure both outputs stay null.
uint32_t NewCDestina(const ChainContext& context, const ChainSettings& settings, const UnitMakers& makers,
                     std::unique_ptr<CDestina>* destination, CSUnit** source)
{
    destination->reset();
    *source = nullptr;
    const bool typeB = settings.factor != 1;
    std::unique_ptr<CDestina> tail;
    std::vector<UnitKind> units;
    try {
        tail = std::make_unique<CDestina>(context, settings.middleInfo,
                                          typeB ? settings.magnifiedInfo : settings.sourceInfo, typeB);
        units = chainUnits(settings);
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    // The destination pulls one line with its luminance.
    int32_t lines = 1;
    bool luma = true;
    UnitLink* slot = tail->upstreamSlot();
    for (UnitKind kind : units) {
        const UnitMaker& maker = makers[static_cast<size_t>(kind)];
        UnitLink* next = nullptr;
        // Deleting the destination deletes every unit made so far.
        if (maker.make == nullptr || maker.make(context, lines, false, slot, &next) != kOk || next == nullptr) {
            return kNoMemory;
        }
        slot = next;
        // What this unit reads from above decides how many lines the next one made must keep, and
        // whether it must supply luminance.
        lines = maker.lines;
        luma = maker.luma;
    }
    std::unique_ptr<CSUnit> head;
    // The source is sized by the last unit made, or by the destination's own needs when there are
    // no units. If this fails, tail goes out of scope and takes the chain with it.
    if (const uint32_t made = CSUnit::NewCSUnit(context, lines, luma, &head); made != kOk) {
        return made;
    }
    *source = head.get();
    *slot = UnitLink{head.release(), CSUnit::functions()};
    *destination = std::move(tail);
    // The chain now owns the source; *source is a borrowed pointer that is valid as long as the
    // destination lives.
    return kOk;
}

}  // namespace photo::qwd
