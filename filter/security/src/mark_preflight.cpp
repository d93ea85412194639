// The mark pre-flight: every mark the job asks for is settled before the
// job's first byte. A chosen mark that the model, the job's files or the
// device cannot make ends the job with one "ERROR:" line naming the option;
// no page is ever printed without a mark that was asked for.

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "common/mark_helpers.h"
#include "common/mem_alloc.h"
#include "common/pdf_picture.h"
#include "common/text_units.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/raster_coders.h"
#include "filter/security/security.h"
#include "filter/security/trust_roads.h"
#include "mark_drawing.h"
#include "mark_files.h"
#include "platform/cf/url.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"
#include "platform/pdf/document.h"

#include "tint_block_preflight.h"

namespace filter::security {
namespace {

using platform::gfx::Rect;

// Settles the job's marks before printing: preflight clears the trust mark state, then checks the
// stamp, the headers and the trust mark, and stops at the first refusal. A check reads the options
// from params_, builds the record the drawing would use, measures or opens what it names, and
// compares the result with what MarkRoads says the print mode can draw. Refusals are reported
// where they are found and travel up as a plain false, so a caller must not report them again.
// What the trust mark check settles stays in trustPattern_, trustForm_ and trustRoad_ for the
// printing that follows.
constexpr const char* kStampSwitch = "KlxpageStampMarkSwitch";
constexpr const char* kStampType = "KlxpageStampType";
constexpr const char* kStampNumber = "KlxpageStampMarkNo";
constexpr const char* kStampFile = "KlxpageStampMarkFile";
constexpr const char* kStampText = "KlxpageStampTextString";
constexpr const char* kStampFont = "KlxpageStampTextFontName";
constexpr const char* kStampWidth = "KlxpageStampSizeWidth";
constexpr const char* kStampHeight = "KlxpageStampSizeHeight";
constexpr const char* kStampOriginX = "KlxpageStampOriginX";
constexpr const char* kStampOriginY = "KlxpageStampOriginY";
constexpr const char* kStampAngle = "KlxpageStampRotateAngle";
constexpr const char* kStampFontSize = "KlxpageStampTextFontSize";
constexpr const char* kStampPosition = "KlxpageStampPosition";
constexpr const char* kStringCount = "KlxpageStampStringCount";
constexpr const char* kFirstString = "KlxpageStampDrawString1";
constexpr const char* kTextRectWidth = "KlxpageStampUserTextRectW";
constexpr const char* kHeaderSwitch = "KlxpagePrintHeader";
constexpr const char* kHeaderItems[] = {"KlxpageHeaderLeft", "KlxpageHeaderCenter", "KlxpageHeaderRight",
                                        "KlxpageFooterLeft", "KlxpageFooterCenter", "KlxpageFooterRight"};
constexpr const char* kTrustSwitch = "KlxpageTrustMarkSwitch";
constexpr const char* kTrustLanguage = "KlxpageTrustMarkLocalizeName";
constexpr const char* kTrustAlignment = "KlxpageTrustMarkAlignment";
constexpr int32_t kCodedForm = 5;

// Stamps and headers need at least one of the low eight bits of the support mode, while the trust
// mark accepts any bit that is set.
constexpr int32_t kMarksOnPages = 0xFF;
// With this bit the trust mark is made for the job by makeJobTintBlock; without it the pattern
// comes from the printer's table.
constexpr int32_t kTintBlockMode = 0x10;
// Palette and rows can start at this offset at the earliest; codedCopy writes the record's header
// in front of it.
constexpr uint32_t kRecordHeaderBytes = 32;
constexpr uint32_t kTwoColourPalette = 8;
constexpr size_t kSecurityStrings = 3;
constexpr int kLastPresetWatermark = 30;
constexpr int kFirstHeaderItem = 1;
constexpr int kNoHeaderItem = 1;
constexpr int kLastHeaderItem = 6;
// Decides nothing but the wording of a refusal: preset text 23 is reported as the user name, other
// numbers as the host name.
constexpr int kUserNameStamp = 23;
constexpr int16_t kPrintModeBitmap = 4;
constexpr int16_t kLandscapePages = 2;

// The values matter beyond their names: resolveStamp compares them as ranges (4 to 8 are stamps of
// their own) and uses each as a bit number in roads.stampTypes.
enum StampType : int {
    kPresetWatermark = 1,
    kPresetText = 2,
    kUserText = 3,
    kPdfPicture = 4,
    kPngPicture = 5,
    kJpegPicture = 6,
    kPdfStamp = 7,
    kTextStamp = 8,
};

bool refuse(const char* mark, const char* option, const std::string& why)
{
    std::fprintf(stderr, "ERROR: The %s (%s) cannot be printed: %s; the job is not printed without it\n", mark, option,
                 why.c_str());
    // The false result lets a check report and fail in one return statement.
    return false;
}

bool refuseStamp(const char* option, const std::string& why)
{
    return refuse("stamp mark", option, why);
}

bool refuseTrust(const char* option, const std::string& why)
{
    return refuse("trust mark", option, why);
}

bool pdfWithPages(const std::string& path)
{
    const platform::pdf::Document document = platform::pdf::Document::open(path);
    return document.ok() && !document.pages().empty();
}

// Why a stamp file cannot be drawn as its type: nullopt when it can. A PDF's
// first page must have the box the drawing fits to the mark (the media box
// of a PDF picture on the bitmap path, else the art box) of some size.
std::optional<std::string> unreadablePicture(int type, const std::string& path, bool bitmapPath)
{
    // The pictures are decoded just to see that they can be; the result is dropped. Both PDF types
    // take the default branch.
    switch (type) {
    case kPngPicture:
        if (platform::gfx::Image::fromPNGFile(path, false) == nullptr) {
            return "its file is not a PNG picture";
        }
        return std::nullopt;
    case kJpegPicture:
        if (platform::gfx::Image::fromJPEGFile(path, false) == nullptr) {
            return "its file is not a JPEG picture";
        }
        return std::nullopt;
    default:
        if (!pdfWithPages(path)) {
            return "its file is not a PDF document with a page";
        }
        const auto box =
            bitmapPath && type == kPdfPicture ? kernova::marks::PageBoxKind::Media : kernova::marks::PageBoxKind::Art;
        if (!kernova::marks::openPdfPicture(path, box)) {
            return "the box of its first page is empty";
        }
        return std::nullopt;
    }
}

// What a header item shows, for the "ERROR:" line.
std::string headerItemText(int item)
{
    switch (item) {
    case 2:
        return "the user name";
    case 3:
        return "the host name";
    case 6:
        return "the copy number";
    default:
        return "the date";
    }
}

// The option behind a rule of the common library's record check.
const char* checkedOption(int code)
{
    // A code without a case of its own is put down to the position option, since a position other
    // than 0 is what leads to this check.
    switch (code) {
    case -10:
        return kStampAngle;
    case -13:
        return kFirstString;
    case -20:
        return kStampFont;
    case -21:
        return kStampFontSize;
    default:
        return kStampPosition;
    }
}

const char* tableFailure(int result)
{
    switch (result) {
    case kTintBlockDataOpenErr:
        return "the printer's pattern table cannot be read";
    case kTintBlockDataChecksumErr:
        return "the printer's pattern table is damaged";
    case kTintBlockDataNoEntryErr:
        return "the printer's pattern table has no pattern for this job's colour, resolution and string";
    case kTintBlockDataMemoryErr:
        return "there is no memory for the pattern";
    default:
        return "the printer's pattern table holds a damaged pattern";
    }
}

// The record with its rows coded in form 5 once for the whole job, in a
// block of the common library's (given back with delTintBlockData); null
// when it cannot be coded or had.
TrustPattern codedCopy(const TintBlockDataImage& record)
{
    // Rows of one-bit dots fill whole bytes, so 13 dots take 2. The sum is done in 64 bits because
    // a width near the 32-bit limit would wrap.
    const uint64_t rowBytes = (uint64_t{record.width} + 7) / 8;
    const std::vector<uint8_t> code = klxpage::codeRowsForm5(trustPatternData(record), rowBytes, record.height);
    // The palette is taken to reach up to the rows: offsets 32 and 40 mean 8 bytes. An offset of 0
    // means there is no palette.
    const uint32_t paletteBytes = record.paletteOffset != 0 ? record.dataOffset - record.paletteOffset : 0;
    const uint64_t size = uint64_t{kRecordHeaderBytes} + paletteBytes + code.size();
    // An empty code counts as a failure, and the size has to fit the 32-bit argument of MemAlloc.
    if (code.empty() || size > std::numeric_limits<uint32_t>::max()) {
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(MemAlloc(static_cast<uint32_t>(size), 1));
    if (block == nullptr) {
        return nullptr;
    }
    // Width, height and the other fields carry over; the length and the two offsets are set anew
    // for the packed block. With an 8-byte palette the rows start at 40, without one at 32.
    TintBlockDataImage header = record;
    header.dataLength = static_cast<uint32_t>(code.size());
    header.paletteOffset = paletteBytes != 0 ? kRecordHeaderBytes : 0;
    header.dataOffset = kRecordHeaderBytes + paletteBytes;
    std::memcpy(block, &header, sizeof header);
    if (paletteBytes != 0) {
        // Offsets count from the start of the record, so the palette is read relative to the
        // record's own address.
        std::memcpy(block + kRecordHeaderBytes, reinterpret_cast<const uint8_t*>(&record) + record.paletteOffset,
                    paletteBytes);
    }
    std::memcpy(block + header.dataOffset, code.data(), code.size());
    return TrustPattern(reinterpret_cast<TintBlockDataImage*>(block));
}

}  // namespace

bool marksAsked(const filter::job::GlobalVPParams& g)
{
    // A stamp needs both its switch and a type other than 0, the same condition under which
    // resolveStamp goes on past its first test.
    return (g.isPDEstampMark() != 0 && g.getPDEstampType() != 0) || g.isPDEprintHeader() != 0 ||
           g.isPDEtrustMark() != 0;
}

bool holdsBandLayer(const TintBlockDataImage& record)
{
    // Holding both sides to the signed 32-bit range also keeps the product of row bytes and height
    // well inside 64 bits.
    constexpr uint64_t kMost = std::numeric_limits<int32_t>::max();
    if (record.depth != 1 || record.width == 0 || record.height == 0 || record.width > kMost || record.height > kMost) {
        return false;
    }
    // A record of 100 x 50 dots needs 13 bytes a row and so 650 bytes of data. The palette has to
    // lie between header and rows, at 32 at the earliest, with the rows at 40 or later.
    const uint64_t rows = (uint64_t{record.width} + 7) / 8 * record.height;
    return rows <= record.dataLength && record.dataOffset >= kRecordHeaderBytes &&
           record.paletteOffset >= kRecordHeaderBytes &&
           uint64_t{record.paletteOffset} + kTwoColourPalette <= record.dataOffset;
}

bool Security::preflight(const MarkRoads& roads)
{
    // A pattern, form or road left from an earlier call must not be taken for this job's, so the
    // three are cleared even when no trust mark is asked for.
    trustPattern_.reset();
    trustRoad_ = TrustRoad::None;
    trustForm_ = 0;
    // The order decides which refusal is reported when several marks have problems, as the later
    // checks do not run after a false.
    return resolveStamp(roads) && resolveHeaders(roads) && resolveTrustMark(roads);
}

bool Security::resolveStamp(const MarkRoads& roads)
{
    filter::job::GlobalVPParams& g = params_;
    const int type = static_cast<int16_t>(g.getPDEstampType());
    if (g.isPDEstampMark() == 0 || type == 0) {
        return true;
    }
    // Asked before the type is looked at, so a printer without marks gives this reason even for a
    // stamp that has faults of its own.
    if ((g.getDependTrustMarkSupportMode() & kMarksOnPages) == 0) {
        return refuseStamp(kStampSwitch, "this printer does not print stamp marks");
    }
    const int number = static_cast<int16_t>(g.getPDEstampMarkNo());
    _UserStampInfo stamp{};
    switch (type) {
    case kPresetWatermark: {
        _Info info{};
        // The empty rectangles are enough here, since just the watermark's URL is used from the
        // record. A failed setInfo is treated like a URL that names no file.
        const std::optional<std::string> path =
            setInfo(&info, {}, {}) == 0 ? platform::cf::pathFromFileURL(info.waterMarkURL) : std::nullopt;
        if (number > kLastPresetWatermark || !path || !pdfWithPages(*path)) {
            return refuseStamp(kStampNumber, "preset watermark " + std::to_string(number) + " is not installed");
        }
        break;
    }
    case kPresetText: {
        int width = 0;
        int height = 0;
        g.getPageSize(&width, &height);
        // The result is kept and judged after the text. A missing name is then reported as such
        // and not as a font that does not fit.
        const int fitted = createStampInfo(&stamp, number, Rect::make(0, 0, width, height));
        // The stamp's text is the user's or the host's name.
        if (const auto why = unsetText(stamp, number == kUserNameStamp ? "the user name" : "the host name")) {
            return refuseStamp(kStampNumber, *why);
        }
        if (fitted != 0) {
            return refuseStamp(kStampFont, "no size of its font fits the stamp to the page");
        }
        break;
    }
    case kUserText: {
        setUserStampInfo(&stamp);
        const std::string_view text = kernova::marks::fieldText(stamp.stampText, sizeof stamp.stampText);
        if (text.empty() || !kernova::marks::toUTF16(text, stamp.encoding)) {
            return refuseStamp(kStampText, "the stamp text is empty or not UTF-8 text");
        }
        Rect frame;
        // unsetText's own reason is dropped: the text was just found to be filled and convertible,
        // so what remains is the font, and the message names it. The frame measured here is used
        // for the place check below.
        if (unsetText(stamp, "the stamp text") || getCTFontStringFrameRect(&stamp, &frame, 1.0f) != 0) {
            return refuseStamp(kStampFont,
                               std::string("the text cannot be set in the font \"") + stamp.fontName + "\"");
        }
        // Drawn from the stamp's origin, as large as its text.
        if (!checkStampRect(
                Rect::make(stamp.markRect.origin.x, stamp.markRect.origin.y, frame.size.width, frame.size.height),
                std::nullopt)) {
            return false;
        }
        break;
    }
    case kPdfPicture:
    case kPngPicture:
    case kJpegPicture:
    case kPdfStamp: {
        setUserStampInfo(&stamp);
        // The file stays open through the checks below, so its size and its content are taken from
        // the same file even if the path is given to another one meanwhile.
        const std::optional<OpenMarkFile> file = openStampFile(stamp.stampFileURL);
        if (!file) {
            return refuseStamp(kStampFile, "its file is not a file in a stamp-mark folder");
        }
        struct stat info {};
        // The limit itself still passes: 64 MiB is 67108864 bytes, and one byte more is refused.
        // The test comes before any decoding so that a huge file is not read first.
        if (::fstat(file->file.get(), &info) != 0 || static_cast<uint64_t>(info.st_size) > kMostStampFileBytes) {
            return refuseStamp(kStampFile,
                               "its file is larger than " + std::to_string(kMostStampFileBytes >> 20) + " MiB");
        }
        if (const auto why = unreadablePicture(type, openedPath(*file), g.getCurrentPrintMode() == kPrintModeBitmap)) {
            return refuseStamp(kStampFile, *why);
        }
        break;
    }
    case kTextStamp:
        if (!resolveTextStamp()) {
            return false;
        }
        break;
    default:
        return refuseStamp(kStampType, "stamp type " + std::to_string(type) + " is unknown");
    }
    // The mark numbers up to 30 name preset watermarks: a stamp of its own
    // with such a number would be taken for one and never drawn.
    if (type != kPdfStamp && type >= kPdfPicture && number <= kLastPresetWatermark) {
        return refuseStamp(kStampNumber, "stamp number " + std::to_string(number) +
                                             " is a preset watermark's, not one of a stamp of its own (above " +
                                             std::to_string(kLastPresetWatermark) + ")");
    }
    // The other two types have their place settled above: createStampInfo fits preset text to the
    // page, and user text was checked with its measured size.
    if (type == kPresetWatermark || (type >= kPdfPicture && type <= kTextStamp)) {
        // Pictures are drawn through bitmaps of their size; text stamps are
        // laid in strips, tiles over any area.
        const TabrixDoubleRect rect = g.getPDEstampMarkRect();
        // An infinite limit lets any finite size through, while the tests for NaN, infinity and
        // less than one dot still apply to a text stamp.
        const double most = type == kTextStamp ? std::numeric_limits<double>::infinity() : markBitmapLimit();
        if (!checkStampRect(Rect::make(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height), most)) {
            return false;
        }
    }
    // The type is a bit number, so type 7 needs bit 0x80. This comes last so that a fault in the
    // mark itself is named before the print mode is.
    if (type >= 16 || (roads.stampTypes & (1u << type)) == 0) {
        return refuseStamp(kStampSwitch, "this print mode cannot draw it in this build");
    }
    return true;
}

bool Security::resolveTextStamp()
{
    filter::job::GlobalVPParams& g = params_;
    const int count = g.getPDESecuInfStampStringCount();
    const char* texts[kSecurityStrings] = {g.getPDESecuInfStampMarkName1Ptr(), g.getPDESecuInfStampMarkName2Ptr(),
                                           g.getPDESecuInfStampMarkName3Ptr()};
    // One to three strings can be held, as TextStampRecord has three nodes. The strings within the
    // count must be filled: with a count of 2 the third may be missing, but not the first or
    // second.
    bool empty = count == 0 || count > static_cast<int>(kSecurityStrings);
    for (int i = 0; i < count && !empty; ++i) {
        empty = texts[i] == nullptr || texts[i][0] == '\0';
    }
    if (empty) {
        return refuseStamp(kStringCount, "the text stamp has no strings");
    }
    // The record points into its own three nodes, so it has to stay alive and in place while rec
    // is used.
    TextStampRecord stamp;
    _TilingSecurityInfo& rec = stamp.rec;
    setTilingSecurityInfo(&rec, 0);
    // Position 0 means one text fitted to a rectangle; other positions mean tiles, which have a
    // check of their own.
    if (static_cast<int16_t>(g.getPDEstampMarkPosition()) != 0) {
        // Tiles: the common library's drawer takes the record only when
        // it passes its check.
        securityTipe = 1;
        if (const int code = checkParam(&rec); code != 0) {
            return refuseStamp(checkedOption(code),
                               "its tiles cannot be laid out (the record check gives " + std::to_string(code) + ")");
        }
        return true;
    }
    // One text fitted to the stamp-text rectangle's width, as the page pass
    // sets it.
    const std::optional<std::u16string> text =
        kernova::marks::toUTF16(kernova::marks::fieldText(stamp.nodes[0].drawString, sizeof stamp.nodes[0].drawString),
                                rec.fontInfo.systemEncoding);
    if (!text || text->empty()) {
        return refuseStamp(kFirstString, "its first string is empty or not text of its encoding");
    }
    // The rectangle is given in points and the fitting works in dots: 144 points at 600 dots per
    // inch are 1200.
    const double width = g.getPDESecuInfStampTextRect().width * g.getResolution() / 72.0;
    // The negated form refuses NaN as well as 0 and negative widths.
    if (!(width > 0)) {
        return refuseStamp(kTextRectWidth, "its text rectangle has no width");
    }
    DrawFontInfo info{};
    const std::string font = textStampFont(
        *text, kernova::marks::fieldText(rec.fontInfo.fontName, sizeof rec.fontInfo.fontName), rec.fontInfo.fontSize);
    // string::copy writes no closing zero. The zeroed record and the one byte left free provide
    // it, also for a name that had to be cut.
    font.copy(info.fontName, sizeof info.fontName - 1);
    // Fitting is tried from the smallest size allowed, so a failure means that no permitted size
    // would fit.
    info.fontSize_float = kSmallestFittedSize;
    info.isUnder_BOOL = rec.fontInfo.isUnderLine != 0 ? 1 : 0;
    // The recording stands in for a page: fitting needs a context, but nothing of it is to reach
    // the job.
    const auto scratch = platform::gfx::Context::createRecording();
    if (!fitStampTextSize(*scratch, *text, info, width, nullptr, nullptr)) {
        return refuseStamp(kTextRectWidth, "even at " + std::to_string(static_cast<int>(kSmallestFittedSize)) +
                                               " point its first string is wider than its text rectangle");
    }
    return true;
}

bool Security::resolveHeaders(const MarkRoads& roads)
{
    const filter::job::GlobalVPParams& g = params_;
    if (g.isPDEprintHeader() == 0) {
        return true;
    }
    if ((g.getDependTrustMarkSupportMode() & kMarksOnPages) == 0) {
        return refuse("header and footer", kHeaderSwitch, "this printer does not print headers and footers");
    }
    const int items[] = {g.getPDEheaderLeft(), g.getPDEheaderCenter(), g.getPDEheaderRight(),
                         g.getPDEfooterLeft(), g.getPDEfooterCenter(), g.getPDEfooterRight()};
    for (size_t i = 0; i < std::size(items); ++i) {
        // The full int is tested here, before drawHeader and getHeaderInfo take the item as 16
        // bits. Within 1 to 6 that narrowing changes nothing.
        if (items[i] < kFirstHeaderItem || items[i] > kLastHeaderItem) {
            return refuse("header and footer", kHeaderItems[i],
                          std::to_string(items[i]) + " is not an item (1 none, 2 user, 3 host, 4 date, " +
                              "5 date and time, 6 copy number)");
        }
    }
    // Reported after the items, so a wrong item number is named first even where headers cannot be
    // drawn.
    if (!roads.headers) {
        return refuse("header and footer", kHeaderSwitch, "this print mode cannot draw them in this build");
    }
    // Each text as the bitmap path and the page pass set it.
    _UserStampInfo record = headerRecord();
    for (size_t i = 0; i < std::size(items); ++i) {
        if (items[i] == kNoHeaderItem) {
            continue;
        }
        // Cleared for each item as in drawHeader, so that a text left from the item before cannot
        // pass the check in place of an empty one.
        std::memset(record.stampText, 0, sizeof record.stampText);
        getHeaderInfo(&record, static_cast<int16_t>(items[i]));
        if (const auto why = unsetText(record, headerItemText(items[i]))) {
            return refuse("header and footer", kHeaderItems[i], *why);
        }
    }
    return true;
}

// Gives the reason a record's text cannot be set, or nullopt when it can. The tests run from the
// plainest cause to the last: no text, wrong encoding, then no glyphs or no measurable frame, so
// the message names the first thing to put right.
std::optional<std::string> Security::unsetText(const _UserStampInfo& record, const std::string& what)
{
    const std::string_view text = kernova::marks::fieldText(record.stampText, sizeof record.stampText);
    if (text.empty()) {
        return what + " is empty";
    }
    if (!kernova::marks::toUTF16(text, record.encoding)) {
        return what + " is not UTF-8 text";
    }
    Rect frame;
    // Glyphs are asked for separately from the measuring. The negated comparisons refuse a frame
    // with a NaN side as well as an empty one.
    if (!textHasGlyphs(record) || getCTFontStringFrameRect(&record, &frame, 1.0f) != 0 || !(frame.size.width > 0) ||
        !(frame.size.height > 0)) {
        return "no installed font has the characters of " + what;
    }
    return std::nullopt;
}

Rect Security::pagePoints() const
{
    const filter::job::GlobalVPParams& g = params_;
    int length = 0;
    int width = 0;
    // Length comes before width in this call, and both are in dots.
    g.getPaperSizeCalc(&length, &width);
    const double points = 72.0 / g.getResolution();
    // The pages' own orientation, which the job settled from its first page;
    // two and six pages a sheet turn the sheet, not the pages.
    const bool landscape = g.getPDEorientation() == kLandscapePages;
    // At 600 dots per inch a paper 5100 wide and 6600 long gives 612 x 792 points, and 792 x 612
    // for landscape pages.
    const double w = (landscape ? length : width) * points;
    const double h = (landscape ? width : length) * points;
    return Rect::make(0, 0, w, h);
}

bool Security::checkStampRect(const Rect& stamp, std::optional<double> mostDots)
{
    const filter::job::GlobalVPParams& g = params_;
    if (mostDots) {
        const double dots = g.getResolution() / 72.0;
        // The stamp's sides are in points and the limit in dots. isfinite is needed beside the
        // comparison because an infinite side would pass an infinite limit.
        const auto fits = [&](double points) { return std::isfinite(points) && points * dots <= *mostDots; };
        if (!fits(stamp.size.width)) {
            return refuseStamp(kStampWidth, "the stamp is wider than the paper");
        }
        if (!fits(stamp.size.height)) {
            return refuseStamp(kStampHeight, "the stamp is higher than the paper");
        }
        // Less than a dot draws nothing.
        if (!(stamp.size.width * dots >= 1)) {
            return refuseStamp(kStampWidth, "the stamp has no width");
        }
        if (!(stamp.size.height * dots >= 1)) {
            return refuseStamp(kStampHeight, "the stamp has no height");
        }
    }
    const Rect page = pagePoints();
    // The stamp may hang over an edge but has to share some area with the page; touching is not
    // enough. On a page 612 wide, a stamp 50 wide at -50 ends at 0 and is refused, while one 51
    // wide passes.
    const auto meets = [](double at, double size, double length) {
        return std::isfinite(at) && at < length && at + size > 0;
    };
    char paper[64];
    std::snprintf(paper, sizeof paper, " (%.0f x %.0f points)", page.size.width, page.size.height);
    if (!meets(stamp.origin.x, stamp.size.width, page.size.width)) {
        return refuseStamp(kStampOriginX, std::string("the stamp lies beside the paper") + paper);
    }
    if (!meets(stamp.origin.y, stamp.size.height, page.size.height)) {
        return refuseStamp(kStampOriginY, std::string("the stamp lies above or below the paper") + paper);
    }
    return true;
}

bool Security::resolveTrustMark(const MarkRoads& roads)
{
    const filter::job::GlobalVPParams& g = params_;
    if (g.isPDEtrustMark() == 0) {
        return true;
    }
    const int32_t support = g.getDependTrustMarkSupportMode();
    if (support == 0) {
        return refuseTrust(kTrustSwitch, "this printer does not print trust marks");
    }
    // A device with this bit does not use the pattern table, so the branch ends in a return on
    // each path.
    if ((support & kTintBlockMode) != 0) {
        // Made first, so that what keeps it from the job is named.
        std::variant<TrustPattern, TintBlockRefusal> made = makeJobTintBlock(g, roads.trustForm);
        if (const TintBlockRefusal* refusal = std::get_if<TintBlockRefusal>(&made)) {
            return refuseTrust(refusal->option, refusal->why);
        }
        if (!roads.tintBlock) {
            return refuseTrust(kTrustSwitch, "this print mode cannot print its tint block in this build");
        }
        // From here the object owns the record, and settleTrustRoad reads both the pattern and its
        // form from the members, so they are set before it runs.
        trustPattern_ = std::move(std::get<TrustPattern>(made));
        trustForm_ = roads.trustForm;
        // On a device with trust roads its one-bit record takes the road a
        // table pattern would.
        if ((roads.pagePass || roads.trust != TrustRoad::None) && !settleTrustRoad(roads)) {
            // A refused job keeps no pattern behind, so a pattern in the member means that its
            // checks were passed.
            trustPattern_.reset();
            return false;
        }
        return true;
    }
    const PatternPath path = patternTablePath();
    // The path is looked at before the table is read, so that a bad language name is reported
    // under its own option and not as an unreadable table.
    if (path.error == PatternPathError::BadLanguage) {
        return refuseTrust(kTrustLanguage, "the language name is not a folder name");
    }
    if (path.error == PatternPathError::TooLong) {
        return refuseTrust(kTrustSwitch, "the path of the printer's pattern table is too long");
    }
    unsigned char* record = nullptr;
    if (const int result = getTrustPattern(&record, roads.trustForm); result != 0) {
        return refuseTrust(kTrustSwitch, tableFailure(result));
    }
    // The raw record is handed to the owning member at once, so the early return below does not
    // leak it.
    trustPattern_.reset(reinterpret_cast<TintBlockDataImage*>(record));
    trustForm_ = roads.trustForm;
    if (!settleTrustRoad(roads)) {
        trustPattern_.reset();
        return false;
    }
    return true;
}

bool Security::settleTrustRoad(const MarkRoads& roads)
{
    const filter::job::GlobalVPParams& g = params_;
    const PagePassTrust device = roads.pagePass.value_or(PagePassTrust{});
    // A device with one road names it; a vector device's follows from the
    // pattern.
    const TrustRoad road = roads.trust != TrustRoad::None ? roads.trust
                           : roads.pagePass               ? trustRoadOf(device, trustPattern_->depth)
                                                          : TrustRoad::None;
    // A more exact reason for one case of a missing road: a device that is not driven by a page
    // language and wants the pattern in its bands. It has to come before the general refusal,
    // which would cover it too.
    if (road == TrustRoad::None && roads.pagePass && !device.pageLanguage && (device.support & kTrustBandLayer) != 0) {
        return refuseTrust(kTrustSwitch, "this printer's rendering library cannot lay the pattern into its bands");
    }
    if (road == TrustRoad::None) {
        return refuseTrust(kTrustSwitch, roads.pagePass ? "this printer has no road for a " +
                                                              std::to_string(trustPattern_->depth) +
                                                              "-bit pattern in a job of this colour"
                                                        : std::string("this print mode cannot print it in this build"));
    }
    // Runs once the road is known, because the road, the device and the form together decide what
    // the record must hold.
    if (const std::optional<std::string> why = trustRecordProblem(*trustPattern_, road, device, trustForm_)) {
        return refuseTrust(kTrustSwitch, *why);
    }
    if (pagePassRoad(road)) {
        // The page pass puts the pattern under a side's content (alignment 0,
        // where the model allows it) or over it (1), never otherwise.
        const int alignment = static_cast<uint8_t>(g.getPDEtrustMarkAlignment());
        // The support bit matters for placing the pattern under the page; alignment 1 passes
        // without it.
        if (alignment == 0 && (g.getDependTrustMarkSupportMode() & kTrustSideStart) == 0) {
            return refuseTrust(kTrustAlignment, "this printer does not put the pattern under the page");
        }
        if (alignment > 1) {
            return refuseTrust(kTrustAlignment, "this printer puts the pattern only under or over the page, not as " +
                                                    std::to_string(alignment) + " asks");
        }
    }
    // The watermark road takes coded rows on any device, a fill pattern on a page language device
    // alone. A pattern already in form 5 is not coded again.
    const bool coded = road == TrustRoad::Watermark || (road == TrustRoad::FillPattern && device.pageLanguage);
    if (coded && trustForm_ != kCodedForm) {
        TrustPattern made = codedCopy(*trustPattern_);
        if (!made) {
            return refuseTrust(kTrustSwitch, "its pattern cannot be coded for the printer");
        }
        // The copy was made from the old pattern, so the old one is replaced once the copy is
        // complete. Form and pattern change together, since later code has to read the rows by the
        // form.
        trustPattern_ = std::move(made);
        trustForm_ = kCodedForm;
    }
    // Set last, so after any refusal above the road is still None.
    trustRoad_ = road;
    return true;
}

}  // namespace filter::security
