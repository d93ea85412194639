#pragma once
// One second-generation security mark in its three forms: the mark object
// (PDESecurityInfoData, with its security strings PDESecurityStringInfoData),
// its dictionary form as the tiling model stores and loads it, and the
// flat record _TilingSecurityInfo (common/mark_records.h) that the common
// library's tiling drawers read. Each object owns its record, refilled from
// the object on every request; a record stays valid until the next refill
// of the same object or the object's end.
//
// Setters take the value as a dictionary holds it (null for nil): numbers
// keep their value, decimal texts give their integer (or truncated float)
// value, anything else unsets the field. Numbers that are not finite as
// floats count as unset. Unset numbers are 0 in the record.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/mark_records.h"
#include "platform/cf/value.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

namespace dialog::security {

// The encoding number of every mark's texts: UTF-8.
constexpr uint32_t kMarkTextEncoding = 0x08000100;
// The first user mark's number; below it the presets.
inline constexpr int32_t kFirstUserMark = 31;

// A security string: a text number, the selected text number (a template
// below 31, else the string's own number) and the text.
class PDESecurityStringInfoData {
public:
    PDESecurityStringInfoData();
    // initWithSecurityStringDict: "selectTextNo" falls back to the text number.
    explicit PDESecurityStringInfoData(const platform::cf::Value& dictionary);
    ~PDESecurityStringInfoData();
    PDESecurityStringInfoData(PDESecurityStringInfoData&&) noexcept;
    PDESecurityStringInfoData& operator=(PDESecurityStringInfoData&&) noexcept;

    platform::cf::Value securityStringInfoDictionary() const;
    // The string record, refilled: the text number and the text cut to its
    // field on a character boundary; no next string.
    _SecurityStringInfo* securityStringInfo();

    void setSelectTextNo(const platform::cf::Value* value);
    void setTextNo(const platform::cf::Value* value);
    void setTextString(std::optional<std::string> text) { _textString = std::move(text); }
    std::optional<double> selectTextNo() const { return _selectTextNo; }
    std::optional<double> textNo() const { return _textNo; }
    const std::optional<std::string>& textString() const { return _textString; }

private:
    std::optional<double> _selectTextNo;
    std::optional<double> _textNo;
    std::optional<std::string> _textString;
    std::unique_ptr<_SecurityStringInfo> _securityStringInfo;
};

class PDESecurityInfoData {
public:
    // init: everything unset or zero, no strings, a zeroed record.
    PDESecurityInfoData();
    // initWithSecurityInfoDict: every field from its key; list entries that
    // are no dictionaries are skipped.
    explicit PDESecurityInfoData(const platform::cf::Value& dictionary);
    ~PDESecurityInfoData();
    PDESecurityInfoData(const PDESecurityInfoData&) = delete;
    PDESecurityInfoData& operator=(const PDESecurityInfoData&) = delete;

    // The dictionary form; the strings only for marks from 31 with strings.
    platform::cf::Value securityInfoDictionary() const;
    // The record, refilled. Names and file names that do not fit their
    // fields leave them empty.
    _TilingSecurityInfo* tilingSecurityInfo();
    // Fills the object from a record (strings are appended); nothing for null.
    void setTilingSecurityInfo(const _TilingSecurityInfo* record);
    // The picture of the file: page 1 of a PDF (security type 4) drawn at
    // its media box's size through the registered PDF page drawer, else a
    // PNG or JPEG (by the type, else whichever decodes); null when there is
    // no file or it does not load.
    std::shared_ptr<const platform::gfx::Image> markImage();
    static uint32_t systemEncoding() { return kMarkTextEncoding; }

    // The string list.
    void addSecurityStringInfo(PDESecurityStringInfoData string);
    // Appends when the index is at or past the end.
    void insertSecurityStringInfo(PDESecurityStringInfoData string, size_t index);
    PDESecurityStringInfoData* securityStringInfoDataAtIndex(size_t index);
    _SecurityStringInfo* securityStringInfoAtIndex(size_t index);
    void removeSecurityStringInfoAtIndex(size_t index);
    void removeAllSecurityStringInfo() { _securityStringInfos.clear(); }
    size_t securityStringInfoCount() const { return _securityStringInfos.size(); }
    void setSecurityStringInfoSelectTextNo(const platform::cf::Value* number, size_t index);
    std::optional<std::string> selectTextNoAtIndex(size_t index) const;

    // Fields.
    std::optional<double> markNo() const { return _markNo; }
    const std::optional<std::string>& markName() const { return _markName; }
    const std::optional<std::string>& fileName() const { return _fileName; }
    platform::gfx::Rect markImageRect() const { return _markImageRect; }
    std::optional<double> tilingType() const { return _tilingType; }
    std::optional<double> securityType() const { return _securityType; }
    platform::gfx::Rect previewPaperRect() const { return _previewPaperRect; }
    std::optional<double> angle() const { return _angle; }
    std::optional<double> density() const { return _density; }
    std::optional<double> densityMax() const { return _densityMax; }
    std::optional<double> colorNo() const { return _colorNo; }
    std::optional<double> strBlank() const { return _strBlank; }
    platform::gfx::Point movePoint() const { return _movePoint; }
    uint8_t isChangeString() const { return _isChangeString; }
    platform::gfx::Rect trustMarkTileRect() const { return _trustMarkTileRect; }
    const std::optional<std::string>& fontName() const { return _fontName; }
    std::optional<double> fontSize() const { return _fontSize; }
    uint8_t isBoldStyle() const { return _isBold; }
    uint8_t isItalicStyle() const { return _isItalic; }
    uint8_t isUnderLineStyle() const { return _isUnderLine; }
    uint8_t isSquareStyle() const { return _isSquare; }
    uint8_t isCircleStyle() const { return _isCircle; }
    std::optional<double> position() const { return _position; }
    std::optional<double> tileSize() const { return _tileSize; }
    std::optional<double> backPattern() const { return _backPattern; }
    std::optional<double> copyResult() const { return _copyResult; }
    platform::gfx::Rect orgRect() const { return _orgRect; }
    platform::gfx::Rect frameRect() const { return _frameRect; }

    void setMarkNo(const platform::cf::Value* value);
    void setMarkName(const platform::cf::Value* value);
    void setFileName(const platform::cf::Value* value);
    void setMarkImageRect(const platform::gfx::Rect& rect) { _markImageRect = rect; }
    void setTilingType(const platform::cf::Value* value);
    void setSecurityType(const platform::cf::Value* value);
    void setPreviewPaperRect(const platform::gfx::Rect& rect) { _previewPaperRect = rect; }
    void setAngle(const platform::cf::Value* value);
    void setDensity(const platform::cf::Value* value);
    // A value that is neither number nor text leaves the old one.
    void setDensityMax(const platform::cf::Value* value);
    void setColorNo(const platform::cf::Value* value);
    void setStrBlank(const platform::cf::Value* value);
    void setMovePoint(const platform::gfx::Point& point) { _movePoint = point; }
    void setChangeString(uint8_t flag) { _isChangeString = flag; }
    void setTrustMarkTileRect(const platform::gfx::Rect& rect) { _trustMarkTileRect = rect; }
    void setFontName(const platform::cf::Value* value);
    void setFontSize(const platform::cf::Value* value);
    void setBoldStyle(uint8_t flag) { _isBold = flag; }
    void setItalicStyle(uint8_t flag) { _isItalic = flag; }
    void setUnderLineStyle(uint8_t flag) { _isUnderLine = flag; }
    void setSquareStyle(uint8_t flag) { _isSquare = flag; }
    void setCircleStyle(uint8_t flag) { _isCircle = flag; }
    void setPosition(const platform::cf::Value* value);
    void setTileSize(const platform::cf::Value* value);
    void setBackPattern(const platform::cf::Value* value);
    void setCopyResult(const platform::cf::Value* value);
    void setOrgRect(const platform::gfx::Rect& rect) { _orgRect = rect; }
    void setFrameRect(const platform::gfx::Rect& rect) { _frameRect = rect; }

private:
    // Zeroes the whole record.
    void _initializeTilingSecurityInfo();

    std::optional<double> _markNo;
    std::optional<std::string> _markName;
    std::optional<std::string> _fileName;
    std::shared_ptr<const platform::gfx::Image> _markImage;
    platform::gfx::Rect _markImageRect{};
    std::optional<double> _tilingType;
    std::optional<double> _securityType;
    platform::gfx::Rect _previewPaperRect{};
    std::optional<double> _angle;
    std::optional<double> _density;
    std::optional<double> _densityMax;
    std::optional<double> _colorNo;
    std::optional<double> _strBlank;
    platform::gfx::Point _movePoint{};
    uint8_t _isChangeString = 0;
    platform::gfx::Rect _trustMarkTileRect{};
    std::optional<std::string> _fontName;
    std::optional<double> _fontSize;
    uint8_t _isBold = 0;
    uint8_t _isItalic = 0;
    uint8_t _isUnderLine = 0;
    uint8_t _isSquare = 0;
    uint8_t _isCircle = 0;
    std::optional<double> _position;
    std::optional<double> _tileSize;
    std::optional<double> _backPattern;
    std::optional<double> _copyResult;
    platform::gfx::Rect _orgRect{};
    platform::gfx::Rect _frameRect{};
    std::vector<PDESecurityStringInfoData> _securityStringInfos;
    std::unique_ptr<_TilingSecurityInfo> _tilingSecurityInfo;
};

}  // namespace dialog::security
