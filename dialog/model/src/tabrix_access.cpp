// TabrixAccess: loading, the generated getters and the values derived
// from several fields.

#include "dialog/model/tabrix_access.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>
#include <type_traits>

#include "dialog/model/pde_util.h"
#include "platform/core/encoding.h"
#include "platform/core/errors.h"

namespace dialog::model {
namespace {

// Reads a printer's two capability records once and answers queries from them, partly by generated
// getters that return a field, partly by lists and defaults derived from several fields.
// initWithParam() yields an object only when both records were obtained, so the getters use them
// without checks. The constructor sets the printer kind and place through those getters, after the
// records have been moved in. Lists in the records keep their entries from element 1 with a
// separate count, which is bounded before use; the paper areas start at 0.
constexpr size_t kPaperAreaCapacity = std::size(_PaperRecord{}.paperArea);
// Answer of getLastFeederCasset() when the printer lists no paper source.
constexpr int32_t kNoCassette = 7;
constexpr int32_t kManualFeedSource = 17;
constexpr int32_t kOptionalMPTraySource = 18;

// Elements 1 to count, at most capacity of them, as decimal texts.
template <typename Element, size_t N, typename Count>
std::vector<std::string> listTexts(const Element (&list)[N], Count count, size_t capacity)
{
    // The sign is tested before the cast, which would turn -1 into a huge size.
    const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
    // Element 0 is no entry, so an array of N holds at most N - 1: a count of 40 with capacity 31
    // and 32 elements gives 31 texts.
    const size_t used = std::min({wanted, capacity, N - 1});
    std::vector<std::string> texts;
    texts.reserve(used);
    for (size_t i = 1; i <= used; ++i) {
        texts.push_back(std::to_string(static_cast<int64_t>(list[i])));
    }
    return texts;
}

// The ASCII text of a length-prefixed field, its length bounded by the
// field.
template <size_t N>
std::optional<std::string> lengthPrefixedAscii(const uint8_t (&field)[N])
{
    // The first byte is the length and the text follows it; in a field of 32 bytes a stored length
    // of 200 is cut to 31.
    const size_t length = std::min<size_t>(field[0], N - 1);
    return PDEUtil::strCToNS(std::string_view(reinterpret_cast<const char*>(field + 1), length),
                             platform::core::kStringEncodingASCII);
}

// The paper sources in use, at most the list's capacity.
std::span<const int32_t> paperSources(const _TabrixEnvironment& e)
{
    const size_t count = e.mPaperSourceCount > 0 ? static_cast<size_t>(e.mPaperSourceCount) : 0;
    // Skips element 0. The limit of 31 must stay below the array's length, since subspan() does
    // not check its range. The span points into the record and must not outlive it.
    return std::span<const int32_t>(e.mPaperSourceList).subspan(1, std::min<size_t>(count, 31));
}

bool sourcesHold(const _TabrixEnvironment& e, int32_t value)
{
    const std::span<const int32_t> sources = paperSources(e);
    return std::find(sources.begin(), sources.end(), value) != sources.end();
}

std::string rectText(const TabrixRect& r)
{
    // The record keeps edges, the rectangle takes an origin and a size: left 10 and right 110 give
    // a width of 100.
    return PDEUtil::NSStringFromFloatNSRect(
        platform::gfx::Rect::make(r.top, r.left, r.right - r.left, r.bottom - r.top));
}

}  // namespace

// The second record is made by PPCreateDependEnvironmentNext(), so it goes back through the
// matching release function and not through delete.
void TabrixAccess::NextRelease::operator()(_TabrixEnvironmentNext* next) const noexcept
{
    PPReleaseTabrixEnvironmentNext(next);
}

std::unique_ptr<TabrixAccess> TabrixAccess::initWithParam(int32_t printerID)
{
    auto depend = std::make_unique<_TabrixEnvironment>();
    // Clears the record so that fields the call below does not fill read as zero, which the
    // getters treat as an ordinary value.
    std::memset(depend.get(), 0, sizeof *depend);
    depend->mPrinterID = -1;
    depend->mMajorVersion = 1;  // the record version this dialog reads
    // Either failure returns null, and the smart pointers free what was already obtained; no
    // object exists with only one record.
    if (PPGetDependEnvironment(printerID, depend.get()) != platform::core::kNoErr) {
        return nullptr;
    }
    NextRecord next(PPCreateDependEnvironmentNext(printerID));
    if (!next) {
        return nullptr;
    }
    return std::make_unique<TabrixAccess>(std::move(depend), std::move(next));
}

TabrixAccess::TabrixAccess(std::unique_ptr<_TabrixEnvironment> depend, NextRecord dependNext)
    : depend_(std::move(depend)), dependNext_(std::move(dependNext))
{
    // checkPrinterKind: colour 1, host-based 2, S04 8.
    const int index =
        (getColorPrinter() ? 1 : 0) + (getHostbasedPrinter() == 1 ? 2 : 0) + (getS04Printer() == 1 ? 8 : 0);
    // A colour, host-based S04 printer sums to 1 + 2 + 8 = 11. Sums 8 and 9, an S04 printer that
    // is not host-based, have no kind of their own and end in kKindOther.
    switch (index) {
    case 0:
        kind_ = kKindMonochrome;
        break;
    case 1:
        kind_ = kKindColor;
        break;
    case 2:
        kind_ = kKindMonochromeHostBased;
        break;
    case 3:
        kind_ = kKindColorHostBased;
        break;
    case 10:
        kind_ = kKindMonochromeS04;
        break;
    case 11:
        kind_ = kKindColorS04;
        break;
    default:
        kind_ = kKindOther;
        break;
    }
    // checkPrinterPlace: colour 1, overseas 4.
    const int place = (getColorPrinter() ? 1 : 0) + (getIsOverseas() == 1 ? 4 : 0);
    // Only 0, 1, 4 and 5 can occur as index; the zeros at 2 and 3 are there to keep the last two
    // values in position. A colour printer overseas has index 5 and gets place 3.
    static constexpr uint16_t kPlaces[] = {2, 1, 0, 0, 4, 3};
    place_ = kPlaces[place];
}

// The generated getters.
#define TABRIX_RECORD_OF_env (*depend_)
#define TABRIX_RECORD_OF_next (*dependNext_)
// Pastes the word env or next from the getter list onto the prefix, so the macros below can read
// either record.
#define TABRIX_RECORD_OF(record) TABRIX_RECORD_OF_##record

// The field name is the key with an m in front: key ColorPrinter reads mColorPrinter. The cast
// fixes the getter's result type whatever the field's own type is.
#define TABRIX_FIELD(getter, record, key, result)                                                                      \
    result TabrixAccess::getter() const                                                                                \
    {                                                                                                                  \
        return static_cast<result>(TABRIX_RECORD_OF(record).m##key);                                                   \
    }
// Returns the count as stored, without the limit applied by the list getters, so it can be larger
// than the size of the matching list. listKey plays no part in the expansion.
#define TABRIX_COUNT(getter, record, listKey, countField, result)                                                      \
    result TabrixAccess::getter() const                                                                                \
    {                                                                                                                  \
        return static_cast<result>(TABRIX_RECORD_OF(record).countField);                                               \
    }
// Bits count from 0 at the low end: for bit 3 the value 8 gives true and 7 gives false.
#define TABRIX_BIT(getter, record, key, bit)                                                                           \
    bool TabrixAccess::getter() const                                                                                  \
    {                                                                                                                  \
        return ((TABRIX_RECORD_OF(record).m##key >> (bit)) & 1U) != 0;                                                 \
    }
// Takes no record argument; texts are read from the first record only.
#define TABRIX_TEXT(getter, key)                                                                                       \
    std::optional<std::string> TabrixAccess::getter() const                                                            \
    {                                                                                                                  \
        return lengthPrefixedAscii(depend_->m##key);                                                                   \
    }
#define TABRIX_RECORD(getter, record, key, type)                                                                       \
    type TabrixAccess::getter() const                                                                                  \
    {                                                                                                                  \
        return TABRIX_RECORD_OF(record).m##key;                                                                        \
    }
// The record types by the same two words; TABRIX_LIST needs them to measure an array at compile
// time.
#define TABRIX_TYPE_OF_env _TabrixEnvironment
#define TABRIX_TYPE_OF_next _TabrixEnvironmentNext
#define TABRIX_TYPE_OF(record) TABRIX_TYPE_OF_##record
// The capacity must be smaller than the array's length, because the element with that very index
// is read: 32 elements allow 31. A wrong entry in the list stops the build.
#define TABRIX_LIST(getter, record, key, countField, capacity)                                                         \
    static_assert((capacity) < std::extent_v<decltype(TABRIX_TYPE_OF(record)::m##key)>,                                \
                  #getter " reads past its list");                                                                     \
    std::vector<std::string> TabrixAccess::getter() const                                                              \
    {                                                                                                                  \
        return listTexts(TABRIX_RECORD_OF(record).m##key, TABRIX_RECORD_OF(record).countField, (capacity));            \
    }
#include "modeltables/tabrix_getters.h"

// Only the value 1 means colour. The constructor and several lists below depend on this answer.
bool TabrixAccess::getColorPrinter() const
{
    return depend_->mColorPrinter == 1;
}

bool TabrixAccess::getQWDSupport() const
{
    return depend_->mQWDVersion != 0;
}

bool TabrixAccess::isFeedingIsControlledList() const
{
    return depend_->mFeedingIsControlledListCount > 0;
}

// A colour default of zero or less means there is none; getPrinterResolutionDefault() then falls
// back to the general default.
bool TabrixAccess::isResolutionDefaultPrinter() const
{
    return getResolutionDefaultColor() > 0;
}

bool TabrixAccess::isWebSmoothingMode() const
{
    return depend_->mWebSmoothingMode >= 1 && depend_->mWebSmoothingMode <= 3;
}

bool TabrixAccess::isLineClearDiapray() const
{
    // Either of the two lowest bits is enough: 1, 2 and 3 give true, 4 gives false.
    return (dependNext_->mPDEItemDisplayMode2 & 0x3U) != 0;
}

bool TabrixAccess::isFeederOptMPTray() const
{
    return sourcesHold(*depend_, kOptionalMPTraySource);
}

bool TabrixAccess::isFeederManualPaperSupport() const
{
    return sourcesHold(*depend_, kManualFeedSource);
}

int16_t TabrixAccess::getSecurityMode() const
{
    const auto mode = static_cast<uint16_t>(depend_->mTrustMarkSupportMode);
    // Bits 0x1 and 0x8 win over 0x2: a mode of 3 gives 1, a mode of 2 gives 2 and a mode of 4
    // gives 0.
    if ((mode & 0x9U) != 0) {
        return 1;
    }
    return (mode & 0x2U) != 0 ? 2 : 0;
}

uint16_t TabrixAccess::getFeederTrayNo() const
{
    // The printer's own order decides, as the first matching source is returned. Source 18 counts
    // only while optMPTrayMode_ is set, so the same record can give different answers; 0 means no
    // match.
    for (const int32_t source : paperSources(*depend_)) {
        const auto code = static_cast<uint16_t>(source);
        if (code == 2 || code == 20 || code == 21 || code == 22 || (code == kOptionalMPTraySource && optMPTrayMode_)) {
            return code;
        }
    }
    return 0;
}

int64_t TabrixAccess::getLastFeederCasset() const
{
    const std::span<const int32_t> sources = paperSources(*depend_);
    // The last entry within the bounded list, not the highest code: sources 3, 9, 4 give 4.
    return sources.empty() ? kNoCassette : sources.back();
}

int16_t TabrixAccess::getPrinterResolutionDefault(int32_t color) const
{
    // All three conditions must hold, and color must be exactly 1; any other value selects the
    // general default even on a colour printer.
    if (getColorPrinter() && isResolutionDefaultPrinter() && color == 1) {
        return static_cast<int16_t>(depend_->mResolutionDefaultColor);
    }
    return static_cast<int16_t>(depend_->mResolutionDefault);
}

std::vector<std::string> TabrixAccess::getPrintingModeList(bool color) const
{
    std::vector<std::string> modes;
    // Asking for colour on a monochrome printer uses the monochrome level.
    const int32_t level =
        color && getColorPrinter() ? depend_->mDriverPageSupportLevel : depend_->mDriverPageSupportLevelMonochrome;
    // The S04 kinds offer mode 2 whatever the level says. The order of these tests matters, since
    // getPrintingModeDefault() takes the first entry.
    if (kind_ == kKindColorS04 || kind_ == kKindMonochromeS04 || level != 0) {
        modes.emplace_back("2");
    }
    if (depend_->mPrinterPageSupportLevel != 0) {
        modes.emplace_back("3");
    }
    if (depend_->mCMXSupportLevel != 0) {
        modes.emplace_back("4");
    }
    return modes;
}

int16_t TabrixAccess::getPrintingModeDefault(bool color) const
{
    const std::vector<std::string> modes = getPrintingModeList(color);
    // With {"3", "4"} the default is 3. The entries come from the fixed texts above, so stoi()
    // cannot fail; 0 means no mode at all, and isPrintModeSupport() relies on that.
    return modes.empty() ? 0 : static_cast<int16_t>(std::stoi(modes.front()));
}

bool TabrixAccess::isPrintModeSupport(bool color) const
{
    return getPrintingModeDefault(color) != 0;
}

std::vector<std::string> TabrixAccess::getPresetModeList(bool color) const
{
    std::vector<std::string> modes;
    const bool moreHighQuality = getAutomaticMoreHighQuality() != 0;
    // Monochrome always offers "1", then one preset per known resolution in the printer's order.
    // Resolutions 1 and 3 give {"1", "15", "17"}, or {"1", "15"} without the higher quality; other
    // resolutions add nothing.
    if (!color) {
        modes.emplace_back("1");
        for (const std::string& resolution : getResolutionList()) {
            if (resolution == "1") {
                modes.emplace_back("15");
            } else if (resolution == "2") {
                modes.emplace_back("16");
            } else if (resolution == "3" && moreHighQuality) {
                modes.emplace_back("17");
            }
        }
        return modes;
    }
    // A count of zero stands for the standard presets 1 to 13, less those the printer lacks.
    // Without any of the three features, 6, 12 and 13 drop out and ten remain.
    if (depend_->mPresetListCount == 0) {
        for (int mode = 1; mode <= 13; ++mode) {
            if ((mode == 6 && !getQWDSupport()) || (mode == 12 && depend_->mEconomyColorSupport == 0) ||
                (mode == 13 && !moreHighQuality)) {
                continue;
            }
            modes.push_back(std::to_string(mode));
        }
        return modes;
    }
    modes = getPresetColorList();
    // Preset 7 is added to the printer's own list unless the reset mode is on, in which case
    // getPresetColorList() has just removed it. The search prevents a second "7".
    if (!getIsColorSyncTuningResetMode() && std::find(modes.begin(), modes.end(), "7") == modes.end()) {
        modes.emplace_back("7");
    }
    return modes;
}

std::vector<std::string> TabrixAccess::getPresetColorList() const
{
    std::vector<std::string> presets = listTexts(depend_->mPresetList, depend_->mPresetListCount, 31);
    if (getIsColorSyncTuningResetMode()) {
        // remove() only moves the kept entries forward; erase() then cuts off the rest, so every
        // "7" goes, not just the first.
        presets.erase(std::remove(presets.begin(), presets.end(), "7"), presets.end());
    }
    return presets;
}

std::vector<std::string> TabrixAccess::getOutputPaperDirectionMenuList() const
{
    // The menu is all or nothing. The count, the default and the second entry below derive from
    // it, so a change here reaches them too.
    if (getCollateSeparateMode() != 0) {
        return {"1", "2", "3"};
    }
    return {};
}

int64_t TabrixAccess::getOutputDirectionCount() const
{
    return static_cast<int64_t>(getOutputPaperDirectionMenuList().size());
}

int64_t TabrixAccess::getOutputDirectionMenuDefault() const
{
    const std::vector<std::string> menu = getOutputPaperDirectionMenuList();
    // Without a menu the default is 1, which is also the first entry of the menu.
    return menu.empty() ? 1 : std::stoll(menu[0]);
}

int64_t TabrixAccess::getOutputDirectionMenuSecond() const
{
    const std::vector<std::string> menu = getOutputPaperDirectionMenuList();
    // Gives 2 when the menu exists and 1 when it does not, so the result alone shows whether there
    // is a second choice.
    return menu.size() < 2 ? 1 : std::stoll(menu[1]);
}

std::vector<std::string> TabrixAccess::getOutputDirectionStringList() const
{
    // The count has three meanings: negative for no texts, zero for the standard three, positive
    // for the printer's own list, of which at most 31 entries are used.
    const int32_t count = dependNext_->mOutputPaperDirectionStringListCount;
    if (count < 0) {
        return {};
    }
    if (count == 0) {
        return {"1", "2", "3"};
    }
    return listTexts(dependNext_->mOutputPaperDirectionStringList, count, 31);
}

std::vector<std::string> TabrixAccess::getNotStaplePaperSize() const
{
    // A fixed list, the same for every printer; neither record is consulted.
    return {"19", "18", "15"};
}

std::optional<std::string> TabrixAccess::getDotCorrectionDefaultListWithResolution(int64_t resolution) const
{
    const _DotCorrectionDefaultList& values = dependNext_->mDotCorrectionDefaultList;
    // Codes 2 and 4 share the 600 dpi value, 3 and 5 the 1200 dpi value. Other codes give nullopt,
    // so a caller can tell them from a stored correction of 0.
    switch (resolution) {
    case 1:
        return std::to_string(values.value300dpi);
    case 2:
    case 4:
        return std::to_string(values.value600dpi);
    case 3:
    case 5:
        return std::to_string(values.value1200dpi);
    default:
        return std::nullopt;
    }
}

size_t TabrixAccess::paperAreaCount() const
{
    const long count = depend_->mPaperRecord.paperSizeCount;
    // Bounds the stored count by the array, so the loops below can index paperArea from 0 without
    // further checks; a negative count gives no areas.
    return count > 0 ? std::min(static_cast<size_t>(count), kPaperAreaCapacity) : 0;
}

std::optional<std::string> TabrixAccess::getPageSizeName(int64_t paperCode) const
{
    for (size_t i = 0; i < paperAreaCount(); ++i) {
        const _PaperArea& area = depend_->mPaperRecord.paperArea[i];
        // Compared in 64 bits, so a large argument is not cut down to match some other code. The
        // first area with the code wins.
        if (static_cast<int64_t>(area.paperCode) == paperCode) {
            return lengthPrefixedAscii(area.paperName);
        }
    }
    return std::nullopt;
}

platform::gfx::Rect TabrixAccess::getPageSizeRect(int16_t paperCode) const
{
    for (size_t i = 0; i < paperAreaCount(); ++i) {
        const _PaperArea& area = depend_->mPaperRecord.paperArea[i];
        if (area.paperCode == paperCode) {
            const TabrixRect& page = area.rPage;
            // Twice the paper rectangle's top edge is taken from both width and height, while the
            // origin stays put. A negative edge enlarges the page: with top -10 the margin is -20,
            // and a width of 500 becomes 520.
            const int margin = 2 * area.rPaper.top;
            return platform::gfx::Rect::make(page.top, page.left, page.right - page.left - margin,
                                             page.bottom - page.top - margin);
        }
    }
    // An unknown code gives a default-made rectangle and no error, so callers have to check for
    // it.
    return {};
}

platform::cf::Array TabrixAccess::getAllPaperSizeList() const
{
    platform::cf::Array list;
    for (size_t i = 0; i < paperAreaCount(); ++i) {
        const _PaperArea& area = depend_->mPaperRecord.paperArea[i];
        platform::cf::Dict entry;
        // Every value in an entry is a text, the codes and rectangles included, so readers have to
        // convert them back.
        entry.emplace("PageRect", rectText(area.rPage));
        entry.emplace("PaperRect", rectText(area.rPaper));
        entry.emplace("PaperCode", std::to_string(area.paperCode));
        entry.emplace("PaperDirection", std::to_string(area.paperDirection));
        // A name that cannot be read as ASCII becomes an empty text, so that each entry has all
        // five keys.
        entry.emplace("PaperName", lengthPrefixedAscii(area.paperName).value_or(std::string()));
        list.emplace_back(std::move(entry));
    }
    return list;
}

}  // namespace dialog::model

extern "C" int16_t getIndexValueFromList(const int32_t* list, int32_t count, int32_t value)
{
    // Reads list[1] to list[count], so the array needs count + 1 elements. For {0, 5, 9} with
    // count 2, the value 9 gives 2; a null list or a count below 1 skips the loop.
    for (int32_t i = 1; list != nullptr && i <= count; ++i) {
        if (list[i] == value) {
            return static_cast<int16_t>(i);
        }
    }
    return 0;
}

extern "C" uint8_t isValueFromList(int32_t value, const int32_t* list, int32_t count)
{
    // Works because positions start at 1, which leaves 0 free to mean not found.
    return getIndexValueFromList(list, count, value) != 0 ? 1 : 0;
}
