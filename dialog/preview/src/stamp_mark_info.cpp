// The first-generation stamp-mark model: its stamps, the current one, and
// the rectangles between preview and page.

#include "dialog/preview/stamp_mark_info.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "common/preference_files.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/ticket_info_era.h"
#include "dialog/preview/mark_geometry.h"
#include "dialog/preview/mark_resources.h"
#include "platform/base/saturate.h"
#include "platform/core/encoding.h"
#include "stored_stamps.h"

namespace dialog::preview {

namespace {

using model::PDEUtil;
using platform::gfx::Rect;
using Text = std::optional<std::string>;

// Set-up bits; the model is ready with all four.
constexpr uint16_t kOverseasSet = 1;
constexpr uint16_t kPaperSet = 2;
constexpr uint16_t kEncodingSet = 4;
constexpr uint16_t k72dpiPaperSet = 8;
// Equals 15. The bits may be set in any order and more than once.
constexpr uint16_t kReady = kOverseasSet | kPaperSet | kEncodingSet | k72dpiPaperSet;

constexpr int16_t kStampFileKind = 2;
constexpr int32_t kUserNameStamp = 23;
constexpr int32_t kComputerNameStamp = 24;
constexpr int32_t kFirstPreset = 2;
constexpr int32_t kLastRefreshedPreset = 22;
constexpr int32_t kLastPreset = 29;
constexpr size_t kMaxUserStamps = 32;
constexpr int32_t kDomesticCode = 0x4000;
// Or'ed onto the stamp number: stamp 5 is looked up as 0x4005 for domestic use and as 0xC005 for
// overseas.
constexpr int32_t kOverseasCode = 0xC000;
constexpr double kPageMargin = 14.4;
constexpr const char* kDefaultFont = "LucidaGrande";
constexpr float kNameStampFontSize = 64;

std::string fontSizeText(float size)
{
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.6f", static_cast<double>(size));
    return text.data();
}

const std::string& zeroRect()
{
    static const std::string text = PDEUtil::NSStringFromFloatNSRect({});
    return text;
}

int64_t integerOf(const StampDict& stamp, std::string_view key)
{
    const auto found = stamp.find(key);
    return found != stamp.end() ? model::choiceInteger(found->second) : 0;
}

}  // namespace

// The stamps come from stampInfo in the ticket-info era and otherwise from the preferences under
// the printer's name, where stampInfo is ignored. iResources is made in the initialiser list
// because both loaders use it. Finding no stored stamps only clears iStatus; the object can still
// be filled through createStampInfo.
PDEStampMarkInfo::PDEStampMarkInfo(std::optional<std::string_view> printerName, const platform::cf::Value* stampInfo)
    : iPrefFileName(printerName.value_or("")), iResources(std::make_unique<MarkResources>())
{
    const int32_t result = model::ticketInfoEra() ? getStampmarkPref2(stampInfo) : getStampmarkPref();
    if (result != 0) {
        iStatus = false;
    }
}

// All four setters must have run before stamps are created, refreshed or converted to page
// rectangles.
bool PDEStampMarkInfo::isReady() const
{
    return initMode == kReady;
}

void PDEStampMarkInfo::setOverseasFlag(bool overseas)
{
    isOverseas = overseas;
    initMode |= kOverseasSet;
}

void PDEStampMarkInfo::setPaperRect(const Rect& rect)
{
    iPaperDefRect = rect;
    initMode |= kPaperSet;
}

void PDEStampMarkInfo::setEncoding(uint32_t encoding)
{
    iEncoding = encoding;
    initMode |= kEncodingSet;
}

void PDEStampMarkInfo::set72dpiPaperRect(const Rect& rect)
{
    i72dpiPaperRect = rect;
    initMode |= k72dpiPaperSet;
}

// Sets no bit, so isReady does not tell whether it has been called, although
// getStampRectToStampOrgRect works with this rectangle.
void PDEStampMarkInfo::setPreviewRect(const Rect& rect)
{
    iPreviewRect = rect;
}

PDEStampMarkInfo::~PDEStampMarkInfo() = default;

int32_t PDEStampMarkInfo::markCode(int32_t number) const
{
    return number | (isOverseas ? kOverseasCode : kDomesticCode);
}

// Loading and storing.

int32_t PDEStampMarkInfo::getStampmarkPref()
{
    // A printer name that cannot be turned into ASCII counts as having no stored stamps.
    const std::optional<std::string> key = PDEUtil::strNSToC(iPrefFileName, platform::core::kStringEncodingASCII);
    platform::cf::Value stored;
    const int32_t result = key ? getTilingSecurityDict(kStampFileKind, key->c_str(), &stored) : kNoStoredStamps;
    std::optional<std::map<std::string, StampDict, std::less<>>> stamps;
    if (result == 0) {
        stamps = readStoredStamps(stored, *iResources);
    }
    // A set stored in an older format has another number of keys in its
    // user-name stamp; it is dropped whole.
    StampDict fresh;
    // Built only for its number of keys, 20, so it does not matter that the encoding and region
    // are not set yet. Adding or removing a key in createDefaultStampmarkInfo changes that number
    // and makes this method drop the sets stored before.
    createDefaultStampmarkInfo(kUserNameStamp, fresh, true);
    const platform::cf::Value* storedUserName = result == 0 ? stored.find(std::to_string(kUserNameStamp)) : nullptr;
    if (storedUserName == nullptr || storedUserName->asDict() == nullptr ||
        storedUserName->asDict()->size() != fresh.size() || !stamps) {
        iDataDictTemp.clear();
        return kNoStoredStamps;
    }
    iDataDictTemp = std::move(*stamps);
    // Follows the order of the map, which compares keys as text: 10 comes before 2.
    iStampNoArray.clear();
    for (const auto& entry : iDataDictTemp) {
        iStampNoArray.push_back(entry.first);
    }
    return 0;
}

// Takes the stamps as given, without the key count that getStampmarkPref checks. On failure the
// stamps held so far are left as they are.
int32_t PDEStampMarkInfo::getStampmarkPref2(const platform::cf::Value* stampInfo)
{
    if (stampInfo == nullptr) {
        return kNoStoredStamps;
    }
    std::optional<std::map<std::string, StampDict, std::less<>>> stamps = readStoredStamps(*stampInfo, *iResources);
    if (!stamps) {
        return kNoStoredStamps;
    }
    iDataDictTemp = std::move(*stamps);
    iStampNoArray.clear();
    for (const auto& entry : iDataDictTemp) {
        iStampNoArray.push_back(entry.first);
    }
    return 0;
}

void PDEStampMarkInfo::setStampmarkPref() const
{
    const std::optional<std::string> key = PDEUtil::strNSToC(iPrefFileName, platform::core::kStringEncodingASCII);
    if (!key) {
        return;
    }
    const platform::cf::Value stamps = storedStamps(iDataDictTemp);
    setTilingSecurityDict(kStampFileKind, key->c_str(), &stamps);
}

// Outside the ticket-info era the stamps go to the preferences, and nullopt says there is nothing
// for the caller to store; it does not mean failure.
std::optional<platform::cf::Value> PDEStampMarkInfo::saveStampInfo()
{
    if (!model::ticketInfoEra()) {
        setStampmarkPref();
        return std::nullopt;
    }
    return storedStamps(iDataDictTemp);
}

// Whole stamps.

void PDEStampMarkInfo::setStampmarkDict(StampDict stamp, std::string_view number)
{
    // New and edited stamps both pass here, so bounding the values at this point covers them
    // whichever method made the change.
    for (auto& [key, value] : stamp) {
        value = boundedStampValue(key, value);
    }
    // The list holds exactly the numbers of the stamps, in their order.
    if (!iDataDictTemp.contains(number)) {
        iStampNoArray.emplace_back(number);
    }
    iDataDictTemp.insert_or_assign(std::string(number), std::move(stamp));
}

// Hands out a copy. A change to it takes effect only when it goes back through setStampmarkDict.
std::optional<StampDict> PDEStampMarkInfo::getStampmarkDict(std::string_view number) const
{
    const auto found = iDataDictTemp.find(number);
    if (found == iDataDictTemp.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<StampDict> PDEStampMarkInfo::getCurrentStampmarkDict() const
{
    return getStampmarkDict(iStampNo);
}

std::optional<std::string> PDEStampMarkInfo::getStampmarkValue(std::string_view number, std::string_view key) const
{
    const auto found = iDataDictTemp.find(number);
    if (found == iDataDictTemp.end()) {
        return std::nullopt;
    }
    const auto entry = found->second.find(key);
    return entry != found->second.end() ? std::optional(entry->second) : std::nullopt;
}

std::vector<std::string> PDEStampMarkInfo::getDataAllKeyList() const
{
    std::vector<std::string> numbers;
    for (const auto& entry : iDataDictTemp) {
        numbers.push_back(entry.first);
    }
    return numbers;
}

// Leaves out numbers below kFirstUserStamp and entries of type kStampNone. The order is that of
// iStampNoArray, so stamps added after loading come last.
std::vector<std::string> PDEStampMarkInfo::getDataUserKeyList() const
{
    std::vector<std::string> numbers;
    for (const std::string& number : iStampNoArray) {
        const auto found = iDataDictTemp.find(number);
        if (found != iDataDictTemp.end() && model::choiceInteger(number) >= kFirstUserStamp &&
            integerOf(found->second, "stampType") != kStampNone) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

size_t PDEStampMarkInfo::getUserStampDataDictCount() const
{
    return getDataUserKeyList().size();
}

// Making stamps.

void PDEStampMarkInfo::createDefaultStampmarkInfo(int32_t number, StampDict& stamp, bool isColor) const
{
    int32_t angle = 0;
    if (const std::optional<int16_t> preset = iResources->waterMarkDefaultAngle(markCode(number))) {
        // Angles above 180 become negative: 315 turns into -45, while 180 stays.
        angle = *preset <= 180 ? *preset : *preset - 360;
    }
    // getStampmarkPref compares the number of these keys with what was stored, so the set of keys
    // is part of the stored format.
    stamp = {
        {"stampNo", std::to_string(number)},
        {"stampType", "0"},
        {"stampName", ""},
        {"textStamp", ""},
        {"fileName", ""},
        {"fontID", "0"},
        {"fontName", kDefaultFont},
        {"fontSize", fontSizeText(0)},
        {"boldFlag", "0"},
        {"italicFlag", "0"},
        {"underLineFlag", "0"},
        {"squareFlag", "0"},
        {"circleFlag", "0"},
        {"stampRect", zeroRect()},
        {"stampOrgRect", zeroRect()},
        {"previewPaperRect", zeroRect()},
        {"density", "4"},
        {"color", isColor ? "6" : "1"},
        {"angle", std::to_string(angle)},
        {"systemEncoding", std::to_string(iEncoding)},
    };
}

void PDEStampMarkInfo::createUserAndComputerStampmarkInfo(int32_t number, const std::optional<std::string>& name,
                                                          StampDict& stamp)
{
    // Relies on createNewStampmarkInfo passing only the two name stamps; a number other than
    // kUserNameStamp is given the host name. If the name cannot be found the text is empty.
    const std::optional<std::string> text = number == kUserNameStamp ? PDEUtil::getUserName() : PDEUtil::getHostName();
    stamp["textStamp"] = text.value_or("");
    if (name) {
        stamp["stampName"] = *name;
    }
    stamp["stampType"] = std::to_string(kStampName);
    stamp["fontName"] = kDefaultFont;
    stamp["fontSize"] = fontSizeText(kNameStampFontSize);
}

void PDEStampMarkInfo::createPresetStampmarkInfo(int32_t number, const std::optional<std::string>& name,
                                                 StampDict& stamp) const
{
    stamp["stampType"] = std::to_string(kStampPreset);
    const std::string url = iResources->waterMarkPath(markCode(number));
    // Without a path the stamp still becomes a preset, but its file and name stay empty.
    if (!url.empty()) {
        stamp["fileName"] = url;
        if (name) {
            stamp["stampName"] = *name;
        }
    }
}

void PDEStampMarkInfo::createUserStampmarkInfo(StampDict& stamp)
{
    stamp["fontName"] = kDefaultFont;
}

void PDEStampMarkInfo::createNewStampmarkInfo(int32_t number, const std::optional<std::string>& name, bool isColor)
{
    StampDict stamp;
    createDefaultStampmarkInfo(number, stamp, isColor);
    // Tested first, since 23 and 24 also fall within the preset range of 2 to 29 checked further
    // down.
    if (number == kUserNameStamp || number == kComputerNameStamp) {
        createUserAndComputerStampmarkInfo(number, name, stamp);
    } else if (number == 1) {
        stamp["stampType"] = "0";
    } else if (number >= kFirstPreset && number <= kLastPreset) {
        createPresetStampmarkInfo(number, name, stamp);
    } else {
        // A user stamp keeps the type 0 it got from the defaults until its type is set.
        createUserStampmarkInfo(stamp);
    }
    setStampmarkDict(std::move(stamp), std::to_string(number));
}

// Adds the missing stamps and leaves existing ones alone, so a number listed twice is made once.
// Names are matched by position, and a shorter list leaves the remaining stamps without a name.
// Nothing happens until isReady, because markCode needs the region and the defaults store the
// encoding.
void PDEStampMarkInfo::createStampInfo(const std::vector<std::string>& numbers, const std::vector<std::string>* names,
                                       bool isColor)
{
    if (!isReady()) {
        return;
    }
    for (size_t i = 0; i < numbers.size(); ++i) {
        // Goes through an integer and back so that one number has one spelling as a key; what
        // stampNumber does not accept is skipped.
        const std::optional<int32_t> number = stampNumber(std::to_string(model::choiceInteger(numbers[i])));
        if (!number || checkStampmaekNo(std::to_string(*number))) {
            continue;
        }
        std::optional<std::string> name;
        if (names != nullptr && i < names->size()) {
            name = (*names)[i];
        }
        createNewStampmarkInfo(*number, name, isColor);
    }
}

// Rebuilds stamps from their defaults, so earlier edits to the rebuilt ones are replaced. A preset
// is rebuilt only if its file path differs from the stored one, which a change of the overseas
// flag can cause; the two name stamps are rebuilt on each call, because the user or host name may
// have changed.
void PDEStampMarkInfo::updateStampInfo(bool isColor)
{
    if (!isReady()) {
        return;
    }
    for (int32_t number = kFirstPreset; number <= kLastRefreshedPreset; ++number) {
        const auto found = iDataDictTemp.find(std::to_string(number));
        if (found == iDataDictTemp.end()) {
            continue;
        }
        const std::string url = iResources->waterMarkPath(markCode(number));
        const auto stored = found->second.find("fileName");
        if (!url.empty() && (stored == found->second.end() || stored->second != url)) {
            createNewStampmarkInfo(number, std::nullopt, isColor);
        }
    }
    for (const int32_t number : {kUserNameStamp, kComputerNameStamp}) {
        if (iDataDictTemp.contains(std::to_string(number))) {
            createNewStampmarkInfo(number, std::nullopt, isColor);
        }
    }
}

// The current stamp.

void PDEStampMarkInfo::setCurrentStampmarkNo(std::string_view number)
{
    // An unknown number or an empty stamp leaves the current number as it was, and the caller is
    // not told.
    const std::optional<StampDict> stamp = getStampmarkDict(number);
    if (stamp && !stamp->empty()) {
        iStampNo = std::string(number);
    }
}

// Works on a copy of the current stamp and writes it back through setStampmarkDict, which bounds
// the value. False means that there is no current stamp, or that stampOrgRect was given before
// isReady.
bool PDEStampMarkInfo::setCurrentStampmarkDictForKey(std::string_view value, std::string_view key)
{
    std::optional<StampDict> stamp = getCurrentStampmarkDict();
    if (!stamp || (key == "stampOrgRect" && !isReady())) {
        return false;
    }
    stamp->insert_or_assign(std::string(key), std::string(value));
    setStampmarkDict(std::move(*stamp), iStampNo);
    return true;
}

// Missing data has three different answers. The rectangle keys give the text of a zero rectangle,
// other keys give an empty string if there is no current stamp, and nullopt if the stamp lacks the
// key.
std::optional<std::string> PDEStampMarkInfo::getCurrentStampmarkDictForKey(std::string_view key, bool isPrortrait) const
{
    const std::optional<StampDict> stamp = getCurrentStampmarkDict();
    if (key == "stampRect" || key == "stampOrgRect" || key == "previewPaperRect") {
        Rect rect{};
        if (stamp) {
            const auto found = stamp->find(key);
            rect = found != stamp->end() ? PDEUtil::FloatNSRectFromNSString(found->second) : Rect{};
        }
        // The origin of this rectangle holds two separate numbers, and one of them is set to 0: a
        // stored (210, 297) is read as (210, 0) when isPrortrait is true and as (0, 297) when it
        // is false.
        if (key == "previewPaperRect") {
            (isPrortrait ? rect.origin.y : rect.origin.x) = 0;
        }
        return PDEUtil::NSStringFromFloatNSRect(rect);
    }
    if (!stamp) {
        return std::string();
    }
    const auto found = stamp->find(key);
    return found != stamp->end() ? Text(found->second) : std::nullopt;
}

// Marks the stamp as deleted by its type and keeps the entry, so getNextUserStampmarkNo does not
// give out the number again.
void PDEStampMarkInfo::deleteCurrentStampInfo()
{
    std::optional<StampDict> stamp = getCurrentStampmarkDict();
    if (!stamp) {
        return;
    }
    (*stamp)["stampType"] = "0";
    setStampmarkDict(std::move(*stamp), iStampNo);
}

Rect PDEStampMarkInfo::getStampRectToStampOrgRect(const Rect& rect) const
{
    const std::optional<StampDict> stamp = getCurrentStampmarkDict();
    if (!stamp || !isReady()) {
        return {};
    }
    // The rectangle of a user text stamp is used as it comes; others are first converted against
    // iPreviewRect, so setPreviewRect has to be called before.
    const Rect mark =
        integerOf(*stamp, "stampType") == kStampUserText ? rect : convertLeftTopYPosition(iPreviewRect, rect);
    // Takes the margin off all four sides: 595 x 842 at the origin becomes 566.2 x 813.2 at (14.4,
    // 14.4).
    const Rect page =
        Rect::make(i72dpiPaperRect.origin.x + kPageMargin, i72dpiPaperRect.origin.y + kPageMargin,
                   i72dpiPaperRect.size.width - 2 * kPageMargin, i72dpiPaperRect.size.height - 2 * kPageMargin);
    return getStampmarkDataTo72dpi(iPaperDefRect, page, mark);
}

// Turns the stored angle round: 45 gives 315, and -45 gives 405, since the result is not brought
// back below 360. Without a stamp it is 360.
float PDEStampMarkInfo::getAngle() const
{
    const std::optional<StampDict> stamp = getCurrentStampmarkDict();
    return 360.0F - static_cast<float>(stamp ? integerOf(*stamp, "angle") : 0);
}

int32_t PDEStampMarkInfo::getCurrentPaperSize(bool isY) const
{
    if (!getCurrentStampmarkDict()) {
        return 0;
    }
    // The flag is inverted because a true isPrortrait clears y; asking for y therefore needs
    // false.
    const Rect stored = getCurrentStampmarkforPaperRect(!isY);
    return platform::base::truncSaturated(isY ? stored.origin.y : stored.origin.x);
}

bool PDEStampMarkInfo::setCurrentPaperSize(bool isY, int32_t size)
{
    std::optional<StampDict> stamp = getCurrentStampmarkDict();
    if (!stamp) {
        return false;
    }
    const auto found = stamp->find("previewPaperRect");
    // Read from the stamp itself and not through getCurrentStampmarkforPaperRect, which clears one
    // of the two numbers and could lose the one that is to be kept.
    Rect rect = found != stamp->end() ? PDEUtil::FloatNSRectFromNSString(found->second) : Rect{};
    (isY ? rect.origin.y : rect.origin.x) = size;
    (*stamp)["previewPaperRect"] = PDEUtil::NSStringFromFloatNSRect(rect);
    setStampmarkDict(std::move(*stamp), iStampNo);
    return true;
}

// Per-key accessors.

#define STAMP_KEY_ACCESSORS(Name, key)                                                                                 \
    bool PDEStampMarkInfo::setCurrentStampmarkfor##Name(std::string_view value)                                        \
    {                                                                                                                  \
        return setCurrentStampmarkDictForKey(value, key);                                                              \
    }                                                                                                                  \
    Text PDEStampMarkInfo::getCurrentStampmarkfor##Name() const                                                        \
    {                                                                                                                  \
        return getCurrentStampmarkDictForKey(key, false);                                                              \
    }

// Each line defines a setter and a getter for one key. The getter's false has no effect here, as
// the flag matters for previewPaperRect alone.
STAMP_KEY_ACCESSORS(StampName, "stampName")
STAMP_KEY_ACCESSORS(TextStamp, "textStamp")
STAMP_KEY_ACCESSORS(FileName, "fileName")
STAMP_KEY_ACCESSORS(Angle, "angle")
STAMP_KEY_ACCESSORS(Density, "density")
STAMP_KEY_ACCESSORS(Color, "color")
STAMP_KEY_ACCESSORS(StampType, "stampType")
STAMP_KEY_ACCESSORS(FontName, "fontName")
STAMP_KEY_ACCESSORS(FontSize, "fontSize")
STAMP_KEY_ACCESSORS(StyleBold, "boldFlag")
STAMP_KEY_ACCESSORS(StyleItalic, "italicFlag")
STAMP_KEY_ACCESSORS(StyleUnderLine, "underLineFlag")
STAMP_KEY_ACCESSORS(StyleSquare, "squareFlag")
STAMP_KEY_ACCESSORS(StyleCircle, "circleFlag")

#undef STAMP_KEY_ACCESSORS

void PDEStampMarkInfo::setCurrentStampmarkforStampRect(const Rect& rect)
{
    setCurrentStampmarkDictForKey(PDEUtil::NSStringFromFloatNSRect(rect), "stampRect");
}

Rect PDEStampMarkInfo::getCurrentStampmarkforStampRect() const
{
    return PDEUtil::FloatNSRectFromNSString(getCurrentStampmarkDictForKey("stampRect", false).value_or(""));
}

void PDEStampMarkInfo::setCurrentStampmarkforStampOrgRect(const Rect& rect)
{
    // Changes nothing before isReady, unlike the setter for stampRect.
    setCurrentStampmarkDictForKey(PDEUtil::NSStringFromFloatNSRect(rect), "stampOrgRect");
}

Rect PDEStampMarkInfo::getCurrentStampmarkforStampOrgRect() const
{
    return PDEUtil::FloatNSRectFromNSString(getCurrentStampmarkDictForKey("stampOrgRect", false).value_or(""));
}

void PDEStampMarkInfo::setCurrentStampmarkforPaperRect(const Rect& rect)
{
    setCurrentStampmarkDictForKey(PDEUtil::NSStringFromFloatNSRect(rect), "previewPaperRect");
}

Rect PDEStampMarkInfo::getCurrentStampmarkforPaperRect(bool isPrortrait) const
{
    return PDEUtil::FloatNSRectFromNSString(
        getCurrentStampmarkDictForKey("previewPaperRect", isPrortrait).value_or(""));
}

// Numbers and names.

bool PDEStampMarkInfo::checkStampmaekNo(std::string_view number) const
{
    return iDataDictTemp.contains(number);
}

bool PDEStampMarkInfo::checkStampmarkName(std::string_view name) const
{
    for (const auto& [number, stamp] : iDataDictTemp) {
        // The current stamp is passed over so that it can keep its own name, and stamps of type
        // kStampNone do not hold on to theirs.
        if (number == iStampNo || integerOf(stamp, "stampType") == kStampNone) {
            continue;
        }
        const auto found = stamp.find("stampName");
        if (found != stamp.end() && found->second == name) {
            return true;
        }
    }
    return false;
}

std::string PDEStampMarkInfo::getNextUserStampmarkNo() const
{
    // The limit counts stamps in use, whereas the search below also passes over deleted ones. An
    // empty string means that the limit is reached or no number is left.
    if (getUserStampDataDictCount() >= kMaxUserStamps) {
        return "";
    }
    // Deleted numbers stay taken: a job may still name them.
    for (int32_t number = kFirstUserStamp; number <= kMaxStampNumber; ++number) {
        const std::string text = std::to_string(number);
        if (!iDataDictTemp.contains(text)) {
            return text;
        }
    }
    return "";
}

// With Draft and Draft_1 taken by the only two user stamps, neither of them current, tries is 2: i
// = 1 gives Draft_1, still taken, and i = 2 gives Draft_2, which is returned.
std::string PDEStampMarkInfo::getNextUserStampmarkName(std::string_view base) const
{
    std::string candidate(base);
    const size_t tries = getUserStampDataDictCount();
    for (size_t i = 1; i <= tries && checkStampmarkName(candidate); ++i) {
        candidate = std::string(base) + "_" + std::to_string(i);
    }
    return candidate;
}

Rect PDEStampMarkInfo::getStampmarkRect(const std::string& path)
{
    return PDEUtil::getImageRect(path);
}

}  // namespace dialog::preview
