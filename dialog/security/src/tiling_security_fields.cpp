// The current mark's fields and security strings, as the panes, the views
// and the settings base read and change them.

#include <charconv>
#include <cmath>

#include "dialog/model/pde_util.h"
#include "dialog/security/tiling_security_info.h"
#include "platform/base/saturate.h"

namespace dialog::security {

namespace {

using platform::cf::Value;
using platform::gfx::Point;
using platform::gfx::Rect;
using Text = std::optional<std::string>;

// A number as a decimal text: whole numbers without a point.
Text numberText(const std::optional<double>& number)
{
    // An unset number stays unset, so callers can tell it from "0".
    if (!number) {
        return std::nullopt;
    }
    // Below 9.0e15 a double still holds each whole number exactly and the cast to int64_t cannot
    // overflow. So 12.0 gives "12", while 12.5 and larger whole numbers go on to to_chars().
    if (std::trunc(*number) == *number && std::fabs(*number) < 9.0e15) {
        return std::to_string(static_cast<int64_t>(*number));
    }
    // to_chars() writes the shortest text that reads back as the same double, such as "12.5", or
    // "1e+16" for a large whole number. That form takes well under 64 characters.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, *number);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

uint8_t flagOf(std::string_view value)
{
    // Reduces any integer but 0 to 1, so the flag setters below store nothing else than 0 or 1.
    return model::choiceInteger(value) != 0 ? 1 : 0;
}

Text flagText(uint8_t flag)
{
    return std::string(flag != 0 ? "1" : "0");
}

// The origin is added because the paper need not start at 0, 0. A paper of 600 by 800 at the
// origin has its centre at 300, 400.
Point paperCentre(const Rect& paper)
{
    return {paper.origin.x + paper.size.width / 2, paper.origin.y + paper.size.height / 2};
}

}  // namespace

// Security strings.

std::optional<std::string> PDETilingSecurityInfo::getCurrentStampmarkforstringCount()
{
    const PDESecurityInfoData* mark = currentSecurityInfoData();
    // None means there is no current mark; a mark without strings gives "0".
    return mark != nullptr ? Text(std::to_string(mark->securityStringInfoCount())) : std::nullopt;
}

// Puts a new string into the current mark at the index. A negative index means the front, and one
// past the end adds the string last, as insertSecurityStringInfo() limits it. False only when
// there is no current mark.
bool PDETilingSecurityInfo::addCurrentStampmarkforTextStamp(std::string_view text, std::string_view number,
                                                            int32_t index)
{
    PDESecurityInfoData* mark = currentSecurityInfoData();
    if (mark == nullptr) {
        return false;
    }
    PDESecurityStringInfoData string;
    // The number goes in as a text and is read by the setters as an integer. Both the string's own
    // number and its selection start out the same.
    const Value textNo{std::string(number)};
    string.setTextNo(&textNo);
    string.setSelectTextNo(&textNo);
    string.setTextString(std::string(text));
    mark->insertSecurityStringInfo(std::move(string), index < 0 ? 0 : static_cast<size_t>(index));
    return true;
}

// Changes the text only when the caller's number names the string at that index, which guards
// against an index that has gone stale. The numbers are compared as texts: a stored 7 matches "7"
// but not "07". A string without a number matches nothing and gives false.
bool PDETilingSecurityInfo::setCurrentStampmarkforTextStamp(std::optional<std::string_view> text,
                                                            std::optional<std::string_view> number, size_t index)
{
    PDESecurityInfoData* mark = currentSecurityInfoData();
    PDESecurityStringInfoData* string = mark != nullptr ? mark->securityStringInfoDataAtIndex(index) : nullptr;
    if (string == nullptr || !model::PDEUtil::isValue(text) || !model::PDEUtil::isValue(number) ||
        numberText(string->textNo()) != *number) {
        return false;
    }
    string->setTextString(std::string(*text));
    return true;
}

bool PDETilingSecurityInfo::delCurrentStampmarkforTextStamp(size_t index)
{
    // Goes by the default mark's number and not by the mark object, and passes on the result of
    // the removal.
    return _removeSecurityStringInfoData(getDefaultMarkNo(), index);
}

// Changes the selection only; the string's own number stays, so setCurrentStampmarkforTextStamp()
// still has to be given the old number. The result tells whether there is a current mark, not
// whether the index was in range.
bool PDETilingSecurityInfo::setCurrentStampmarkforTextNo(std::string_view number, size_t index)
{
    PDESecurityInfoData* mark = currentSecurityInfoData();
    if (mark == nullptr) {
        return false;
    }
    const Value select{std::string(number)};
    mark->setSecurityStringInfoSelectTextNo(&select, index);
    return true;
}

std::optional<std::string> PDETilingSecurityInfo::getCurrentStampmarkforTextNo(size_t index)
{
    PDESecurityInfoData* mark = currentSecurityInfoData();
    if (mark == nullptr || mark->securityStringInfoDataAtIndex(index) == nullptr) {
        return std::nullopt;
    }
    const std::string number = getDefaultMarkNo();
    // For a preset mark, one numbered below kFirstUserMark, each string answers with the mark's
    // own number, whatever its selection. Only user marks answer with the string's selection,
    // where an unset one reads as "0".
    return model::choiceInteger(number) < kFirstUserMark ? Text(number) : mark->selectTextNoAtIndex(index);
}

// Gives the template text for the string's selected number, not the text the string holds. An
// unset selection looks up template 0.
std::optional<std::string> PDETilingSecurityInfo::getCurrentStampmarkforTextStamp(size_t index)
{
    PDESecurityInfoData* mark = currentSecurityInfoData();
    const PDESecurityStringInfoData* string = mark != nullptr ? mark->securityStringInfoDataAtIndex(index) : nullptr;
    if (string == nullptr) {
        return std::nullopt;
    }
    return _getTemplalteText(platform::base::truncSaturated(string->selectTextNo().value_or(0)));
}

std::optional<std::string> PDETilingSecurityInfo::getCurrentStampmarkforUserStampText(size_t index)
{
    PDESecurityInfoData* mark = currentSecurityInfoData();
    const PDESecurityStringInfoData* string = mark != nullptr ? mark->securityStringInfoDataAtIndex(index) : nullptr;
    if (string == nullptr) {
        return std::nullopt;
    }
    // Here kFirstUserMark divides the selected text numbers, not the mark numbers. A selection
    // below it, or none, gives the template text; from it on, the string's own text is given.
    if (string->selectTextNo().value_or(0) < kFirstUserMark) {
        return getCurrentStampmarkforTextStamp(index);
    }
    return string->textString();
}

// Fields of the current mark.

#define MARK_VALUE_FIELD(Name, Setter, Getter)                                                                         \
    bool PDETilingSecurityInfo::setCurrentStampmarkfor##Name(std::string_view value)                                   \
    {                                                                                                                  \
        return setCurrentValue(&PDESecurityInfoData::Setter, value);                                                   \
    }                                                                                                                  \
    Text PDETilingSecurityInfo::getCurrentStampmarkfor##Name()                                                         \
    {                                                                                                                  \
        const PDESecurityInfoData* mark = currentSecurityInfoData();                                                   \
        return mark != nullptr ? Getter(mark) : std::nullopt;                                                          \
    }

// These lambdas stand in for the Getter argument and are called on the spot. They must return an
// optional text, as the other branch of the conditional is nullopt. A comma outside parentheses in
// their bodies would split the macro argument.
#define MARK_NUMBER(field) [](const PDESecurityInfoData* m) { return numberText(m->field()); }
#define MARK_TEXT(field) [](const PDESecurityInfoData* m) { return m->field(); }

// Each line makes a setter and getter pair. Values go in as texts, so the setter named here
// decides how a number is read: an angle of "45.9" is stored as 45 and read back as "45". A getter
// gives none both without a current mark and for an unset field.
MARK_VALUE_FIELD(FileName, setFileName, MARK_TEXT(fileName))
MARK_VALUE_FIELD(TilingType, setTilingType, MARK_NUMBER(tilingType))
MARK_VALUE_FIELD(SecurityType, setSecurityType, MARK_NUMBER(securityType))
MARK_VALUE_FIELD(Angle, setAngle, MARK_NUMBER(angle))
MARK_VALUE_FIELD(Color, setColorNo, MARK_NUMBER(colorNo))
MARK_VALUE_FIELD(StrBlank, setStrBlank, MARK_NUMBER(strBlank))
MARK_VALUE_FIELD(FontName, setFontName, MARK_TEXT(fontName))
MARK_VALUE_FIELD(FontSize, setFontSize, MARK_NUMBER(fontSize))
MARK_VALUE_FIELD(Position, setPosition, MARK_NUMBER(position))
MARK_VALUE_FIELD(TileSize, setTileSize, MARK_NUMBER(tileSize))
MARK_VALUE_FIELD(BackPattern, setBackPattern, MARK_NUMBER(backPattern))

#undef MARK_VALUE_FIELD
#undef MARK_NUMBER
#undef MARK_TEXT

bool PDETilingSecurityInfo::setCurrentValue(void (PDESecurityInfoData::*setter)(const Value*), std::string_view value)
{
    // All text setters of the current mark come through here, so the test for a missing mark is
    // made in one place. False means there was no mark, not that the value was unusable.
    PDESecurityInfoData* mark = currentSecurityInfoData();
    if (mark == nullptr) {
        return false;
    }
    // The value lives only for this call. That is enough, because the setters take a number or a
    // text out of it and keep no pointer.
    const Value stored{std::string(value)};
    (mark->*setter)(&stored);
    return true;
}

bool PDETilingSecurityInfo::setCurrentStampmarkforMarkName(std::string_view value)
{
    return setCurrentValue(&PDESecurityInfoData::setMarkName, value);
}

std::optional<std::string> PDETilingSecurityInfo::getCurrentStampmarkforMarkName() const
{
    // Looks the mark up by its number in the current dictionary instead of asking for the current
    // mark object. None when there is no dictionary, no mark of that number or no name.
    const TargetDictionary* marks = currentTargetDictionary();
    if (marks == nullptr) {
        return std::nullopt;
    }
    const auto found = marks->find(getDefaultMarkNo());
    return found != marks->end() ? found->second->markName() : std::nullopt;
}

// Keeps the density and its maximum together: when there is a range for the current state, its
// maximum is stored with the new density. Without a range the old maximum stays. The density
// itself is not limited to the range here.
bool PDETilingSecurityInfo::setCurrentStampmarkforDensity(std::string_view value)
{
    if (!setCurrentValue(&PDESecurityInfoData::setDensity, value)) {
        return false;
    }
    if (const DensityRange* range = currentDensityRange()) {
        const Value maximum(static_cast<int64_t>(range->maximum));
        // The mark is used without a test because setCurrentValue() has just succeeded, which it
        // does only with a current mark. Keep this after that call.
        currentSecurityInfoData()->setDensityMax(&maximum);
    }
    return true;
}

std::optional<std::string> PDETilingSecurityInfo::getCurrentStampmarkforDensity()
{
    const PDESecurityInfoData* mark = currentSecurityInfoData();
    return mark != nullptr ? numberText(mark->density()) : std::nullopt;
}

bool PDETilingSecurityInfo::setCurrentStampmarkforCopyResult(std::string_view value)
{
    return setCurrentValue(&PDESecurityInfoData::setCopyResult, value);
}

void PDETilingSecurityInfo::setDensityMax(std::string_view value)
{
    // The result is dropped, so without a current mark nothing happens and the caller is not told.
    setCurrentValue(&PDESecurityInfoData::setDensityMax, value);
}

std::shared_ptr<const platform::gfx::Image> PDETilingSecurityInfo::getCurrentSecurityImage()
{
    PDESecurityInfoData* mark = currentSecurityInfoData();
    // Each call reads the picture file again through markImage(), so a caller that draws often
    // should hold on to the result.
    return mark != nullptr ? mark->markImage() : nullptr;
}

// Flags.

#define MARK_FLAG_FIELD(Name, Setter, Getter)                                                                          \
    bool PDETilingSecurityInfo::setCurrentStampmarkfor##Name(std::string_view value)                                   \
    {                                                                                                                  \
        PDESecurityInfoData* mark = currentSecurityInfoData();                                                         \
        if (mark == nullptr) {                                                                                         \
            return false;                                                                                              \
        }                                                                                                              \
        mark->Setter(flagOf(value));                                                                                   \
        return true;                                                                                                   \
    }                                                                                                                  \
    Text PDETilingSecurityInfo::getCurrentStampmarkfor##Name()                                                         \
    {                                                                                                                  \
        const PDESecurityInfoData* mark = currentSecurityInfoData();                                                   \
        return mark != nullptr ? flagText(mark->Getter()) : std::nullopt;                                              \
    }

// Flags have no unset state: a getter gives "1" or "0" when there is a mark, and none only when
// there is not.
MARK_FLAG_FIELD(ChangeString, setChangeString, isChangeString)
MARK_FLAG_FIELD(StyleUnderLine, setUnderLineStyle, isUnderLineStyle)
MARK_FLAG_FIELD(StyleSquare, setSquareStyle, isSquareStyle)
MARK_FLAG_FIELD(StyleCircle, setCircleStyle, isCircleStyle)

#undef MARK_FLAG_FIELD

// Rectangles and the move point.

#define MARK_GEOMETRY_FIELD(Name, Type, Setter, Getter)                                                                \
    bool PDETilingSecurityInfo::setCurrentStampmarkfor##Name(const Type& value)                                        \
    {                                                                                                                  \
        PDESecurityInfoData* mark = currentSecurityInfoData();                                                         \
        if (mark == nullptr) {                                                                                         \
            return false;                                                                                              \
        }                                                                                                              \
        mark->Setter(value);                                                                                           \
        return true;                                                                                                   \
    }                                                                                                                  \
    Type PDETilingSecurityInfo::getCurrentStampmarkfor##Name()                                                         \
    {                                                                                                                  \
        const PDESecurityInfoData* mark = currentSecurityInfoData();                                                   \
        return mark != nullptr ? mark->Getter() : Type{};                                                              \
    }

MARK_GEOMETRY_FIELD(ImageStampRect, Rect, setMarkImageRect, markImageRect)
MARK_GEOMETRY_FIELD(MovePoint, Point, setMovePoint, movePoint)
MARK_GEOMETRY_FIELD(TrustMarkTileRect, Rect, setTrustMarkTileRect, trustMarkTileRect)
MARK_GEOMETRY_FIELD(FrameRect, Rect, setFrameRect, frameRect)

#undef MARK_GEOMETRY_FIELD

void PDETilingSecurityInfo::setCurrentStampmarkforPreviewPaperRect(const Rect& rect)
{
    // Without a current mark the rectangle is dropped silently, unlike the other rectangle
    // setters, which return false.
    if (PDESecurityInfoData* mark = currentSecurityInfoData()) {
        mark->setPreviewPaperRect(rect);
    }
}

Rect PDETilingSecurityInfo::getCurrentStampmarkforPreviewPaperRect() const
{
    // The same lookup by number as for the mark name. A missing dictionary or mark gives the zero
    // rectangle, which looks the same as one that was never set.
    const TargetDictionary* marks = currentTargetDictionary();
    if (marks == nullptr) {
        return {};
    }
    const auto found = marks->find(getDefaultMarkNo());
    return found != marks->end() ? found->second->previewPaperRect() : Rect{};
}

// The given origin is the frame's centre measured from the paper's centre; the stored frame has
// its corner in paper coordinates. On a paper of 600 by 800 at the origin, a rectangle at 10, 20
// sized 100 by 50 is stored at 10 - 50 + 300 = 260 and 20 - 25 + 400 = 395. The size is unchanged.
bool PDETilingSecurityInfo::setCurrentStampmarkforPaperCenterFrameRect(const Rect& rect)
{
    const Point c = paperCentre(getPaperRect());
    return setCurrentStampmarkforFrameRect(Rect::make(rect.origin.x - rect.size.width / 2 + c.x,
                                                      rect.origin.y - rect.size.height / 2 + c.y, rect.size.width,
                                                      rect.size.height));
}

// The reverse of the setter: a frame at 260, 395 sized 100 by 50 gives 260 + 50 - 300 = 10 and 395
// + 25 - 400 = 20. This holds only while the paper rectangle stays the same between the two calls.
// Without a current mark the frame is zero, so the result is minus the paper's centre, not a zero
// rectangle.
Rect PDETilingSecurityInfo::getCurrentStampmarkforPaperCenterFrameRect()
{
    const Point c = paperCentre(getPaperRect());
    const Rect f = getCurrentStampmarkforFrameRect();
    return Rect::make(f.origin.x + f.size.width / 2 - c.x, f.origin.y + f.size.height / 2 - c.y, f.size.width,
                      f.size.height);
}

// What these marks do not keep.

bool PDETilingSecurityInfo::setCurrentStampmarkforSystemEncoding(std::string_view)
{
    // The value is ignored; the result only tells whether there is a current mark.
    return currentSecurityInfoData() != nullptr;
}

std::optional<std::string> PDETilingSecurityInfo::getCurrentStampmarkforSystemEncoding()
{
    // The constant that also goes into each record, given even when there is no current mark.
    return std::to_string(kMarkTextEncoding);
}

bool PDETilingSecurityInfo::setCurrentStampmarkforFontID(std::string_view)
{
    // Accepted but not stored, as with the encoding: fonts are kept by name.
    return currentSecurityInfoData() != nullptr;
}

bool PDETilingSecurityInfo::setCurrentStampmarkforStyleBold(std::string_view)
{
    // Refused even when there is a current mark, and the getter gives none to match. Italic
    // behaves the same way.
    return false;
}

std::optional<std::string> PDETilingSecurityInfo::getCurrentStampmarkforStyleBold()
{
    return std::nullopt;
}

bool PDETilingSecurityInfo::setCurrentStampmarkforStyleItalic(std::string_view)
{
    return false;
}

std::optional<std::string> PDETilingSecurityInfo::getCurrentStampmarkforStyleItalic()
{
    return std::nullopt;
}

bool PDETilingSecurityInfo::setCurrentStampmarkforStampOrgRect(const Rect&)
{
    // Refused too, so a caller must not take false here as a sign that no mark is current.
    return false;
}

Rect PDETilingSecurityInfo::getCurrentStampmarkforStampOrgRect()
{
    // The zero rectangle, whatever original rectangle the mark itself puts into its record.
    return {};
}

}  // namespace dialog::security
