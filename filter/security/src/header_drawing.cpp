// The watermark dispatch and the header and footer texts: user, host, date,
// date and time or copy number at the six edge positions.

#include <cstdio>
#include <cstring>

#include "filter/job/global_vp_params.h"
#include "filter/params/bounded.h"
#include "filter/security/security.h"
#include "platform/base/saturate.h"
#include "platform/gfx/context.h"

namespace filter::security {
namespace {

using platform::base::truncSaturated;
using platform::gfx::Context;
using platform::gfx::Rect;

// Draws a page's watermark and its header and footer texts from the job's options. For a
// watermark, setInfo fills one record, and the stamp type and mark number choose which of two
// methods draws it. For the texts, drawHeader reuses one record from headerRecord: at each
// position getHeaderInfo sets the text, getCTFontStringFrameRect measures it, getHeaderPointCG
// places it and drawTextCTFont draws it. The pre-flight also uses headerRecord and getHeaderInfo,
// so a change to either alters what is checked as well as what is printed.
constexpr int16_t kUnrotatedPdfStamp = 7;
constexpr int16_t kLastPresetWatermark = 30;

enum HeaderItem : int16_t {
    kNoItem = 1,
    kUserName = 2,
    kHostName = 3,
    kDate = 4,
    kDateAndTime = 5,
    kCopyNumber = 6,
};

constexpr const char* kHeaderFont = "LucidaGrande";
constexpr uint32_t kHeaderFontID = 1024;
constexpr int kHeaderPoints = 9;
constexpr int16_t kPositions = 6;

// Month and day with a leading 0 from 1 to 9, hour, minute and second from
// 0 to 9.
void appendNumber(std::string& out, int value, int lowestPadded)
{
    char digits[16];
    // With lowestPadded 1 a 7 becomes "07" and a 0 stays "0"; with lowestPadded 0 a 0 becomes
    // "00". A 12 is written as it is.
    const bool pad = value >= lowestPadded && value <= 9;
    std::snprintf(digits, sizeof digits, pad ? "0%d" : "%d", value);
    out += digits;
}

bool header(int16_t pos)
{
    return pos <= 2;
}

// Where a text of the given width starts along an edge from left, width
// long: at its left end, in its middle or at its right end.
float alongEdge(int16_t pos, double left, double width, double textWidth)
{
    // Positions 0 and 3 are left, 1 and 4 centred, 2 and 5 right. On an edge from 20, 500 long, a
    // text 100 wide starts at 20, 220 or 420.
    switch (pos % 3) {
    case 0:
        return static_cast<float>(left);
    case 1:
        return static_cast<float>(left + (width - textWidth) / 2);
    default:
        return static_cast<float>(left + width - textWidth);
    }
}

}  // namespace

void Security::drawWaterMark(Context& ctx, const Rect& pageRect, const Rect& markRect)
{
    const filter::job::GlobalVPParams& g = params_;
    _Info info{};
    setInfo(&info, pageRect, markRect);
    // Type 7 goes to drawStampMark whatever its number; other types go there from number 31 on.
    // This is why resolveStamp refuses the other picture types and text stamps with a number up to
    // 30.
    if (static_cast<int16_t>(g.getPDEstampType()) != kUnrotatedPdfStamp &&
        static_cast<int16_t>(g.getPDEstampMarkNo()) <= kLastPresetWatermark) {
        coloredPatternPainting(&info, ctx, pageRect);
    } else {
        drawStampMark(&info, ctx);
    }
}

void Security::getHeaderInfo(_UserStampInfo* info, int16_t item)
{
    filter::job::GlobalVPParams& g = params_;
    std::string text;
    switch (item) {
    case kUserName:
    case kHostName: {
        char name[256] = {};
        item == kUserName ? g.getuserName(name) : g.gethostName(name);
        text = name;
        break;
    }
    case kDate:
    case kDateAndTime: {
        const LocalDateTime& t = headerDateTime;
        text = std::to_string(t.year) + "/";
        appendNumber(text, t.month, 1);
        text += "/";
        appendNumber(text, t.day, 1);
        if (item == kDateAndTime) {
            text += " ";
            appendNumber(text, t.hour, 0);
            text += ":";
            appendNumber(text, t.minute, 0);
            text += ":";
            appendNumber(text, t.second, 0);
        }
        break;
    }
    case kCopyNumber:
        text = std::to_string(static_cast<int16_t>(g.getUnitCount()));
        break;
    default:
        // An unknown item leaves stampText as it was, so callers clear the field first.
        return;
    }
    // A length-prefixed text holds at most 255 bytes.
    text.resize(std::min<size_t>(text.size(), 255));
    filter::params::copyField(info->stampText, text.c_str());
}

_UserStampInfo Security::headerRecord() const
{
    const filter::job::GlobalVPParams& g = params_;
    _UserStampInfo record{};
    filter::params::copyField(record.fontName, kHeaderFont);
    record.fontID = kHeaderFontID;
    // Nine points in whole dots, rounded down: 75 at 600 dots per inch, 37 at 300.
    record.fontSize = static_cast<float>(truncSaturated(g.getResolution() * kHeaderPoints / 72.0));
    record.encoding = static_cast<uint32_t>(g.getSystemEncoding());
    // Room for one header line across the paper.
    record.measureRect = Rect::make(0, 0, markBitmapLimit(), record.fontSize);
    return record;
}

void Security::drawHeader(Context& ctx, const Rect& headerRect)
{
    const filter::job::GlobalVPParams& g = params_;
    if (g.isPDEprintHeader() == 0) {
        return;
    }
    // The order is the position number that header() and alongEdge() decode: header left, centre,
    // right, then the footer's three.
    const int16_t items[kPositions] = {
        static_cast<int16_t>(g.getPDEheaderLeft()),   static_cast<int16_t>(g.getPDEheaderCenter()),
        static_cast<int16_t>(g.getPDEheaderRight()),  static_cast<int16_t>(g.getPDEfooterLeft()),
        static_cast<int16_t>(g.getPDEfooterCenter()), static_cast<int16_t>(g.getPDEfooterRight()),
    };
    _UserStampInfo record = headerRecord();
    for (int16_t pos = 0; pos < kPositions; ++pos) {
        if (items[pos] == kNoItem) {
            continue;
        }
        // The record is shared by the positions. Without this, an item getHeaderInfo does not know
        // would print the text of the position before it.
        std::memset(record.stampText, 0, sizeof record.stampText);
        getHeaderInfo(&record, items[pos]);
        Rect frame;
        if (getCTFontStringFrameRect(&record, &frame, 1.0f) != 0) {
            continue;
        }
        float x = 0;
        float y = 0;
        getHeaderPointCG(&ctx, &headerRect, &frame, pos, &x, &y);
        drawTextCTFont(ctx, &record, static_cast<float>(truncSaturated(x)), static_cast<float>(truncSaturated(y)), 0);
    }
}

void Security::getHeaderPointCG(Context*, const Rect* area, const Rect* frame, int16_t pos, float* x, float* y)
{
    // Outside 0 to 5 the outputs keep the caller's values. Here y grows upwards: in an area 700
    // high from 0, a frame 12 high with origin 3 puts a header at 691 and a footer at 3.
    if (pos < 0 || pos >= kPositions) {
        return;
    }
    *x = alongEdge(pos, area->origin.x, area->size.width, frame->size.width);
    *y = header(pos) ? static_cast<float>(area->origin.y + area->size.height - frame->size.height + frame->origin.y)
                     : static_cast<float>(area->origin.y + frame->origin.y);
}

void Security::getHeaderPoint(const Rect* box, const Rect* frame, int16_t pos, float* x, float* y)
{
    if (pos < 0 || pos >= kPositions) {
        return;
    }
    const double left = box->origin.x;
    const double top = box->origin.y;
    // This box carries its right and bottom edges in the size fields, and y grows downwards. With
    // left 10, right 510 and bottom 720, a text of 100 x 12 at position 5 starts at 410, 708.
    const double right = box->size.width;
    const double bottom = box->size.height;
    *x = alongEdge(pos, left, right - left, frame->size.width);
    *y = header(pos) ? static_cast<float>(top) : static_cast<float>(bottom - frame->size.height);
}

}  // namespace filter::security
