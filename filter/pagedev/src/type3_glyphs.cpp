// Type3Glyphs: Type 3 glyphs registered in the printer glyph cache once and
// placed by identifier after.

#include "filter/pagedev/type3_glyphs.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "filter/clip/device_gstate.h"
#include "filter/glyphs/font_cache.h"
#include "filter/interp/gfx_color.h"
#include "filter/interp/gfx_state.h"
#include "filter/pagedev/text_glyph_walk.h"
#include "filter/pagedev/text_output.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/printer_c_status.h"
#include "filter/pagelang/raster_coders.h"
#include "filter/pdffonts/gfx_font.h"
#include "filter/pdffonts/gfx_font_dict.h"
#include "image_output_internal.h"
#include "platform/base/saturate.h"

namespace filter::pagedev {

namespace {

// Adds the value's raw bytes, so two keys match only when the bits do: 0.0 and -0.0 give different
// keys. A type with padding would not suit.
template <typename T>
void append(std::string& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The length goes first so that neighbouring texts cannot run together: "ab" then "c" differs from
// "a" then "bc". A null string and an empty one both add just a zero length.
void appendText(std::string& key, GString* s)
{
    const uint32_t length = s != nullptr ? static_cast<uint32_t>(s->getLength()) : 0;
    append(key, length);
    if (length > 0) {
        key.append(s->getCString(), length);
    }
}

// Bytes of "X", "Y" and a placement, with their numbers.
constexpr uint64_t kPlacementBytes = 40;

}  // namespace

Type3Glyphs::Type3Glyphs(KLXPageCommand& writer, PrinterCStatus& stateCache, filter::clip::DeviceGState& gstate,
                         FontCache& cache, bool colour, int resolution, SendMask sendMask)
    : writer_(writer), stateCache_(stateCache), gstate_(gstate), cache_(cache), colour_(colour),
      resolution_(resolution), sendMask_(std::move(sendMask))
{}

// Builds the glyph's identity in keyScratch_. On false the buffer holds no key for this glyph and
// must not be used.
bool Type3Glyphs::makeKey(GfxState* state, unsigned code)
{
    GfxFont* font = state->getFont();
    // Glyphs are kept only as fill-mode shapes of full opacity, and only of
    // fonts with an identity no other font of the job can share.
    if (font == nullptr || state->getRender() != 0 || state->getFillOpacity() != 1.0 ||
        font->getID()->gen == GfxFontDict::kDirectFontGen) {
        return false;
    }
    // Only the four scaling and turning terms count. The translation is left out, so the same
    // glyph elsewhere on the page finds the same entry.
    const double* ctm = state->getCTM();
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(ctm[i])) {
            return false;
        }
    }
    keyScratch_.clear();
    append(keyScratch_, font->getID()->num);
    append(keyScratch_, font->getID()->gen);
    append(keyScratch_, code);
    for (int i = 0; i < 4; ++i) {
        append(keyScratch_, ctm[i]);
    }
    appendText(keyScratch_, font->getTag());
    appendText(keyScratch_, font->getOrigName());
    return true;
}

// Rounds to the nearest dot with halves going up, so 10.5 becomes 11, and saturates values too
// large for an int.
int Type3Glyphs::originX(GfxState* state) const
{
    return platform::base::truncSaturated(std::floor(state->getCTM()[4] + 0.5));
}

// Measures down from the top of the page: with a height of 7016 and a matrix value of 1000.3, the
// result is 6016.
int Type3Glyphs::originY(GfxState* state) const
{
    return platform::base::truncSaturated(std::floor(pageHeight_ - state->getCTM()[5] + 0.5));
}

// Returns 1 when the glyph is already dealt with, and 0 when its procedure must run and end will
// follow. Only an outermost glyph with a key that has no entry yet is watched.
int Type3Glyphs::begin(GfxState* state, unsigned code)
{
    if (depth_++ > 0) {
        // A glyph drawn by a glyph: the outer one is not kept.
        interrupt(state);
        return 0;
    }
    watching_ = false;
    held_ = false;
    shapeOnly_ = false;
    if (!makeKey(state, code)) {
        return 0;
    }
    // Known glyphs split three ways: not kept, so the procedure runs; blank, so nothing is
    // written; or registered, so it is placed.
    if (const auto it = glyphs_.find(keyScratch_); it != glyphs_.end()) {
        if (!it->second.cached) {
            return 0;  // drawn by its procedure each time
        }
        if (!it->second.blank) {
            place(state, it->second);
        }
        --depth_;  // no endType3Char follows
        return 1;
    }
    watching_ = true;
    // The entry is added only in end or interrupt, so the key and code are saved until then.
    key_ = keyScratch_;
    code_ = code;
    return 0;
}

// Settles a watched glyph once its procedure has run: a held mask is registered and placed, and an
// entry is stored either way so that the next begin knows the outcome.
void Type3Glyphs::end(GfxState* state)
{
    if (depth_ > 0) {
        --depth_;
    }
    // Inner glyphs only lower the depth. An outer glyph that was interrupted has its entry
    // already.
    if (depth_ != 0 || !watching_) {
        return;
    }
    watching_ = false;
    Placed placed;
    if (held_ && registerMask(state, &placed)) {
        placed.cached = true;
        place(state, placed);
    } else if (held_) {
        // Registration failed, so the mask that was held back is sent as an ordinary one and the
        // shape still prints.
        sendMask_(state, mask_);
    } else if (shapeOnly_) {
        // A shape that draws nothing (a space) needs no procedure either.
        placed.cached = true;
        placed.blank = true;
    }
    // A glyph that was not kept is not watched again.
    glyphs_.emplace(std::move(key_), placed);
    held_ = false;
    mask_ = DrawnMask{};
}

// Accepts one mask per glyph, and only while the glyph is watched and marked as a shape. A second
// mask is refused because held_ is set.
bool Type3Glyphs::wantsMask(int boxWidth, int boxHeight) const
{
    if (!watching_ || !shapeOnly_ || held_ || boxWidth <= 0 || boxHeight <= 0 || boxWidth > SHRT_MAX - 7 ||
        boxHeight > SHRT_MAX) {
        return false;
    }
    // Widths are rounded up to whole bytes, so 13 becomes 16. The limit of SHRT_MAX - 7 above
    // keeps the rounded width within a short.
    const int drawnWidth = (boxWidth + 7) / 8 * 8;
    return cache_.fits(drawnWidth, boxHeight) &&
           cache_.Check(static_cast<short>(drawnWidth), static_cast<short>(boxHeight), 0, 0);
}

void Type3Glyphs::takeMask(DrawnMask mask)
{
    mask_ = std::move(mask);
    held_ = true;
}

// Gives up keeping the current glyph. Its entry is stored as not kept, so later uses run the
// procedure, and a mask already held is sent now, ahead of whatever is drawn next.
void Type3Glyphs::interrupt(GfxState* state)
{
    if (!watching_) {
        return;
    }
    watching_ = false;
    glyphs_.emplace(std::move(key_), Placed{});
    if (held_) {
        held_ = false;
        sendMask_(state, mask_);
        mask_ = DrawnMask{};
    }
}

// Codes the held mask, adds it to the cache and writes it to the printer under the cache's
// identifier. Each failure returns before the command is written, which leaves end free to send
// the mask itself.
bool Type3Glyphs::registerMask(GfxState* state, Placed* placed)
{
    GfxFont* font = state->getFont();
    // A mask 13 dots wide takes 2 bytes a row, so 20 rows need at least 40 bytes.
    const int rowBytes = (mask_.width + 7) / 8;
    if (font == nullptr || mask_.bits.size() < static_cast<size_t>(rowBytes) * static_cast<size_t>(mask_.height)) {
        return false;
    }
    std::vector<uint8_t> coded;
    int length = 0;
    try {
        coded.resize(static_cast<size_t>(klxpage::klxpageDataRoom(mask_.bits.size())));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The coded size is known only now, so the page's allowance is asked here, before the cache
    // gains an entry. The placement that follows is counted in.
    if (!klxpage::compressKlxpageData(static_cast<int16_t>(mask_.height), static_cast<int16_t>(rowBytes),
                                      static_cast<int16_t>(mask_.width), static_cast<int16_t>(rowBytes),
                                      mask_.bits.data(), coded.data(), coded.size(), &length) ||
        !writer_.admitPageBytes(static_cast<uint64_t>(length) + kPlacementBytes, "Type 3 glyph")) {
        return false;
    }
    FontCacheUnit* unit =
        cache_.Add(font->getTag(), font->getOrigName(), *font->getID(), static_cast<short>(code_),
                   static_cast<short>(mask_.width), static_cast<short>(mask_.height), 0, 0,
                   static_cast<unsigned long>(rowBytes) * 8 * static_cast<unsigned long>(mask_.height),
                   reinterpret_cast<char*>(mask_.bits.data()));
    if (unit == nullptr) {
        return false;
    }
    image_detail::command(writer_, colour_ ? "db{F" : "db{I",
                          {length, static_cast<int32_t>(unit->GetID()), mask_.width, mask_.height, 0});
    writer_.writeKLXPAGEData(reinterpret_cast<char*>(coded.data()), length);
    placed->id = unit->GetID();
    // Kept relative to the glyph's origin: a mask at 130 with its origin at 120 stores 10, and a
    // later origin at 500 places it at 510.
    placed->dx = mask_.x - originX(state);
    placed->dy = mask_.y - originY(state);
    return true;
}

void Type3Glyphs::place(GfxState* state, const Placed& glyph)
{
    // Added in 64 bits because a saturated origin plus an offset could overflow an int.
    const int64_t x = int64_t{originX(state)} + glyph.dx;
    const int64_t y = int64_t{originY(state)} + glyph.dy;
    if (!glyphWithinReach(x, y, resolution_) || !writer_.admitPageBytes(kPlacementBytes, "Type 3 glyph")) {
        return;
    }
    // State, write function and colour go out before the placement, since no glyph procedure runs
    // here to set them.
    gstate_.sendCurrentGState(state);
    stateCache_.WriteFunction(state, 1, 3, KLXTextOutput::kTextWriteFunction);
    GfxRGB fill{};
    state->getFillRGB(&fill);
    stateCache_.SetColor(RGBColor{colToByte(fill.r), colToByte(fill.g), colToByte(fill.b)}, 1, 0, 0);
    image_detail::command(writer_, "X", {static_cast<int32_t>(x)});
    image_detail::command(writer_, "Y", {static_cast<int32_t>(y)});
    image_detail::command(writer_, colour_ ? "dbF" : "dbI", {static_cast<int32_t>(glyph.id)});
}

}  // namespace filter::pagedev
