// RecordingSecurity: one line a call.

#include "security_standin/recording_security.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "filter/security/trust_roads.h"
#include "platform/gfx/context.h"

namespace security_standin {
namespace {

// Stands in for the mark drawer: calls append text lines to `lines` in the order they arrive,
// while answers come from public fields the test fills in beforehand. preflight settles
// trustRoad_, which trustPattern and trustRoad consult afterwards, so both answer nothing until it
// has run. patternRecord builds bytes that a test can put in trustPatternRecord. Painting goes
// through fill, which does nothing unless paint is set.
std::string rect(const platform::gfx::Rect& r)
{
    char text[96];
    // %g drops trailing zeros, so the default text bounds read "0,-2 40x10"; values keep at most
    // six significant digits.
    std::snprintf(text, sizeof text, "%g,%g %gx%g", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return text;
}

std::string at(float x, float y)
{
    char text[48];
    std::snprintf(text, sizeof text, "%g,%g", x, y);
    return text;
}

}  // namespace

std::vector<uint8_t> patternRecord(uint32_t width, uint32_t height, uint32_t depth, const std::vector<uint8_t>& data,
                                   const std::vector<uint8_t>& palette)
{
    TintBlockDataImage h{};
    h.dataLength = static_cast<uint32_t>(data.size());
    h.width = width;
    h.height = height;
    h.depth = depth;
    // Offsets count from the start of the record. With the 32-byte header, 8 palette bytes give
    // palette offset 32 and data offset 40; without a palette they are 0 and 32.
    h.paletteOffset = palette.empty() ? 0 : sizeof h;
    h.dataOffset = static_cast<uint32_t>(sizeof h + palette.size());
    std::vector<uint8_t> out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

void RecordingSecurity::setSecurityMode(int16_t mode)
{
    lines.push_back("mode " + std::to_string(mode));
}

void RecordingSecurity::setAdjustStampTextRect(const platform::gfx::Rect& r)
{
    lines.push_back("adjust text " + rect(r));
}

bool RecordingSecurity::preflight(const filter::security::MarkRoads& roads)
{
    using filter::security::TrustRoad;
    trustRoad_ = roads.trust;
    // A road given by the caller wins. Otherwise it is worked out from the page pass and the
    // record's depth; the empty check must come first, because the cast reads a header from the
    // vector's bytes.
    if (roads.trust == TrustRoad::None && roads.pagePass && !trustPatternRecord.empty()) {
        trustRoad_ = filter::security::trustRoadOf(
            *roads.pagePass, reinterpret_cast<const TintBlockDataImage*>(trustPatternRecord.data())->depth);
    }
    // Indexed by the numeric value of the road, so the entries must keep the enumerators' order.
    static const char* const kRoads[] = {
        "", " band layer", " watermark", " fill pattern", " index tiles", " image tiles"};
    lines.push_back(std::string("preflight") + kRoads[static_cast<int>(trustRoad_)]);
    return preflightPasses;
}

const TintBlockDataImage* RecordingSecurity::trustPattern() const
{
    // The pointer looks into the vector's own storage, so it holds only until the test changes or
    // resizes trustPatternRecord.
    return trustRoad_ != filter::security::TrustRoad::None && !trustPatternRecord.empty()
               ? reinterpret_cast<const TintBlockDataImage*>(trustPatternRecord.data())
               : nullptr;
}

filter::security::TrustRoad RecordingSecurity::trustRoad() const
{
    // Going through trustPattern keeps the two answers in step: a road set by preflight still
    // reads as None while the record is empty.
    return trustPattern() != nullptr ? trustRoad_ : filter::security::TrustRoad::None;
}

void RecordingSecurity::fill(platform::gfx::Context& ctx, const platform::gfx::Rect& r) const
{
    if (paint) {
        // Saving and restoring the state keeps the fill colour from leaking into the caller's
        // later drawing.
        ctx.saveGState();
        ctx.setFillColor(*paint);
        ctx.fillRect(r);
        ctx.restoreGState();
    }
}

void RecordingSecurity::setUserStampInfo(_UserStampInfo* record)
{
    *record = stamp;
    lines.push_back("stamp info");
}

int RecordingSecurity::createStampInfo(_UserStampInfo* record, int32_t markNumber, const platform::gfx::Rect& frame)
{
    lines.push_back("create stamp " + std::to_string(markNumber) + " in " + rect(frame));
    record->fontSize = 12;
    return 0;
}

void RecordingSecurity::getHeaderInfo(_UserStampInfo* record, int16_t item)
{
    lines.push_back("header item " + std::to_string(item));
    std::snprintf(record->stampText, sizeof record->stampText, "item %d", item);
}

void RecordingSecurity::colorSelect(filter::security::StampColour* colour)
{
    *colour = {1, 0, 0, 0.5f};
}

// Leaves no line, and writes the bounds whatever measureResult says, so a test can pair a failing
// result with any bounds.
int RecordingSecurity::getCTFontStringFrameRect(const _UserStampInfo*, platform::gfx::Rect* bounds, float)
{
    *bounds = textBounds;
    return measureResult;
}

void RecordingSecurity::drawTextCTFont(platform::gfx::Context& ctx, const _UserStampInfo* record, float x, float y, int)
{
    lines.push_back("text at " + at(x, y) + " angle " + std::to_string(record->angle));
    // Only the size of textBounds counts here; the default bounds drawn at 10,20 paint 10,20
    // 40x10.
    fill(ctx, platform::gfx::Rect::make(x, y, textBounds.size.width, textBounds.size.height));
}

void RecordingSecurity::drawStyleFrame(platform::gfx::Context&, const _UserStampInfo*, float x, float y)
{
    lines.push_back("frame at " + at(x, y));
}

void RecordingSecurity::drawStyleCircle(platform::gfx::Context&, const _UserStampInfo*, float x, float y)
{
    lines.push_back("circle at " + at(x, y));
}

void RecordingSecurity::drawWaterMark(platform::gfx::Context& ctx, const platform::gfx::Rect& frame,
                                      const platform::gfx::Rect& r)
{
    // A context moved under the mark (a strip of it) says how far.
    const platform::gfx::AffineTransform& m = ctx.ctm();
    // The conditional needs its parentheses, since + binds tighter than ?:. A context shifted by
    // 0,-50 adds " moved 0,-50"; an unshifted one adds nothing.
    lines.push_back("watermark " + rect(r) + " in " + rect(frame) +
                    (m.tx != 0 || m.ty != 0 ? " moved " + at(static_cast<float>(m.tx), static_cast<float>(m.ty)) : ""));
    fill(ctx, r);
}

void RecordingSecurity::drawHeader(platform::gfx::Context&, const platform::gfx::Rect& r)
{
    lines.push_back("header " + rect(r));
}

}  // namespace security_standin
