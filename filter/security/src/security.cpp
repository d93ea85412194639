// Security: construction and clean-up, the mark records filled from the
// job, colour and density.

#include "filter/security/security.h"

#include <cstring>

#include "common/framework_bundles.h"
#include "common/stamp_colours.h"
#include "filter/job/global_vp_params.h"
#include "filter/params/bounded.h"
#include "platform/core/encoding.h"
#include "platform/core/errors.h"
#include "platform/gfx/context.h"

namespace filter::security {
namespace {

using platform::gfx::Rect;

// The mark number for which createStampInfo prints the user's name; other numbers print the
// host's.
constexpr int16_t kUserNameStamp = 23;
constexpr int16_t kPresetStampDensity = 4;
constexpr int16_t kPresetStampColour = 6;
constexpr float kPresetStampSize = 64;
constexpr uint32_t kPresetTextStamp = 2;
constexpr int16_t kUserTextStamp = 3;
constexpr int16_t kPresetWatermark = 1;
constexpr int16_t kUnrotatedPdfStamp = 7;
constexpr uint32_t kTextMarkType = 7;
constexpr int kPrintModeLibrary = 2;
constexpr int kPrintModeBitmap = 4;
constexpr int kMonoThreshold = 1;
constexpr int kDensitySteps = 6;
// ORed onto the mark number in setInfo: mark 5 becomes 0x4005 here and 0xC005 overseas.
constexpr uint16_t kDomesticMark = 0x4000;
constexpr uint16_t kOverseasMark = 0xC000;
// Sizes the number and text arrays in setTilingSecurityInfo and caps its walk over the string
// list.
constexpr size_t kSecurityStrings = 3;

// Style bits of the job's stamp text.
constexpr uint16_t kBold = 0x1;
constexpr uint16_t kItalic = 0x2;
constexpr uint16_t kUnderline = 0x4;
constexpr uint16_t kFrame = 0x80;
constexpr uint16_t kCircle = 0x100;

using WaterMarkPathFunction = void(int32_t markCode, char* url);

}  // namespace

// Goes through the same delTintBlockData as releaseTrustPattern, so a record is given up in one
// way whichever path releases it.
void TrustPatternRelease::operator()(TintBlockDataImage* record) const
{
    delTintBlockData(record);
}

// The date and time are taken once, here, so a long job keeps the moment of construction. The
// stamp file is backed up under the condition the destructor tests again.
Security::Security(filter::job::GlobalVPParams& params) : params_(params)
{
    getHeaderInfoInit();
    if (stampBackupApplies()) {
        backUpStampFile();
    }
}

// stampBackupApplies is asked afresh, so the settings it depends on must not change during the
// object's life, or the backup and this release no longer pair up.
Security::~Security()
{
    trustPattern_.reset();
    if (stampBackupApplies()) {
        releaseStampmarkImage();
    }
}

// A point is 1/72 inch, so 36 points at a resolution of 600 make 300 dots.
float Security::toDots(double points) const
{
    return static_cast<float>(points) * static_cast<float>(params_.getResolution()) / 72.0f;
}

void Security::getHeaderInfoInit()
{
    getLocalDateTime(&headerDateTime);
}

// The bytes must really be a TintBlockDataImage, as the cast checks nothing. Null is accepted and
// reported as 0.
int Security::releaseTrustPattern(unsigned char* pattern)
{
    if (pattern == nullptr) {
        return 0;
    }
    return delTintBlockData(reinterpret_cast<TintBlockDataImage*>(pattern));
}

// Fills the record from the job and, for the preset watermark, asks a framework for its path. Only
// a failed load returns an error, by which time the other fields are set. A missing bundle or
// function returns 0 with waterMarkURL untouched, so the caller should clear that field
// beforehand.
int Security::setInfo(_Info* info, const Rect& pageRect, const Rect& markRect)
{
    filter::job::GlobalVPParams& g = params_;
    info->pageRect = pageRect;
    info->markRect = markRect;
    info->color = static_cast<uint16_t>(g.getPDEstampColor());
    info->density = static_cast<uint16_t>(g.getPDEstampDensity());
    const int16_t type = static_cast<int16_t>(g.getPDEstampType());
    // The cast to a signed 16-bit value lets an angle be negative. The unrotated type ignores the
    // job's angle altogether.
    info->angle =
        type == kUnrotatedPdfStamp ? 0.0f : static_cast<float>(static_cast<int16_t>(g.getPDEstampRotateAngle()));
    info->isPDFPattern = 1;
    info->printMode = static_cast<uint16_t>(g.getCurrentPrintMode());
    if (type != kPresetWatermark) {
        return 0;
    }
    FrameworkBundle* bundle = nullptr;
    if (const int32_t result = LoadFrameworkBundle("Sedlow.framework", &bundle); result != platform::core::kNoErr) {
        return result;
    }
    if (bundle == nullptr) {
        return 0;
    }
    WaterMarkPathFunction* path = nullptr;
    if (bundle->bundle.function("getWaterMarkPathFromOSLanguages", &path) != platform::core::kNoErr ||
        path == nullptr) {
        UnloadFrameworkBundle(bundle);
        return 0;
    }
    // The flag bits sit above the mark number, so the function receives both in one code.
    const int32_t code =
        static_cast<int16_t>(g.getPDEstampMarkNo()) | (g.isDependOverseas() == 1 ? kOverseasMark : kDomesticMark);
    path(code, info->waterMarkURL);
    // Ends the string at the array's last byte, so later readers stop inside the field.
    info->waterMarkURL[sizeof info->waterMarkURL - 1] = '\0';
    UnloadFrameworkBundle(bundle);
    return 0;
}

// Copies the job's own stamp settings. The mark file name serves as both text and file URL, while
// stampName is cleared. The local buffers start zeroed, so a getter that writes nothing leaves an
// empty string.
void Security::setUserStampInfo(_UserStampInfo* info)
{
    filter::job::GlobalVPParams& g = params_;
    char name[256] = {};
    g.getPDEstampMarkFileName(name);
    char font[256] = {};
    g.getPDEstampMarkFontName(font);
    const auto style = static_cast<uint16_t>(g.getPDEstampMarkStyle());
    const TabrixDoubleRect rect = g.getPDEstampMarkRect();

    info->markNo = static_cast<uint16_t>(g.getPDEstampMarkNo());
    std::memset(info->stampName, 0, sizeof info->stampName);
    filter::params::copyField(info->stampText, name);
    filter::params::copyField(info->stampFileURL, name);
    info->angle = static_cast<int16_t>(g.getPDEstampRotateAngle());
    info->density = static_cast<int16_t>(g.getPDEstampDensity());
    info->color = static_cast<int16_t>(g.getPDEstampColor());
    info->stampType = static_cast<uint32_t>(g.getPDEstampType());
    info->markRect = Rect::make(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    // The text starts out filling the whole mark rectangle.
    info->textRect = info->markRect;
    filter::params::copyField(info->fontName, font);
    info->fontSize = static_cast<float>(g.getPDEstampMarkFontSize());
    info->isBold = (style & kBold) != 0;
    info->isItalic = (style & kItalic) != 0;
    info->isUnder = (style & kUnderline) != 0;
    info->isFrame = (style & kFrame) != 0;
    info->isCircle = (style & kCircle) != 0;
    info->fontID = g.getPDEstampMarkFontID();
    // Only the user text type is marked as UTF-8; for the others the bytes are taken in the system
    // encoding.
    info->encoding =
        g.getPDEstampType() == kUserTextStamp ? platform::core::kEncodingUTF8 : platform::core::kSystemEncoding;
}

// Builds a stamp with fixed density, colour, size and no styles; only its text and font come from
// the job. stampFileURL and encoding are not assigned here, so the caller must not rely on them
// unless it set them.
int Security::createStampInfo(_UserStampInfo* info, int32_t markNo, const Rect& pageRect)
{
    filter::job::GlobalVPParams& g = params_;
    info->markNo = static_cast<uint16_t>(markNo);
    info->density = kPresetStampDensity;
    info->angle = 0;
    info->color = kPresetStampColour;
    char name[256] = {};
    if (markNo == kUserNameStamp) {
        g.getuserName(name);
    } else {
        g.gethostName(name);
    }
    filter::params::copyField(info->stampName, name);
    filter::params::copyField(info->stampText, name);
    info->stampType = kPresetTextStamp;
    info->fontID = g.getPDEstampMarkFontID();
    char font[256] = {};
    g.getPDEstampMarkFontName(font);
    filter::params::copyField(info->fontName, font);
    info->fontSize = kPresetStampSize;
    info->isBold = info->isItalic = info->isUnder = info->isFrame = info->isCircle = 0;
    // Comes last so that the record is passed with its text, font and size already filled in. Its
    // result becomes this method's.
    return setDefaultStampRect(pageRect, info);
}

// Fills the record for a tiled text mark, turning the job's point measures into dots. The caller
// supplies the stringList nodes already linked: they are filled in place and none is allocated.
void Security::setTilingSecurityInfo(_TilingSecurityInfo* rec, uint8_t)
{
    filter::job::GlobalVPParams& g = params_;
    rec->securityType = kTextMarkType;
    rec->markImageRect = {};
    rec->colorNo = static_cast<uint16_t>(g.getPDEstampColor());
    rec->alpha = g.getPDESecuInfStampAlpha();
    const filter::params::SecuFloatPoint move = g.getPDESecuInfStampMovePoint();
    rec->movePoint = {toDots(move.x), toDots(move.y)};
    rec->isChangeString = static_cast<uint8_t>(g.isPDEstampOrderChange());
    rec->strBlank = toDots(static_cast<int16_t>(g.getPDEstampMarkBetweenLine()));
    const auto position = static_cast<int16_t>(g.getPDEstampMarkPosition());
    rec->tilingType = static_cast<uint16_t>(position);
    const filter::params::SecuFloatRect paper = g.getPDESecuInfpreviewPaperRect();
    rec->previewPaperRect = Rect::make(toDots(paper.x), toDots(paper.y), toDots(paper.width), toDots(paper.height));
    rec->trustMarkTileRect = rec->previewPaperRect;

    _SecurityFontInfo& font = rec->fontInfo;
    font.systemEncoding = static_cast<uint32_t>(g.getPDESecuInfStampSystemEncoding());
    char name[256] = {};
    g.getPDEstampMarkFontName(name);
    filter::params::copyField(font.fontName, name);
    const auto angle = static_cast<int16_t>(g.getPDEstampRotateAngle());
    const auto size = static_cast<double>(g.getPDEstampMarkFontSize());
    // Position 0 keeps the font size in points and reverses the angle, while the others take the
    // size in dots and the angle as it is. Code that reads fontSize must therefore know
    // tilingType.
    if (position != 0) {
        font.fontSize = toDots(size);
        rec->angle = angle;
    } else {
        font.fontSize = static_cast<float>(size);
        // An angle of 30 becomes 330, and -30 becomes 390 and then 30. An angle of 0 stays at 360,
        // because only values above 360 are reduced.
        float turned = 360.0f - angle;
        if (turned > 360.0f) {
            turned -= 360.0f;
        }
        rec->angle = turned;
    }
    const auto style = static_cast<uint16_t>(g.getPDEstampMarkStyle());
    font.isBold = (style & kBold) != 0;
    font.isItalic = (style & kItalic) != 0;
    font.isUnderLine = (style & kUnderline) != 0;
    font.isSquare = (style & kFrame) != 0;
    font.isCircle = (style & kCircle) != 0;

    rec->stringCount = static_cast<uint16_t>(g.getPDESecuInfStampStringCount());
    const int numbers[kSecurityStrings] = {g.getPDESecuInfStampMarkNo1(), g.getPDESecuInfStampMarkNo2(),
                                           g.getPDESecuInfStampMarkNo3()};
    const char* texts[kSecurityStrings] = {g.getPDESecuInfStampMarkName1Ptr(), g.getPDESecuInfStampMarkName2Ptr(),
                                           g.getPDESecuInfStampMarkName3Ptr()};
    _SecurityStringInfo* node = rec->stringList;
    // Stops at whichever comes first: three strings, the job's count or the end of the list. A
    // null stringList is simply skipped.
    for (size_t i = 0; i < kSecurityStrings && i < rec->stringCount && node != nullptr; ++i) {
        node->textNo = static_cast<uint16_t>(numbers[i]);
        filter::params::copyField(node->drawString, texts[i]);
        // The third node closes the list, cutting off anything linked behind it. With fewer
        // strings the existing links stay as they were.
        if (i == kSecurityStrings - 1) {
            node->next = nullptr;
        }
        node = node->next;
    }
}

// Gives the stamp colour with density as alpha: 3 of the default 6 makes 0.5, 3 of a maximum of 10
// makes 0.3.
void Security::colorSelect(StampColour* colour)
{
    filter::job::GlobalVPParams& g = params_;
    const kernova::marks::MarkRgb c = kernova::marks::stampColour(static_cast<int16_t>(g.getPDEstampColor()));
    const auto d = static_cast<float>(static_cast<int16_t>(g.getPDEstampDensity()));
    const int m = g.getDependStampMarkDensityMax();
    float alpha = 0;
    // Zero means no maximum was given; testing it also keeps the division from being by zero.
    if (m != 0 && m != kDensitySteps) {
        alpha = static_cast<float>(static_cast<double>(d) / m);
    } else {
        alpha = d / static_cast<float>(kDensitySteps);
    }
    // The density counts only in bitmap mode without the mono threshold. Otherwise the alpha
    // worked out above is replaced by full opacity.
    if (g.getCurrentPrintMode() != kPrintModeBitmap || g.getPDEprintModeMono() == kMonoThreshold) {
        alpha = 1;
    }
    *colour = {c.red, c.green, c.blue, alpha};
}

// Each channel is switched fully on or off, not scaled: a component of 0.5 becomes 65535 just as
// 1.0 does.
void Security::convertRGBColor(int16_t colour, RGBColor* rgb) const
{
    const kernova::marks::MarkRgb c = kernova::marks::stampColour(colour);
    const auto full = [](float v) { return static_cast<uint16_t>(v != 0 ? 65535 : 0); };
    *rgb = {full(c.red), full(c.green), full(c.blue)};
}

// Gives the density as a byte-scale strength in library mode. Other modes return 0, which callers
// must not confuse with a density of 0.
int Security::getstampDensity() const
{
    const filter::job::GlobalVPParams& g = params_;
    if (g.getCurrentPrintMode() != kPrintModeLibrary) {
        return 0;
    }
    const int d = static_cast<int16_t>(g.getPDEstampDensity());
    const int m = g.getDependStampMarkDensityMax();
    if (m != 0 && m != kDensitySteps) {
        // The step is divided first, in whole numbers: a maximum of 10 gives steps of 25, so
        // density 4 returns 100.
        return (255 / m) * d;
    }
    // On the default scale the two ends are fixed by hand: 1 gives 25 rather than 42, and 6 gives
    // 255, where 42 * 6 would stop at 252. Between them, 3 gives 126.
    if (d == 1) {
        return 25;
    }
    if (d == kDensitySteps) {
        return 255;
    }
    return 42 * d;
}

}  // namespace filter::security
