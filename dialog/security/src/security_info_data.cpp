// One tiling mark: its dictionary form, its record for the common
// library's drawers, and its list of security strings.

#include "dialog/security/security_info_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "common/pdf_picture.h"
#include "dialog/model/pde_util.h"
#include "mark_values.h"
#include "platform/base/saturate.h"
#include "platform/cf/url.h"

namespace dialog::security {

namespace {

using model::PDEUtil;
using platform::cf::Value;
using platform::gfx::Rect;

// Values of the security type that markImage() tells apart when it picks a reader. Any other
// value, a missing one included, is tried as PNG first and then as JPEG.
constexpr int kPdfPicture = 4;
constexpr int kPngPicture = 5;
constexpr int kJpegPicture = 6;
// Longest chain of string records taken from a record.
constexpr size_t kMaxChain = 0xFFFF;

// A missing entry, or one that is not a text, gives the zero rectangle, so the caller cannot tell
// it from a stored zero one.
Rect rectOf(const Value& dictionary, std::string_view key)
{
    const std::optional<std::string> text = markText(dictionary.find(key));
    return text ? PDEUtil::FloatNSRectFromNSString(*text) : Rect{};
}

// A text into a record field when it fits whole; the field stays empty
// otherwise, which the drawers refuse rather than use a cut name.
template <size_t N>
void copyWhole(char (&field)[N], const std::optional<std::string>& text)
{
    // The test is strict because the terminator needs a byte of its own: a field of 32 takes at
    // most 31. Nothing is written when the text does not fit, so the field is empty only because
    // tilingSecurityInfo() clears the record before it fills it.
    if (text && text->size() < N) {
        std::memcpy(field, text->data(), text->size());
        field[text->size()] = '\0';
    }
}

// A record's text field, read up to its terminator or its end.
template <size_t N>
Value fieldText(const char (&field)[N])
{
    // The length is bounded by N because a record from elsewhere may fill its field to the last
    // byte with no terminator.
    return Value(std::string(field, strnlen(field, N)));
}

// A field has no way to say "not set", so a missing number becomes 0. Whole-number fields go
// through truncSaturated() before the cast, since casting a double straight to an integer type
// that cannot hold it is undefined behaviour.
template <class Field>
Field recordNumber(const std::optional<double>& number)
{
    if (!number) {
        return 0;
    }
    if constexpr (std::is_floating_point_v<Field>) {
        return static_cast<Field>(*number);
    } else {
        return static_cast<Field>(platform::base::truncSaturated(*number));
    }
}

// An unset number leaves its key out instead of writing 0, so reading the dictionary back gives an
// unset field again.
void setIfSet(Value& dictionary, std::string_view key, const std::optional<double>& number)
{
    if (number) {
        dictionary.set(std::string(key), markNumberValue(*number));
    }
}

void setIfSet(Value& dictionary, std::string_view key, const std::optional<std::string>& text)
{
    if (text) {
        dictionary.set(std::string(key), Value(*text));
    }
}

}  // namespace

// The record is allocated once and owned by this object. tilingSecurityInfo() refills the same
// record at each call, so its address stays the same for as long as the object keeps it.
PDESecurityInfoData::PDESecurityInfoData() : _tilingSecurityInfo(std::make_unique<_TilingSecurityInfo>())
{
    _initializeTilingSecurityInfo();
}

// Delegates first so that the record exists and the fields have their defaults. A key that is not
// found reaches its setter as null, which leaves the field unset. The keys here must match those
// securityInfoDictionary() writes; the move point, the trust mark tile rectangle and the original
// rectangle are in neither, so they keep their defaults.
PDESecurityInfoData::PDESecurityInfoData(const Value& d) : PDESecurityInfoData()
{
    setMarkNo(d.find("markNo"));
    setMarkName(d.find("markName"));
    setFileName(d.find("imageFileName"));
    setTilingType(d.find("tilingType"));
    setSecurityType(d.find("securityType"));
    _markImageRect = rectOf(d, "imageMarkRect");
    _previewPaperRect = rectOf(d, "previewPaperRect");
    setAngle(d.find("textAngle"));
    setDensity(d.find("textDensity"));
    // Unlike the other number setters, this one keeps the value already held when the entry is
    // missing or unreadable.
    setDensityMax(d.find("textDensityMax"));
    setColorNo(d.find("textColor"));
    setStrBlank(d.find("lineHeight"));
    _isChangeString = static_cast<uint8_t>(markFlag(d.find("changeLeadText")));
    setFontName(d.find("fontName"));
    setFontSize(d.find("fontSize"));
    _isUnderLine = static_cast<uint8_t>(markFlag(d.find("underLineFlag")));
    _isSquare = static_cast<uint8_t>(markFlag(d.find("squareFlag")));
    _isCircle = static_cast<uint8_t>(markFlag(d.find("circleFlag")));
    setPosition(d.find("position"));
    setTileSize(d.find("tileSize"));
    setBackPattern(d.find("backPattern"));
    setCopyResult(d.find("copyResult"));
    _frameRect = rectOf(d, "frameRect");
    // A missing list, or one that is not an array, leaves the mark without strings. Entries that
    // are not dictionaries are skipped, so later indexes count the accepted strings and not the
    // places in the stored array.
    const Value* list = d.find("securityStringInfoList");
    if (const platform::cf::Array* strings = list != nullptr ? list->asArray() : nullptr) {
        for (const Value& string : *strings) {
            if (string.is(platform::cf::Type::Dict)) {
                _securityStringInfos.emplace_back(string);
            }
        }
    }
}

PDESecurityInfoData::~PDESecurityInfoData() = default;

// The filling code depends on this clearing: copyWhole() leaves a field alone when a text is
// missing or too long, and stringList is written only when there is at least one string. Without
// it, values from an earlier fill would stay in the record.
void PDESecurityInfoData::_initializeTilingSecurityInfo()
{
    *_tilingSecurityInfo = {};
}

// Optional numbers and texts appear only when set, while rectangles and flags are always written.
// A key changed here must be changed in the dictionary constructor too, or the entry is lost on
// the next load.
Value PDESecurityInfoData::securityInfoDictionary() const
{
    Value d;
    setIfSet(d, "markNo", _markNo);
    setIfSet(d, "markName", _markName);
    setIfSet(d, "imageFileName", _fileName);
    setIfSet(d, "tilingType", _tilingType);
    setIfSet(d, "securityType", _securityType);
    d.set("imageMarkRect", Value(PDEUtil::NSStringFromFloatNSRect(_markImageRect)));
    d.set("previewPaperRect", Value(PDEUtil::NSStringFromFloatNSRect(_previewPaperRect)));
    setIfSet(d, "textAngle", _angle);
    setIfSet(d, "textDensity", _density);
    setIfSet(d, "textDensityMax", _densityMax);
    setIfSet(d, "textColor", _colorNo);
    setIfSet(d, "lineHeight", _strBlank);
    // Flags are written as booleans, any value but 0 as true; markFlag() takes booleans when the
    // dictionary is read back.
    d.set("changeLeadText", Value(_isChangeString != 0));
    setIfSet(d, "fontName", _fontName);
    setIfSet(d, "fontSize", _fontSize);
    d.set("underLineFlag", Value(_isUnderLine != 0));
    d.set("squareFlag", Value(_isSquare != 0));
    d.set("circleFlag", Value(_isCircle != 0));
    setIfSet(d, "position", _position);
    setIfSet(d, "tileSize", _tileSize);
    setIfSet(d, "backPattern", _backPattern);
    setIfSet(d, "copyResult", _copyResult);
    d.set("frameRect", Value(PDEUtil::NSStringFromFloatNSRect(_frameRect)));
    // Preset marks' strings are rebuilt, never stored.
    if (_markNo && *_markNo >= kFirstUserMark && !_securityStringInfos.empty()) {
        // Reached only when the mark has a number, that number is at least kFirstUserMark and
        // there are strings. Otherwise the key is left out altogether, and no empty array is
        // stored.
        platform::cf::Array strings;
        for (const PDESecurityStringInfoData& string : _securityStringInfos) {
            strings.push_back(string.securityStringInfoDictionary());
        }
        d.set("securityStringInfoList", Value(std::move(strings)));
    }
    return d;
}

// Rebuilds the whole record from the fields at each call, so later setter calls show only after
// calling it again. The caller must not free the result: the record belongs to this object and the
// chained string records to the string objects. Removing a string frees its record, so a chain
// obtained earlier must not be walked after that; call this again first.
_TilingSecurityInfo* PDESecurityInfoData::tilingSecurityInfo()
{
    _initializeTilingSecurityInfo();
    _TilingSecurityInfo& r = *_tilingSecurityInfo;
    copyWhole(r.fileName, _fileName);
    r.tilingType = recordNumber<uint16_t>(_tilingType);
    r.securityType = recordNumber<uint32_t>(_securityType);
    r.markImageRect = _markImageRect;
    r.previewPaperRect = _previewPaperRect;
    r.angle = recordNumber<float>(_angle);
    r.density = recordNumber<uint16_t>(_density);
    r.densityMax = recordNumber<int16_t>(_densityMax);
    r.colorNo = recordNumber<uint16_t>(_colorNo);
    r.strBlank = recordNumber<float>(_strBlank);
    r.movePoint = _movePoint;
    r.isChangeString = _isChangeString == 1 ? 1 : 0;
    r.trustMarkTileRect = _trustMarkTileRect;
    // The count field has 16 bits, so the count stops at 65535. A plain cast would turn 65536
    // strings into a count of 0.
    r.stringCount = static_cast<uint16_t>(std::min<size_t>(_securityStringInfos.size(), UINT16_MAX));
    r.markNo = recordNumber<uint16_t>(_markNo);
    copyWhole(r.markName, _markName);
    copyWhole(r.fontInfo.fontName, _fontName);
    r.fontInfo.fontSize = recordNumber<float>(_fontSize);
    r.fontInfo.isUnderLine = _isUnderLine == 1 ? 1 : 0;
    r.fontInfo.isSquare = _isSquare == 1 ? 1 : 0;
    r.fontInfo.isCircle = _isCircle == 1 ? 1 : 0;
    // The encoding is the same constant for every mark, as no field of the mark holds one.
    r.fontInfo.systemEncoding = kMarkTextEncoding;
    r.settingInfo.position = recordNumber<int16_t>(_position);
    r.settingInfo.tileSize = recordNumber<int16_t>(_tileSize);
    r.settingInfo.backPattern = recordNumber<int16_t>(_backPattern);
    r.settingInfo.copyResult = recordNumber<int16_t>(_copyResult);
    r.settingInfo.orgRect = _orgRect;
    r.settingInfo.frameRect = _frameRect;
    // Links the string records in list order. With strings A, B and C, the first pass sets
    // stringList to A, the second sets A's next to B and the third sets B's next to C. C's next
    // stays null and ends the chain.
    _SecurityStringInfo* previous = nullptr;
    for (PDESecurityStringInfoData& string : _securityStringInfos) {
        // This call clears the string's record, its next pointer included. A record is therefore
        // linked onwards only after it has been built, in the pass that follows.
        _SecurityStringInfo* record = string.securityStringInfo();
        (previous != nullptr ? previous->next : r.stringList) = record;
        previous = record;
    }
    return &r;
}

// Takes a record's values into the fields; null changes nothing. The move point, the trust mark
// tile rectangle and the original rectangle are not taken over. The strings are copied out of the
// chain, so the caller's record may go away afterwards.
void PDESecurityInfoData::setTilingSecurityInfo(const _TilingSecurityInfo* record)
{
    if (record == nullptr) {
        return;
    }
    const _TilingSecurityInfo& r = *record;
    const auto number = [](double value) { return Value(value); };
    const Value markNo(static_cast<int64_t>(r.markNo));
    setMarkNo(&markNo);
    // An empty field gives an empty text, not an unset one. That is why markImage() tests the file
    // name for both.
    const Value name = fieldText(r.markName);
    setMarkName(&name);
    const Value file = fieldText(r.fileName);
    setFileName(&file);
    const Value font = fieldText(r.fontInfo.fontName);
    setFontName(&font);
    // The setters take pointers, so the values need storage that lasts through the calls. The
    // order here and the indexes below belong together: a number inserted in the middle shifts
    // each one after it, and the compiler will not notice.
    const Value values[] = {number(r.tilingType),
                            number(r.securityType),
                            number(r.angle),
                            number(r.strBlank),
                            number(r.density),
                            number(r.densityMax),
                            number(r.colorNo),
                            number(r.fontInfo.fontSize),
                            number(r.settingInfo.position),
                            number(r.settingInfo.tileSize),
                            number(r.settingInfo.backPattern),
                            number(r.settingInfo.copyResult)};
    setTilingType(&values[0]);
    setSecurityType(&values[1]);
    setAngle(&values[2]);
    setStrBlank(&values[3]);
    setDensity(&values[4]);
    setDensityMax(&values[5]);
    setColorNo(&values[6]);
    setFontSize(&values[7]);
    setPosition(&values[8]);
    setTileSize(&values[9]);
    setBackPattern(&values[10]);
    setCopyResult(&values[11]);
    _markImageRect = r.markImageRect;
    _previewPaperRect = r.previewPaperRect;
    // The record counts a flag as set only when it is exactly 1; any other value is taken as 0.
    _isChangeString = r.isChangeString == 1 ? 1 : 0;
    _isUnderLine = r.fontInfo.isUnderLine == 1 ? 1 : 0;
    _isSquare = r.fontInfo.isSquare == 1 ? 1 : 0;
    _isCircle = r.fontInfo.isCircle == 1 ? 1 : 0;
    _frameRect = r.settingInfo.frameRect;
    size_t taken = 0;
    // Follows the next pointers and does not look at stringCount. The limit of 65535 records ends
    // the loop even when a chain leads back into itself. The strings are added after those the
    // mark already holds.
    for (const _SecurityStringInfo* s = r.stringList; s != nullptr && taken < kMaxChain; s = s->next, ++taken) {
        PDESecurityStringInfoData string;
        const Value textNo(static_cast<int64_t>(s->textNo));
        // A record has a single number for a string, so it serves both as the string's own number
        // and as the selected one.
        string.setTextNo(&textNo);
        string.setSelectTextNo(&textNo);
        string.setTextString(std::string(s->drawString, strnlen(s->drawString, sizeof s->drawString)));
        _securityStringInfos.push_back(std::move(string));
    }
}

// Reads the file anew at each call and keeps the result in _markImage. The old image is dropped
// first, so a missing name or an unreadable file gives null and not the previous picture.
std::shared_ptr<const platform::gfx::Image> PDESecurityInfoData::markImage()
{
    _markImage.reset();
    if (!_fileName || _fileName->empty()) {
        return nullptr;
    }
    // The file name is held as a file URL; a text that does not convert to a path gives no image.
    const std::optional<std::string> path = platform::cf::pathFromFileURL(*_fileName);
    if (!path) {
        return nullptr;
    }
    // An unset type becomes 0, which matches none of the three picture types and so tries both PNG
    // and JPEG.
    const int type = recordNumber<int>(_securityType);
    if (type == kPdfPicture) {
        // Page 1 at its media box's size, drawn by the registered page drawer.
        if (const auto picture = kernova::marks::openPdfPicture(*path, kernova::marks::PageBoxKind::Media)) {
            // Sizes are rounded up so that a fraction of a point at the edge is not cut: a box of
            // 595.28 by 841.89 gives an image of 596 by 842.
            _markImage = kernova::marks::pdfPictureImage(*picture, static_cast<int>(std::ceil(picture->box.size.width)),
                                                         static_cast<int>(std::ceil(picture->box.size.height)));
        }
        // A PDF that cannot be opened ends here with null; the file is not tried as PNG or JPEG.
        return _markImage;
    }
    if (type != kJpegPicture) {
        _markImage = platform::gfx::Image::fromPNGFile(*path);
    }
    // Reached with no image either because the type is JPEG and PNG was not tried, or because
    // reading as PNG failed. A mark typed as PNG gets no second try.
    if (_markImage == nullptr && type != kPngPicture) {
        _markImage = platform::gfx::Image::fromJPEGFile(*path);
    }
    return _markImage;
}

// The string list.

void PDESecurityInfoData::addSecurityStringInfo(PDESecurityStringInfoData string)
{
    _securityStringInfos.push_back(std::move(string));
}

void PDESecurityInfoData::insertSecurityStringInfo(PDESecurityStringInfoData string, size_t index)
{
    // An index past the end adds the string last: with 3 strings, index 9 becomes 3.
    const size_t at = std::min(index, _securityStringInfos.size());
    _securityStringInfos.insert(_securityStringInfos.begin() + static_cast<std::ptrdiff_t>(at), std::move(string));
}

// The pointer leads into the vector, so adding, inserting or removing a string can make it
// invalid. Use it at once and do not keep it. Null when the index is past the end.
PDESecurityStringInfoData* PDESecurityInfoData::securityStringInfoDataAtIndex(size_t index)
{
    return index < _securityStringInfos.size() ? &_securityStringInfos[index] : nullptr;
}

// Rebuilds the string's own record and, in doing so, clears its next pointer. After this call a
// chain from tilingSecurityInfo() ends at this string, so get that record again before walking the
// list.
_SecurityStringInfo* PDESecurityInfoData::securityStringInfoAtIndex(size_t index)
{
    PDESecurityStringInfoData* string = securityStringInfoDataAtIndex(index);
    return string != nullptr ? string->securityStringInfo() : nullptr;
}

void PDESecurityInfoData::removeSecurityStringInfoAtIndex(size_t index)
{
    // An index past the end is ignored. Later strings move down by one, so indexes held by a
    // caller must be adjusted.
    if (index < _securityStringInfos.size()) {
        _securityStringInfos.erase(_securityStringInfos.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// A null number clears the selection; an index past the end is ignored without notice.
void PDESecurityInfoData::setSecurityStringInfoSelectTextNo(const Value* number, size_t index)
{
    if (PDESecurityStringInfoData* string = securityStringInfoDataAtIndex(index)) {
        string->setSelectTextNo(number);
    }
}

std::optional<std::string> PDESecurityInfoData::selectTextNoAtIndex(size_t index) const
{
    if (index >= _securityStringInfos.size()) {
        return std::nullopt;
    }
    const std::optional<double> select = _securityStringInfos[index].selectTextNo();
    // A string without a selection reads as "0", while an index past the end gives none. A
    // fraction is cut off towards zero.
    return std::to_string(select ? platform::base::truncSaturated(*select) : 0);
}

// Setters.

#define MARK_NUMBER_SETTER(Name, field, kind)                                                                          \
    void PDESecurityInfoData::set##Name(const Value* value)                                                            \
    {                                                                                                                  \
        field = markNumber(value, kind);                                                                               \
    }

// The kind matters only for texts; numbers are stored as given. For the truncated kind, the text
// "12.7" is stored as 12 and "-7.9" as -7, while the number 12.7 stays 12.7. Null and unusable
// values clear the field.
MARK_NUMBER_SETTER(MarkNo, _markNo, NumberText::Integer)
MARK_NUMBER_SETTER(TilingType, _tilingType, NumberText::Integer)
MARK_NUMBER_SETTER(SecurityType, _securityType, NumberText::Integer)
MARK_NUMBER_SETTER(Density, _density, NumberText::Integer)
MARK_NUMBER_SETTER(ColorNo, _colorNo, NumberText::Integer)
MARK_NUMBER_SETTER(Position, _position, NumberText::Integer)
MARK_NUMBER_SETTER(TileSize, _tileSize, NumberText::Integer)
MARK_NUMBER_SETTER(BackPattern, _backPattern, NumberText::Integer)
MARK_NUMBER_SETTER(CopyResult, _copyResult, NumberText::Integer)
MARK_NUMBER_SETTER(Angle, _angle, NumberText::TruncatedFloat)
MARK_NUMBER_SETTER(StrBlank, _strBlank, NumberText::TruncatedFloat)
MARK_NUMBER_SETTER(FontSize, _fontSize, NumberText::TruncatedFloat)

#undef MARK_NUMBER_SETTER

void PDESecurityInfoData::setDensityMax(const Value* value)
{
    // An unusable value does not clear the maximum, so a dictionary without the entry leaves the
    // default in place.
    if (const std::optional<double> number = markNumber(value, NumberText::Integer)) {
        _densityMax = number;
    }
}

void PDESecurityInfoData::setMarkName(const Value* value)
{
    // Null or a value of another kind, such as a number, clears the name; it is not converted to a
    // text. The file name and the font name follow the same rule.
    _markName = markText(value);
}

void PDESecurityInfoData::setFileName(const Value* value)
{
    _fileName = markText(value);
}

void PDESecurityInfoData::setFontName(const Value* value)
{
    _fontName = markText(value);
}

}  // namespace dialog::security
