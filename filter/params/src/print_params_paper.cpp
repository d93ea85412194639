// PrintParams: page ranges, the paper of the job (model paper or custom
// size) and the sizes in output dots derived from it.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "filter/params/bounded.h"
#include "filter/params/job_options.h"
#include "filter/params/log_message.h"
#include "filter/params/option_keywords.h"
#include "filter/params/print_params.h"

namespace filter::params {

namespace {

constexpr double kPointsPerInch = 72.0;
// In points, on each side of a custom sheet whose size the PPD does not give: 12 points are 50
// dots at 300 dpi.
constexpr double kCustomMargin = 12.0;
constexpr std::string_view kCustomPrefix = "Custom.";
// Longest "media" value read.
constexpr size_t kMediaBytes = 255;

struct Unit {
    std::string_view name;
    double points;
};
constexpr Unit kUnits[] = {{"", 1.0}, {"pt", 1.0}, {"in", 72.0}, {"cm", 72.0 / 2.54}, {"mm", 72.0 / 25.4}};

// A page number of a range: digits only, from 1; beyond int32 it reaches
// the last page.
std::optional<int32_t> readPage(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Limited after every digit, so even a very long number cannot overflow the 64-bit value.
        value = std::min<int64_t>(value * 10 + (c - '0'), kLastPossiblePage);
    }
    if (value < 1) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

// Accepts a single page, a closed range and ranges open at one end: 5 gives 5 to 5, -7 gives 1 to
// 7, and 7- runs to the last possible page.
std::optional<std::pair<int32_t, int32_t>> readRange(std::string_view piece)
{
    const size_t dash = piece.find('-');
    if (dash == std::string_view::npos) {
        const auto page = readPage(piece);
        if (!page) {
            return std::nullopt;
        }
        return std::pair{*page, *page};
    }
    const std::string_view from = piece.substr(0, dash);
    // Only the first dash divides the piece. In 1-2-3 the second part is 2-3, which readPage
    // refuses because of the dash.
    const std::string_view to = piece.substr(dash + 1);
    if (from.empty() && to.empty()) {
        return std::nullopt;
    }
    const auto first = from.empty() ? std::optional<int32_t>(1) : readPage(from);
    const auto last = to.empty() ? std::optional<int32_t>(kLastPossiblePage) : readPage(to);
    // A range running backwards, such as 9-3, is refused and not turned round.
    if (!first || !last || *first > *last) {
        return std::nullopt;
    }
    return std::pair{*first, *last};
}

// value × r / dpi, rounded down or up; 0 for a table without resolution.
int32_t toDots(int32_t value, int r, int dpi, bool roundUp)
{
    if (dpi <= 0) {
        return 0;
    }
    // Computed in double so that value × r cannot overflow an int. With 101 units at 600 dpi and r
    // = 300 the exact result is 50.5, hence 50 or 51 dots.
    const double exact = static_cast<double>(value) * r / dpi;
    return truncSaturated(roundUp ? std::ceil(exact) : std::floor(exact));
}

// Points into table units, or nullopt when they do not fit a record field.
std::optional<int16_t> toTableUnits(double points, int dpi)
{
    const int32_t v = truncSaturated(points * dpi / kPointsPerInch);
    // At 600 dpi the field ends at 32767 units: 3932 points still fit, 3933 do not.
    if (v < 0 || v > std::numeric_limits<int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(v);
}

}  // namespace

// All or nothing: one bad piece, or more than kMaxPageRanges ranges, refuses the whole text, so a
// typing error does not print just part of the wanted pages. The ranges keep the order in which
// they were written and are not merged.
std::optional<std::vector<std::pair<int32_t, int32_t>>> parsePageRanges(std::string_view text)
{
    std::vector<std::pair<int32_t, int32_t>> ranges;
    while (true) {
        const size_t comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        // Empty pieces are passed over, so 1,,3 gives two ranges; a text of nothing but commas
        // ends up with none and is refused below.
        if (!piece.empty()) {
            const auto range = readRange(piece);
            if (!range || ranges.size() >= static_cast<size_t>(kMaxPageRanges)) {
                return std::nullopt;
            }
            ranges.push_back(*range);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    if (ranges.empty()) {
        return std::nullopt;
    }
    return ranges;
}

std::optional<CustomSize> parseCustomSize(std::string_view media)
{
    if (!media.starts_with(kCustomPrefix)) {
        return std::nullopt;
    }
    media.remove_prefix(kCustomPrefix.size());
    // strtod needs a terminated string, which a string_view does not promise; the copy also limits
    // the length.
    const std::string text(media.substr(0, kMediaBytes));
    const char* start = text.c_str();
    char* end = nullptr;
    const double w = std::strtod(start, &end);
    // The first number must be there and be followed directly by a lower-case x.
    if (end == start || *end != 'x') {
        return std::nullopt;
    }
    start = end + 1;
    const double h = std::strtod(start, &end);
    if (end == start) {
        return std::nullopt;
    }
    // Everything behind the second number has to be a known unit, so trailing text makes the size
    // invalid.
    const std::string_view unit(end);
    const auto found =
        std::find_if(std::begin(kUnits), std::end(kUnits), [&](const Unit& u) { return u.name == unit; });
    if (found == std::end(kUnits)) {
        return std::nullopt;
    }
    // Custom.4x6in becomes 4 × 72 = 288 by 6 × 72 = 432 points.
    const CustomSize size{w * found->points, h * found->points};
    // strtod also accepts words such as inf and nan, and a large number can become infinite when
    // multiplied; the finite test catches these cases.
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width <= 0 || size.height <= 0) {
        return std::nullopt;
    }
    return size;
}

void PrintParams::setPageRanges()
{
    const char* text = option(option::kPageRanges);
    if (text == nullptr) {
        return;
    }
    // The view may end without a terminator, which is why the message below prints it with an
    // explicit length, at most 200 bytes.
    const std::string_view value(text, strnlen(text, 4096));
    auto ranges = parsePageRanges(value);
    if (!ranges) {
        LogMessageWithCFString("WARNING", "page-ranges \"%.*s\" cannot be used; printing all pages",
                               static_cast<int>(std::min<size_t>(value.size(), 200)), value.data());
        // A refused option puts the all-pages state back, so an earlier setting cannot remain.
        pageRanges_.clear();
        firstPage_ = 1;
        lastPage_ = 0;
        return;
    }
    pageRanges_ = std::move(*ranges);
    // The two fields end up as the outer bounds of all ranges. For 5-9,1-2 they become 1 and 9,
    // and only pageRanges_ still shows that 3 and 4 are left out.
    firstPage_ = pageRanges_.front().first;
    lastPage_ = pageRanges_.front().second;
    for (const auto& [first, last] : pageRanges_) {
        firstPage_ = std::min(firstPage_, first);
        lastPage_ = std::max(lastPage_, last);
    }
}

// Matches the whole name exactly, including case, and copies the first hit into paperInfo_.
// Without a hit paperInfo_ is untouched and the caller picks the fallback paper.
bool PrintParams::copyModelPaper(const char* name)
{
    const _PaperRecord& record = env_->caps().paperRecord;
    // The count comes from the model's record and is held to 0 to 50 before it is used as an index
    // limit.
    const long count = std::clamp<long>(record.paperSizeCount, 0, 50);
    const size_t length = std::strlen(name);
    for (long i = 0; i < count; ++i) {
        const _PaperArea& area = record.paperArea[i];
        // Record names carry their length in the first byte and need no terminator. The length is
        // limited to the bytes that can follow it, and comparing lengths first keeps memcmp inside
        // the field.
        const size_t own = std::min<size_t>(area.paperName[0], sizeof(area.paperName) - 1);
        if (own == length && std::memcmp(area.paperName + 1, name, length) == 0) {
            paperInfo_ = area;
            return true;
        }
    }
    return false;
}

// The first model paper with the fallback code, copied; false when none.
static bool firstFallbackPaper(const _PaperRecord& record, _PaperArea& out)
{
    const long count = std::clamp<long>(record.paperSizeCount, 0, 50);
    for (long i = 0; i < count; ++i) {
        if (record.paperArea[i].paperCode == kFallbackPaperCode) {
            out = record.paperArea[i];
            return true;
        }
    }
    return false;
}

std::optional<PpdPageSize> PrintParams::ppdSize(const char* name) const
{
    if (!ppd_) {
        return std::nullopt;
    }
    // Uses queueName_, so setQueueName must have been called before the paper is settled.
    const auto text = ppd_(queueName_);
    if (!text) {
        return std::nullopt;
    }
    const auto ppd = JobPpd::fromText(*text);
    return ppd ? ppd->pageSize(name) : std::nullopt;
}

bool PrintParams::setCustomPaper(const char* media)
{
    // The size is tested before any member changes, so a return of false leaves the object ready
    // for the fallback paper.
    const auto size = parseCustomSize(media);
    const auto bottom = size ? toTableUnits(size->height, tableHDPI_) : std::nullopt;
    const auto right = size ? toTableUnits(size->width, tableVDPI_) : std::nullopt;
    // The sizes in dots come from the points; the record only has to hold
    // the sheet (all zero for a model without a paper record).
    if (!bottom || !right) {
        return false;
    }
    _PaperArea area{};
    area.rPaper = {0, 0, *bottom, *right};
    // Optional: if the source gives no text or the PPD no such size, fixed margins are used
    // instead.
    customPpdSize_ = ppdSize(media);
    if (customPpdSize_) {
        const PpdPageSize& p = *customPpdSize_;
        area.rPage.left = toTableUnits(p.left, tableVDPI_).value_or(0);
        area.rPage.right = toTableUnits(p.right, tableVDPI_).value_or(0);
        // PPD coordinates rise from the bottom edge, so the smaller one, p.bottom, goes into top.
        // settleSizes can then take bottom - top as a positive height.
        area.rPage.top = toTableUnits(p.bottom, tableHDPI_).value_or(0);
        area.rPage.bottom = toTableUnits(p.top, tableHDPI_).value_or(0);
    } else {
        area.rPage.left = toTableUnits(kCustomMargin, tableVDPI_).value_or(0);
        // On a sheet narrower than the margin this stays at 0, which lies left of the left edge;
        // settleSizes turns the negative width into 0.
        area.rPage.right = toTableUnits(std::max(0.0, size->width - kCustomMargin), tableVDPI_).value_or(0);
        area.rPage.top = toTableUnits(kCustomMargin, tableHDPI_).value_or(0);
        area.rPage.bottom = toTableUnits(std::max(0.0, size->height - kCustomMargin), tableHDPI_).value_or(0);
    }
    area.paperCode = kCustomPaperCode;
    area.paperDirection = 0;
    paperInfo_ = area;
    customPaper_ = true;
    // The exact points are kept beside the record, whose whole table units would cost precision
    // when the size in dots is computed.
    customSize_ = *size;
    return true;
}

void PrintParams::getPaperInformation()
{
    // Both custom marks are cleared first, so the size functions cannot see a custom size from an
    // earlier run.
    customPaper_ = false;
    customPpdSize_.reset();
    // Jobs sent through the print system with the PPD's "PageSize" and no
    // "media" (most applications, `lp -o PageSize=...`) name their paper there.
    const char* value = option(option::kMedia);
    if (value == nullptr) {
        value = option(option::kPageSize);
    }
    const _PaperRecord& record = env_->caps().paperRecord;
    if (value == nullptr) {
        // When the model has no paper with the fallback code, paperInfo_ stays as it was.
        firstFallbackPaper(record, paperInfo_);
        return;
    }
    std::string media(value, strnlen(value, kMediaBytes));
    // Option values write spaces as underscores, so A_B finds the record named A B. The name later
    // given to the PPD lookup has been changed in the same way.
    std::replace(media.begin(), media.end(), '_', ' ');
    // A custom name that cannot be used goes straight to the fallback paper and is not looked up
    // among the model's papers.
    if (media.starts_with(kCustomPrefix)) {
        if (setCustomPaper(media.c_str())) {
            return;
        }
        LogMessageWithCFString("WARNING", "custom size \"%s\" cannot be used; printing on the default paper",
                               media.c_str());
        firstFallbackPaper(record, paperInfo_);
        return;
    }
    if (!copyModelPaper(media.c_str())) {
        firstFallbackPaper(record, paperInfo_);
    }
}

void PrintParams::settleSizes()
{
    paper_ = paperInfo_.paperCode;
    isSideTransport_ = paperInfo_.paperDirection;
    const int r = getResolution();
    const TabrixRect& page = paperInfo_.rPage;
    const TabrixRect& sheet = paperInfo_.rPaper;
    // Held at 0 because margins wider than the sheet would give a negative size.
    pageSize_ = {std::max(0, toDots(page.right - page.left, r, tableVDPI_, false)),
                 std::max(0, toDots(page.bottom - page.top, r, tableHDPI_, false))};
    // Colour jobs round the sheet down to whole dots, the others round it up.
    const bool roundUp = !user_->isColor();
    paperSize_ = {toDots(sheet.right - sheet.left, r, tableVDPI_, roundUp),
                  toDots(sheet.bottom - sheet.top, r, tableHDPI_, roundUp)};
    if (paper_ == 27 && r == 1200 && isSideTransport_ == 0) {
        // Done before truePaperSize_ is copied, so both carry the shorter width unless a matching
        // size record below replaces the true size.
        paperSize_.first -= 1;
    }
    truePaperSize_ = paperSize_;
    const ModelCapabilities& caps = env_->caps();
    const int32_t count = std::clamp<int32_t>(caps.filterPaperSizeCount, 0, 10);
    for (int32_t i = 0; i < count; ++i) {
        const _FilterVORAPaperSizeRecord& s = caps.filterPaperSizes[i];
        if (s.PaperSizeNo == paper_) {
            // These records count in 600ths of an inch, so a width of 4960 becomes 9920 dots at
            // 1200 dpi and 2480 at 300.
            truePaperSize_ = {truncSaturated(static_cast<double>(s.PaperSizeWidth) * r / 600.0),
                              truncSaturated(static_cast<double>(s.PaperSizeHeight) * r / 600.0)};
            break;
        }
    }
}

// Returns the height in a and the width in b, the reverse of paperSize_. A custom size is computed
// from its points: 4 × 6 inches at 600 dpi gives 3600 and 2400.
void PrintParams::getPaperSizeCalc(int* a, int* b) const
{
    const int r = getResolution();
    if (customPaper_) {
        *a = truncSaturated(r * customSize_.height / kPointsPerInch);
        *b = truncSaturated(r * customSize_.width / kPointsPerInch);
        return;
    }
    const TabrixRect& sheet = paperInfo_.rPaper;
    *a = toDots(sheet.bottom - sheet.top, r, tableVDPI_, false);
    *b = toDots(sheet.right - sheet.left, r, tableHDPI_, false);
}

// Differs from getPaperSizeCalc only for model papers, where it rounds up instead of down; a
// custom size has the same dots in both.
void PrintParams::getPaperSizeForVORA(int* a, int* b) const
{
    const int r = getResolution();
    if (customPaper_) {
        getPaperSizeCalc(a, b);
        return;
    }
    const TabrixRect& sheet = paperInfo_.rPaper;
    *a = toDots(sheet.bottom - sheet.top, r, tableVDPI_, true);
    *b = toDots(sheet.right - sheet.left, r, tableHDPI_, true);
}

// Gives the printable height in a and the width in b. For a custom sheet of 4 × 6 inches at 600
// dpi without a PPD size, the height is (432 - 24) × 600 / 72 = 3400 and the width (288 - 24) ×
// 600 / 72 = 2200.
void PrintParams::getPageSizeCalc(int* a, int* b) const
{
    const int r = getResolution();
    if (customPaper_) {
        // The PPD's own edges take precedence over the fixed margins, matching the choice made in
        // setCustomPaper.
        if (customPpdSize_) {
            *a = truncSaturated((customPpdSize_->top - customPpdSize_->bottom) * r / kPointsPerInch);
            *b = truncSaturated((customPpdSize_->right - customPpdSize_->left) * r / kPointsPerInch);
        } else {
            *a = truncSaturated((customSize_.height - 2 * kCustomMargin) * r / kPointsPerInch);
            *b = truncSaturated((customSize_.width - 2 * kCustomMargin) * r / kPointsPerInch);
        }
        return;
    }
    const TabrixRect& page = paperInfo_.rPage;
    *a = toDots(page.bottom - page.top, r, tableVDPI_, false);
    *b = toDots(page.right - page.left, r, tableHDPI_, false);
}

}  // namespace filter::params
