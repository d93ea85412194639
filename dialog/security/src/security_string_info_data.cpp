// One security string of a tiling mark and its string record.

#include <cstring>

#include "dialog/security/security_info_data.h"
#include "mark_values.h"
#include "platform/base/saturate.h"
#include "platform/base/utf8_text.h"

namespace dialog::security {

// The record is held by pointer, so its address stays the same when the string object moves, for
// example as the mark's vector grows.
PDESecurityStringInfoData::PDESecurityStringInfoData() : _securityStringInfo(std::make_unique<_SecurityStringInfo>())
{
    *_securityStringInfo = {};
}

PDESecurityStringInfoData::PDESecurityStringInfoData(const platform::cf::Value& dictionary)
    : PDESecurityStringInfoData()
{
    setTextNo(dictionary.find("textNo"));
    const platform::cf::Value* select = dictionary.find("selectTextNo");
    // Only a missing key falls back to the string's own number. An entry that is present but
    // unusable leaves the selection unset.
    if (select != nullptr) {
        setSelectTextNo(select);
    } else {
        _selectTextNo = _textNo;
    }
    _textString = markText(dictionary.find("drawString"));
}

PDESecurityStringInfoData::~PDESecurityStringInfoData() = default;
// Moving hands the record over and leaves the source without one, so securityStringInfo() must not
// be called on a moved-from string.
PDESecurityStringInfoData::PDESecurityStringInfoData(PDESecurityStringInfoData&&) noexcept = default;
PDESecurityStringInfoData& PDESecurityStringInfoData::operator=(PDESecurityStringInfoData&&) noexcept = default;

void PDESecurityStringInfoData::setSelectTextNo(const platform::cf::Value* value)
{
    _selectTextNo = markNumber(value, NumberText::Integer);
}

void PDESecurityStringInfoData::setTextNo(const platform::cf::Value* value)
{
    _textNo = markNumber(value, NumberText::Integer);
}

// Unset parts are left out, so an absent selectTextNo is read back as equal to textNo by the
// constructor.
platform::cf::Value PDESecurityStringInfoData::securityStringInfoDictionary() const
{
    platform::cf::Value dictionary;
    if (_selectTextNo) {
        dictionary.set("selectTextNo", markNumberValue(*_selectTextNo));
    }
    if (_textNo) {
        dictionary.set("textNo", markNumberValue(*_textNo));
    }
    if (_textString) {
        dictionary.set("drawString", platform::cf::Value(*_textString));
    }
    return dictionary;
}

// Refills the same record at each call and keeps ownership of it. The selected number is not part
// of the record; only textNo goes in. The next pointer comes out null, and the mark sets it
// afterwards.
_SecurityStringInfo* PDESecurityStringInfoData::securityStringInfo()
{
    *_securityStringInfo = {};
    if (_textNo) {
        _securityStringInfo->textNo = static_cast<uint16_t>(platform::base::truncSaturated(*_textNo));
    }
    if (_textString && !_textString->empty()) {
        // A text past its field is cut on a character boundary.
        platform::base::copyToField(_securityStringInfo->drawString, *_textString);
    }
    return _securityStringInfo.get();
}

}  // namespace dialog::security
