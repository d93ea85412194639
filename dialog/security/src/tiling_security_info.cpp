// The tiling security model: targets, the mark list, set-up, storage and
// the records completed for drawing.

#include "dialog/security/tiling_security_info.h"

#include <algorithm>
#include <cmath>

#include "common/preference_files.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/ticket_info_era.h"
#include "dialog/preview/mark_geometry.h"
#include "dialog/preview/mark_resources.h"
#include "dialog/preview/picture_folders.h"
#include "platform/base/saturate.h"
#include "platform/base/utf8_text.h"
#include "platform/core/encoding.h"
#include "platform/core/errors.h"

namespace dialog::security {

namespace {

using model::PDEUtil;
using platform::cf::Value;
using platform::gfx::Rect;

// Set-up bits; default marks are made with all seven.
constexpr uint16_t kOverseasSet = 0x01;
constexpr uint16_t kPaperSet = 0x02;
constexpr uint16_t kEncodingSet = 0x04;
constexpr uint16_t kPageSet = 0x08;
constexpr uint16_t kJobNameSet = 0x10;
constexpr uint16_t kDensitySet = 0x20;
constexpr uint16_t kMarkSizeSet = 0x40;
// The seven bits add up to 127, or 0x7F. isReady tests for equality with this value, so a new
// set-up bit must be added here too, or setting it would keep the object from ever being ready.
constexpr uint16_t kReady = 0x7F;

// Numbers 0 and 1 name no mark: both markNumberOf and _defaultSecurityInfoDict turn them away.
constexpr int32_t kFirstMark = 2;
// The highest number getNextTilingSecurityNo hands out. Stored marks may go higher, up to
// kMaxMarkNumber.
constexpr int32_t kLastUserMark = 62;
constexpr int32_t kMaxMarkNumber = 32767;
constexpr int32_t kJobNameLength = 32;
constexpr int16_t kTrustPrefType = 1;
constexpr int16_t kStampPrefType = 2;
constexpr int kTextMark = 7;
// Both rooms count bytes, not characters. A font name of 255 bytes is kept and one of 256 is
// emptied in boundStoredTexts.
constexpr size_t kNameRoom = 255;
constexpr size_t kMarkNameRoom = 263;
// The job filter's rule for a density range without a maximum.
constexpr double kDefaultDensityMax = 6;

bool isEmpty(const Rect& r)
{
    // The tests are negated so that a side that is not a number counts as empty as well; width <=
    // 0 would let it through.
    return !(r.size.width > 0) || !(r.size.height > 0);
}

int16_t wholeSide(double side)
{
    // Clamping comes before the cast, so a side of 40000 becomes 32767 instead of wrapping to a
    // negative number.
    return static_cast<int16_t>(std::clamp(platform::base::truncSaturated(side), -32768, 32767));
}

std::optional<int32_t> markNumberOf(std::string_view text)
{
    const int64_t value = model::choiceInteger(text);
    return value >= kFirstMark && value <= kMaxMarkNumber ? std::optional(static_cast<int32_t>(value)) : std::nullopt;
}

}  // namespace

PDETilingSecurityInfo::PDETilingSecurityInfo(std::optional<std::string_view> printerName,
                                             const platform::cf::Value* stampInfo, const platform::cf::Value* trustInfo)
    : iPrinterName(printerName.value_or(""))
{
    // The era picks the source: the two dictionaries passed in, or the preferences stored under
    // the printer's name. A failure only clears iStatus; marks loaded before it stay in place.
    const int32_t result = model::ticketInfoEra() ? _loadSecurityPref2(stampInfo, trustInfo) : _loadSecurityPref();
    if (result != 0) {
        iStatus = 0;
    }
}

PDETilingSecurityInfo::~PDETilingSecurityInfo() = default;

bool PDETilingSecurityInfo::isReady() const
{
    return initMode == kReady;
}

// Targets.

PDETilingSecurityInfo::TargetDictionary& PDETilingSecurityInfo::_targetDictionary(std::string_view target)
{
    // Unlike currentTargetDictionary, which answers null for an unknown target, this adds an empty
    // dictionary for it, so callers can insert marks straight away.
    auto found = iDataDict.find(target);
    if (found == iDataDict.end()) {
        found = iDataDict.emplace(std::string(target), TargetDictionary{}).first;
    }
    return found->second;
}

PDETilingSecurityInfo::TargetDictionary& PDETilingSecurityInfo::_currentTargetDictionary()
{
    return _targetDictionary(iTarget.value_or(""));
}

const PDETilingSecurityInfo::TargetDictionary* PDETilingSecurityInfo::currentTargetDictionary() const
{
    const auto found = iDataDict.find(iTarget.value_or(""));
    return found != iDataDict.end() ? &found->second : nullptr;
}

const PDETilingSecurityInfo::DensityRange* PDETilingSecurityInfo::currentDensityRange() const
{
    const auto found = iDensityRangeDict.find(iTarget.value_or(""));
    return found != iDensityRangeDict.end() ? &found->second : nullptr;
}

void PDETilingSecurityInfo::setCurrentTarget(std::string_view target)
{
    iTarget = std::string(target);
}

std::string PDETilingSecurityInfo::getDefaultMarkNo() const
{
    // Each target kind keeps its own chosen number, so switching targets and back does not lose
    // the choice. With no target set, the comparison fails and the stamp number is used.
    return iTarget == kTintBlockTarget ? iTMarkNo : iSMarkNo;
}

bool PDETilingSecurityInfo::setCurrentMarkNo(std::optional<std::string_view> number)
{
    // Only a number that has a mark in the current target is accepted; otherwise the earlier
    // choice stays as it was.
    const TargetDictionary* marks = currentTargetDictionary();
    if (!number || marks == nullptr || !marks->contains(*number)) {
        return false;
    }
    (iTarget == kTintBlockTarget ? iTMarkNo : iSMarkNo) = std::string(*number);
    return true;
}

// The mark stays owned by iDataDict. The pointer holds until that mark is deleted, or replaced
// when a stored mark of the same number is loaded.
PDESecurityInfoData* PDETilingSecurityInfo::securityInfoData(std::string_view target,
                                                             std::optional<std::string_view> number)
{
    const auto marks = iDataDict.find(target);
    if (!number || marks == iDataDict.end()) {
        return nullptr;
    }
    const auto found = marks->second.find(*number);
    return found != marks->second.end() ? found->second.get() : nullptr;
}

PDESecurityInfoData* PDETilingSecurityInfo::currentSecurityInfoData()
{
    return securityInfoData(iTarget.value_or(""), getDefaultMarkNo());
}

void PDETilingSecurityInfo::deleteCurrentTilingSecurityInfo()
{
    // The chosen number itself is not changed, so currentSecurityInfoData gives null until
    // setCurrentMarkNo picks another mark or this number is filled again.
    delCurrentMarkNo(getDefaultMarkNo());
}

bool PDETilingSecurityInfo::delCurrentMarkNo(std::string_view number)
{
    TargetDictionary& marks = _currentTargetDictionary();
    const auto found = marks.find(number);
    if (found == marks.end()) {
        return false;
    }
    // This destroys the mark and its key. The number is read once more below, so callers must not
    // pass a view of the key held in the dictionary.
    marks.erase(found);
    delMarkNoInfo(number);
    return true;
}

// Set-up and geometry.

void PDETilingSecurityInfo::setOverseasFlag(bool overseas)
{
    isOverseas = overseas ? 1 : 0;
    initMode |= kOverseasSet;
}

void PDETilingSecurityInfo::setEncoding(uint32_t encoding)
{
    iEncoding = encoding;
    initMode |= kEncodingSet;
}

void PDETilingSecurityInfo::setJobName(std::optional<std::string_view> name)
{
    // A missing name returns before the bit is set, so isReady stays false until a usable name
    // arrives.
    if (!PDEUtil::isValue(name)) {
        return;
    }
    iJobName = PDEUtil::getStringLength(*name) > kJobNameLength ? PDEUtil::getStringLengthString(*name, kJobNameLength)
                                                                : std::string(*name);
    initMode |= kJobNameSet;
}

void PDETilingSecurityInfo::setDensity(int32_t minimum, int32_t maximum, int32_t defaultDensity)
{
    // The first range given for a target wins. After setDensity(1, 6, 3), a call with (1, 10, 5)
    // for the same target leaves the maximum at 6. The set-up bit belongs to the whole object, not
    // to one target.
    iDensityRangeDict.try_emplace(iTarget.value_or(""),
                                  DensityRange{static_cast<uint32_t>(minimum), static_cast<uint32_t>(maximum),
                                               static_cast<uint32_t>(defaultDensity)});
    initMode |= kDensitySet;
}

void PDETilingSecurityInfo::setMarkSize(int32_t minimum, int32_t maximum)
{
    // As with the density, a range already held for this target is kept, and the bit is set either
    // way.
    iMarkSizeRangeDict.try_emplace(iTarget.value_or(""),
                                   SizeRange{static_cast<uint32_t>(minimum), static_cast<uint32_t>(maximum)});
    initMode |= kMarkSizeSet;
}

void PDETilingSecurityInfo::setPaperRect(const Rect& rect)
{
    // Another paper size places the marks again; sizes are compared whole.
    if (!isEmpty(iPaperDefRect) && (wholeSide(iPaperDefRect.size.width) != wholeSide(rect.size.width) ||
                                    wholeSide(iPaperDefRect.size.height) != wholeSide(rect.size.height))) {
        // The test needs the old paper, so it runs before iPaperDefRect is overwritten. The first
        // paper ever set finds an empty rectangle and leaves the frames alone.
        resetFrameRect();
    }
    iPaperDefRect = rect;
    initMode |= kPaperSet;
}

void PDETilingSecurityInfo::set72dpiPageRect(const Rect& rect)
{
    i72dpiPaperRect = rect;
    initMode |= kPageSet;
}

void PDETilingSecurityInfo::resetFrameRect()
{
    // Marks of every target are reset, not just those of the current one, because all of them
    // share the same paper.
    for (auto& [target, marks] : iDataDict) {
        for (auto& [number, mark] : marks) {
            mark->setFrameRect({});
        }
    }
}

Rect PDETilingSecurityInfo::getTrustMarkTileRect(int16_t tileSize)
{
    // The side is (tileSize + 1) * 1024, so size 2 gives 3072. Sizes outside 1 to 3 give an empty
    // rectangle.
    switch (tileSize) {
    case 1:
        return Rect::make(0, 0, 2048, 2048);
    case 2:
        return Rect::make(0, 0, 3072, 3072);
    case 3:
        return Rect::make(0, 0, 4096, 4096);
    default:
        return {};
    }
}

Rect PDETilingSecurityInfo::getMarkRectToMarkOrgRect(const Rect& rect) const
{
    // An empty rectangle comes back unless the current mark exists and set-up is complete, since
    // the conversion below reads the paper and page rectangles.
    const TargetDictionary* marks = currentTargetDictionary();
    if (marks == nullptr || !marks->contains(getDefaultMarkNo()) || !isReady()) {
        return {};
    }
    // The inner call runs first and converts the position within the preview; its result is then
    // taken from the paper to the 72 dpi page.
    return getStampmarkDataTo72dpi(iPaperDefRect, i72dpiPaperRect, convertLeftTopYPosition(iPreviewRect, rect));
}

// The mark list.

std::vector<std::string> PDETilingSecurityInfo::getDataAllKeyList() const
{
    std::vector<std::string> numbers;
    if (const TargetDictionary* marks = currentTargetDictionary()) {
        for (const auto& entry : *marks) {
            numbers.push_back(entry.first);
        }
    }
    return numbers;
}

std::vector<std::string> PDETilingSecurityInfo::getDataUserKeyList() const
{
    std::vector<std::string> numbers;
    // The order comes from iMarkNoInfoDict, the kept list, while getDataAllKeyList follows the
    // dictionary's own order. Presets are in the list too and are filtered out by number.
    const auto order = iMarkNoInfoDict.find(iTarget.value_or(""));
    if (order == iMarkNoInfoDict.end()) {
        return numbers;
    }
    for (const std::string& number : order->second) {
        if (model::choiceInteger(number) >= kFirstUserMark) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

std::string PDETilingSecurityInfo::getNextTilingSecurityNo() const
{
    const TargetDictionary* marks = currentTargetDictionary();
    // The lowest free number is taken, so the number of a deleted mark is used again. An empty
    // string means that every user number up to 62 is taken.
    for (int32_t number = kFirstUserMark; number <= kLastUserMark; ++number) {
        if (marks == nullptr || !marks->contains(std::to_string(number))) {
            return std::to_string(number);
        }
    }
    return "";
}

bool PDETilingSecurityInfo::checkTilingSecurityName(std::string_view name) const
{
    return getMarkNoFromMarkName(name).has_value();
}

std::string PDETilingSecurityInfo::getNextTilingSecurityName(std::string_view base) const
{
    std::string candidate(base);
    for (int suffix = 1; checkTilingSecurityName(candidate); ++suffix) {
        // The suffix is added to the base, not to the last candidate: with "Mark" and "Mark1"
        // taken, the result is "Mark2" and not "Mark12".
        candidate = std::string(base) + std::to_string(suffix);
    }
    return candidate;
}

std::optional<std::string> PDETilingSecurityInfo::getMarkNoFromMarkName(std::string_view name) const
{
    if (const TargetDictionary* marks = currentTargetDictionary()) {
        for (const auto& [number, mark] : *marks) {
            // The match is exact, and a mark without a name matches nothing. If two marks share a
            // name, the first in dictionary order is returned.
            if (mark->markName() == name) {
                return number;
            }
        }
    }
    return std::nullopt;
}

void PDETilingSecurityInfo::setMarkNoInfo(std::string_view number)
{
    // No check for duplicates is made here. createSecurityInfo calls this only after finding that
    // the number has no mark yet.
    iMarkNoInfoDict[iTarget.value_or("")].emplace_back(number);
}

void PDETilingSecurityInfo::delMarkNoInfo(std::string_view number)
{
    std::vector<std::string>& order = iMarkNoInfoDict[iTarget.value_or("")];
    const auto found = std::find(order.begin(), order.end(), number);
    if (found != order.end()) {
        order.erase(found);
    }
}

void PDETilingSecurityInfo::sortMarkNoInfo()
{
    std::vector<std::string>& order = iMarkNoInfoDict[iTarget.value_or("")];
    // A negative result puts a before b. The stable sort keeps numbers that compare equal in the
    // order they were added.
    std::stable_sort(order.begin(), order.end(), [](const std::string& a, const std::string& b) {
        return userArraySort(a.c_str(), b.c_str(), nullptr) < 0;
    });
}

// Default marks.

Value PDETilingSecurityInfo::_defaultSecurityInfoDict(const model::SecurityInfoDefaults& defaults, size_t i,
                                                      const std::optional<std::string>& systemFont) const
{
    const std::string& number = defaults.numbers[i];
    const int64_t value = model::choiceInteger(number);
    // The empty value tells createSecurityInfo to skip this entry.
    if (value < kFirstMark) {
        return Value();
    }
    Value d;
    d.set("markNo", Value(number));
    d.set("markName", Value(defaults.names[i]));
    d.set("securityType", Value(defaults.type));
    // A range set through setDensity takes precedence over the density in the defaults, and only a
    // range supplies textDensityMax.
    const DensityRange* range = currentDensityRange();
    if (range != nullptr) {
        d.set("textDensity", Value(static_cast<int64_t>(range->defaultDensity)));
        d.set("textDensityMax", Value(static_cast<int64_t>(range->maximum)));
    } else if (defaults.deisity) {
        d.set("textDensity", Value(*defaults.deisity));
    }
    const bool isStamp = iTarget == kStampMarkTarget;
    // Without a system font neither the name nor the size is written, so the two keys appear
    // together or not at all.
    if (systemFont) {
        d.set("fontName", Value(*systemFont));
        d.set("fontSize", Value(int64_t{isStamp ? 64 : 120}));
    }
    if (defaults.betweenLine) {
        d.set("lineHeight", Value(*defaults.betweenLine));
    }
    // The list of angles may be shorter than the list of numbers; marks beyond its end get no
    // textAngle key. Names need no such check because createSecurityInfo has compared their count.
    const std::optional<std::string> angle =
        i < defaults.angles.size() ? std::optional(defaults.angles[i]) : std::nullopt;
    if (angle) {
        d.set("textAngle", Value(*angle));
    }
    if (isStamp) {
        d.set("tilingType", Value(int64_t{0}));
        d.set("textColor", Value(int64_t{defaults.isColor ? 6 : 1}));
        d.set("squareFlag", Value(value == 3 || value == 5 || value == 8));
        d.set("circleFlag", Value(value == 4 || value == 13));
    } else {
        d.set("tilingType", Value(int64_t{2}));
        d.set("textColor", Value(int64_t{0}));
        // The table holds pointers to the optional settings, so an absent one can be told apart
        // and its key left out rather than stored empty.
        const std::pair<const char*, const std::optional<std::string>*> settings[] = {
            {"tileSize", &defaults.size}, {"backPattern", &defaults.pattern}, {"copyResult", &defaults.copyResult}};
        for (const auto& [key, setting] : settings) {
            if (*setting) {
                d.set(key, Value(**setting));
            }
        }
    }
    // A user mark of the text type starts with one string, whose text is the mark's name and whose
    // textNo is the mark's own number. With names[i] "Draft" and number "31", it draws "Draft".
    if (value >= kFirstUserMark && model::choiceInteger(defaults.type) == kTextMark) {
        d.set("securityStringInfoList", Value(platform::cf::Array{Value(platform::cf::Dict{
                                            {"textNo", Value(number)}, {"drawString", Value(defaults.names[i])}})}));
    }
    return d;
}

void PDETilingSecurityInfo::createSecurityInfo(const model::SecurityInfoDefaults& defaults)
{
    // Numbers and names are read by the same index, so lists of different lengths are refused as a
    // whole before anything is added.
    if (!isReady() || defaults.numbers.empty() || defaults.numbers.size() != defaults.names.size()) {
        return;
    }
    TargetDictionary& marks = _currentTargetDictionary();
    const std::optional<std::string> systemFont = PDEUtil::getSystemFontName();
    for (size_t i = 0; i < defaults.numbers.size(); ++i) {
        const std::string& number = defaults.numbers[i];
        // Marks already present, such as those loaded from storage, are not overwritten, so a
        // repeated call adds only what is missing.
        if (marks.contains(number)) {
            continue;
        }
        const Value d = _defaultSecurityInfoDict(defaults, i, systemFont);
        if (d.asDict()->empty()) {
            continue;
        }
        // The dictionary and the ordered list are filled together; a mark missing from the list
        // would not show up in getDataUserKeyList.
        marks.emplace(number, std::make_unique<PDESecurityInfoData>(d));
        setMarkNoInfo(number);
    }
}

// Storage.

void PDETilingSecurityInfo::boundStoredTexts(PDESecurityInfoData& mark, preview::MarkResources& resources)
{
    const auto dropLong = [](const std::optional<std::string>& text, size_t room) {
        return text && text->size() > room;
    };
    const Value empty("");
    // An overlong name is emptied, not shortened. Only the texts of the strings further down are
    // cut to fit.
    if (dropLong(mark.markName(), kMarkNameRoom)) {
        mark.setMarkName(&empty);
    }
    if (dropLong(mark.fontName(), kNameRoom)) {
        mark.setFontName(&empty);
    }
    // A mark without a number is checked as number 0. The loader has already set a valid number
    // before it calls this.
    const int32_t number = platform::base::truncSaturated(mark.markNo().value_or(0));
    // Length alone is not enough for a picture: the name must also be known for this mark number,
    // or it is emptied.
    if (dropLong(mark.fileName(), kNameRoom) ||
        (mark.fileName() && !preview::isKnownMarkPicture(number, *mark.fileName(), resources))) {
        mark.setFileName(&empty);
    }
    for (size_t i = 0; i < mark.securityStringInfoCount(); ++i) {
        PDESecurityStringInfoData* string = mark.securityStringInfoDataAtIndex(i);
        if (const std::optional<std::string>& text = string->textString(); text && text->size() > kMarkNameRoom) {
            // The cut is made at a length utf8CutLength gives for the room, so that a character of
            // several bytes is not split.
            string->setTextString(text->substr(0, platform::base::utf8CutLength(*text, kMarkNameRoom)));
        }
    }
}

void PDETilingSecurityInfo::_setCurrentTilingSecurityDict(const Value& stored)
{
    const platform::cf::Dict* entries = stored.asDict();
    // With nothing stored, the current target keeps the marks and order it had.
    if (entries == nullptr || entries->empty()) {
        return;
    }
    preview::MarkResources resources;
    TargetDictionary& marks = _currentTargetDictionary();
    std::vector<std::string>& order = iMarkNoInfoDict[iTarget.value_or("")];
    for (const auto& [key, entry] : *entries) {
        const platform::cf::Dict* fields = entry.asDict();
        if (fields == nullptr || fields->empty()) {
            continue;
        }
        // The number is read from the mark's own field and the stored key is ignored: an entry
        // under key "40" whose field says 35 becomes mark "35".
        auto mark = std::make_unique<PDESecurityInfoData>(entry);
        // A mark goes under its own number; numbers that name no mark are
        // skipped, and a number stored twice is listed once.
        const std::optional<int32_t> number =
            mark->markNo() ? markNumberOf(std::to_string(platform::base::truncSaturated(*mark->markNo())))
                           : std::nullopt;
        if (!number) {
            continue;
        }
        const std::string text = std::to_string(*number);
        const Value markNo(static_cast<int64_t>(*number));
        // The cleaned whole number is written back so that the mark's field and its dictionary key
        // agree when it is saved.
        mark->setMarkNo(&markNo);
        boundStoredTexts(*mark, resources);
        // This test must come before the insertion, after which the number would always be found.
        // A later entry with the same number replaces the earlier mark but keeps its one place in
        // the list.
        if (!marks.contains(text)) {
            order.push_back(text);
        }
        marks.insert_or_assign(text, std::move(mark));
    }
    sortMarkNoInfo();
}

Value PDETilingSecurityInfo::_currentSecurityPrefDict() const
{
    Value d;
    if (const TargetDictionary* marks = currentTargetDictionary()) {
        for (const auto& [number, mark] : *marks) {
            d.set(number, mark->securityInfoDictionary());
        }
    }
    return d;
}

int16_t PDETilingSecurityInfo::_getSecurityType() const
{
    return iTarget == kTintBlockTarget ? kTrustPrefType : kStampPrefType;
}

int32_t PDETilingSecurityInfo::_loadSecurityPref()
{
    const std::optional<std::string> key = PDEUtil::strNSToC(iPrinterName, platform::core::kStringEncodingASCII);
    setCurrentTarget(kTintBlockTarget);
    Value stored;
    if (key && getTilingSecurityDict(kTrustPrefType, key->c_str(), &stored) == 0) {
        _setCurrentTilingSecurityDict(stored);
    }
    setCurrentTarget(kStampMarkTarget);
    Value stamps;
    if (key && getTilingSecurityDict(kStampPrefType, key->c_str(), &stamps) == 0) {
        _setCurrentTilingSecurityDict(stamps);
        return 0;
    }
    // Only the stamp marks decide the result; absent tint block marks are passed over. On both
    // ways out, the stamp target is left as the current one.
    return kNoStoredStampMarks;
}

int32_t PDETilingSecurityInfo::_loadSecurityPref2(const Value* stamp, const Value* trust)
{
    if (stamp != nullptr) {
        setCurrentTarget(kStampMarkTarget);
        _setCurrentTilingSecurityDict(*stamp);
    }
    if (trust != nullptr) {
        setCurrentTarget(kTintBlockTarget);
        _setCurrentTilingSecurityDict(*trust);
    }
    // Whichever dictionary is given has been loaded by now, but success needs both. When both are
    // given, the tint block target ends up current.
    return stamp != nullptr && trust != nullptr ? 0 : platform::core::kParamErr;
}

int32_t PDETilingSecurityInfo::_writeSecurityPref() const
{
    // Only the current target's marks are gathered, so each target has to be made current and
    // saved in its own turn.
    const Value d = _currentSecurityPrefDict();
    const std::optional<std::string> key = PDEUtil::strNSToC(iPrinterName, platform::core::kStringEncodingASCII);
    if (d.asDict()->empty() || !key) {
        return kNoMarksToWrite;
    }
    return setTilingSecurityDict(_getSecurityType(), key->c_str(), &d);
}

std::optional<Value> PDETilingSecurityInfo::saveSecurityInfo()
{
    // Before the ticket era the marks go to the preferences and the caller gets nothing back, not
    // even the result of the write. In the era nothing is written here and the caller receives the
    // dictionary to keep.
    if (!model::ticketInfoEra()) {
        _writeSecurityPref();
        return std::nullopt;
    }
    return _currentSecurityPrefDict();
}

// Templates, alpha and the records for drawing.

std::optional<std::string> PDETilingSecurityInfo::_getTemplalteText(int32_t textNo) const
{
    switch (textNo) {
    case 23:
        return PDEUtil::getUserName();
    case 24:
        return PDEUtil::getHostName();
    case 25:
        // Read once, when first asked: the lookup may wait on the network.
        if (!iIPAddress_String) {
            iIPAddress_String = PDEUtil::getIPAddress();
        }
        return iIPAddress_String;
    case 26:
        return iJobName;
    case 27:
        return PDEUtil::getSystemDateTime(model::kDateOnly);
    case 28:
        return PDEUtil::getSystemDateTime(model::kTimeOnly);
    case 29:
        return PDEUtil::getSystemDateTime(model::kDateAndTime);
    default:
        break;
    }
    // Other numbers stand for marks: the text is the name of the mark with that number in the
    // current target.
    if (const TargetDictionary* marks = currentTargetDictionary()) {
        const auto found = marks->find(std::to_string(textNo));
        if (found != marks->end()) {
            return found->second->markName();
        }
    }
    return std::nullopt;
}

float PDETilingSecurityInfo::_getAlphaFromDensity(double density) const
{
    const DensityRange* range = currentDensityRange();
    const double minimum = range != nullptr ? range->minimum : 0;
    // A range without a maximum reads as the filter reads it.
    const double maximum = range != nullptr && range->maximum != 0 ? range->maximum : kDefaultDensityMax;
    double alpha = 0;
    // The ends are tested first, the minimum before the maximum. For a range of 1 to 6, density 1
    // gives 0.1 rather than 1/6, 3 gives 0.5 and 6 gives 1.0.
    if (density == minimum) {
        alpha = 0.1;
    } else if (density == maximum) {
        alpha = 1.0;
    } else {
        alpha = density / maximum;
    }
    // The clamp catches densities outside the range: with a maximum of 6, density 9 gives 1.5 and
    // becomes 1.0, while 0.3 gives 0.05 and becomes 0.1.
    return static_cast<float>(std::clamp(alpha, 0.1, 1.0));
}

_TilingSecurityInfo* PDETilingSecurityInfo::getTilingSecurityInfo(std::string_view number)
{
    PDESecurityInfoData* mark = securityInfoData(iTarget.value_or(""), number);
    // The record is returned as the mark holds it; the template texts and the alpha are filled in
    // by tilingSecurityInfoFromTarget.
    return mark != nullptr ? mark->tilingSecurityInfo() : nullptr;
}

_TilingSecurityInfo* PDETilingSecurityInfo::getCurrentTilingSecurityInfo()
{
    return tilingSecurityInfoFromTarget(iTarget.value_or(""), getDefaultMarkNo());
}

_TilingSecurityInfo* PDETilingSecurityInfo::tilingSecurityInfoFromTarget(std::string_view target,
                                                                         std::string_view number)
{
    PDESecurityInfoData* mark = securityInfoData(target, number);
    if (mark == nullptr) {
        return nullptr;
    }
    _TilingSecurityInfo* record = mark->tilingSecurityInfo();
    const int64_t markNumber = model::choiceInteger(number);
    size_t i = 0;
    for (_SecurityStringInfo* string = record->stringList; string != nullptr; string = string->next, ++i) {
        // The mark's own strings are read, whichever mark is current.
        const PDESecurityStringInfoData* data = mark->securityStringInfoDataAtIndex(i);
        const std::optional<double> select = data != nullptr ? data->selectTextNo() : std::nullopt;
        // A preset shows the text of its own number, a user mark the one its string selects. When
        // that equals the string's textNo, the stored text stays. A user string with textNo 31
        // that selects 27 gets the date instead, looked up afresh on each call.
        const int32_t shown = markNumber < kFirstUserMark ? static_cast<int32_t>(markNumber)
                                                          : platform::base::truncSaturated(select.value_or(0));
        if (shown == string->textNo) {
            continue;
        }
        const std::optional<std::string> text = _getTemplalteText(platform::base::truncSaturated(select.value_or(0)));
        if (text) {
            platform::base::copyToField(string->drawString, *text);
        }
    }
    if (record->stringList == nullptr) {
        // A preset without strings gets its built-in text here. List and count are set together so
        // that they agree; user marks from 30 upwards get null and keep an empty list.
        if (_SecurityStringInfo* fallback = getSecurityStringInfo(number, 0)) {
            record->stringList = fallback;
            record->stringCount = 1;
        }
    }
    // The alpha is worked out on every call because it depends on the density range, which may be
    // set after the mark was made.
    record->alpha = _getAlphaFromDensity(record->density);
    return record;
}

_SecurityStringInfo* PDETilingSecurityInfo::getSecurityStringInfo(std::string_view number, size_t index)
{
    PDESecurityInfoData* mark = securityInfoData(iTarget.value_or(""), number);
    if (mark == nullptr) {
        return nullptr;
    }
    // An existing string is returned untouched. Past this point the call may change the mark,
    // since a preset's text is added to it.
    if (_SecurityStringInfo* string = mark->securityStringInfoAtIndex(index)) {
        return string;
    }
    const int64_t value = model::choiceInteger(number);
    if (value >= 30) {
        return nullptr;
    }
    // The preset's own text goes into the mark asked for.
    PDESecurityStringInfoData string;
    const Value textNo(value);
    // Both numbers are the preset's own, so tilingSecurityInfoFromTarget finds them equal and
    // keeps the text placed here.
    string.setTextNo(&textNo);
    string.setSelectTextNo(&textNo);
    string.setTextString(_getTemplalteText(static_cast<int32_t>(value)).value_or(""));
    mark->insertSecurityStringInfo(std::move(string), 0);
    // The string went in at position 0, so for a mark that had none, only index 0 finds it.
    return mark->securityStringInfoAtIndex(index);
}

bool PDETilingSecurityInfo::_removeSecurityStringInfoData(std::string_view number, size_t index)
{
    PDESecurityInfoData* mark = securityInfoData(iTarget.value_or(""), number);
    if (mark == nullptr) {
        return false;
    }
    // The answer tells whether the mark exists, not whether it had a string at this index.
    mark->removeSecurityStringInfoAtIndex(index);
    return true;
}

std::string PDETilingSecurityInfo::getCurrentStampmarkforAlpha()
{
    const PDESecurityInfoData* mark = currentSecurityInfoData();
    if (mark == nullptr) {
        return "0";
    }
    // std::to_string writes six decimals, so an alpha of 0.5 reads "0.500000". A mark without a
    // density is treated as density 0.
    return std::to_string(_getAlphaFromDensity(mark->density().value_or(0)));
}

float PDETilingSecurityInfo::getAngle()
{
    const PDESecurityInfoData* mark = currentSecurityInfoData();
    // The direction of turning is reversed: 45 becomes 315. With no mark or no angle the result is
    // 360, not 0.
    return 360.0F - static_cast<float>(mark != nullptr ? mark->angle().value_or(0) : 0);
}

uint32_t PDETilingSecurityInfo::getDensityMax() const
{
    const DensityRange* range = currentDensityRange();
    // Zero stands for no range here, while getCurrentStampmakforMaxDensity answers with no value.
    // _getAlphaFromDensity reads a maximum of zero as kDefaultDensityMax.
    return range != nullptr ? range->maximum : 0;
}

std::optional<std::string> PDETilingSecurityInfo::getCurrentStampmakforMaxDensity() const
{
    const DensityRange* range = currentDensityRange();
    return range != nullptr ? std::optional(std::to_string(range->maximum)) : std::nullopt;
}

std::optional<std::string> PDETilingSecurityInfo::getCurrentStampmakforMinDensity() const
{
    const DensityRange* range = currentDensityRange();
    return range != nullptr ? std::optional(std::to_string(range->minimum)) : std::nullopt;
}

std::optional<std::string> PDETilingSecurityInfo::getCurrentStampmakforMaxMarkSize() const
{
    // The size range is looked up by target, so there is no value until setMarkSize has been
    // called with this target current.
    const auto found = iMarkSizeRangeDict.find(iTarget.value_or(""));
    return found != iMarkSizeRangeDict.end() ? std::optional(std::to_string(found->second.maximum)) : std::nullopt;
}

std::optional<std::string> PDETilingSecurityInfo::getCurrentStampmakforMinMarkSize() const
{
    const auto found = iMarkSizeRangeDict.find(iTarget.value_or(""));
    return found != iMarkSizeRangeDict.end() ? std::optional(std::to_string(found->second.minimum)) : std::nullopt;
}

}  // namespace dialog::security
