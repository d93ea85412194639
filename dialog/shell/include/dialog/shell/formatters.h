#pragma once
// The input formatters of the dialog's text fields: each judges, keystroke
// by keystroke, the text an edit would leave and answers whether the field
// takes it, keeps its text, or shows a corrected text instead.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/text_field.h"

namespace dialog::shell {

// Numbers in a range, numbers with a half step, and numeric passwords.
// Every refusal and correction beeps.
class PDEIntegerFormatter {
public:
    // The object's text is the text itself both ways.
    static std::string stringForObjectValue(std::string_view value) { return std::string(value); }

    // The verdict on the text p an edit would leave.
    platform::ui::InputVerdict isPartialStringValid(std::string_view p) const;

    int32_t minimum() const { return minimumNum; }
    int32_t maximum() const { return maximumNum; }
    // nullopt counts as 0. The other bound follows so that the range stays
    // a range.
    void setMinimum(std::optional<int32_t> number);
    void setMaximum(std::optional<int32_t> number);
    void setDecimalPointSupport(bool support) { decimalPointSupport = support; }
    // 0 plain number; 1 digits 1-4 only; 2 and 3 digits only.
    void setPasswordMode(int64_t mode) { passwordMode = mode; }
    // Characters at most; 0 (and nullopt) for no limit.
    void setLength(std::optional<int64_t> length) { iLength = length.value_or(0); }
    int64_t getLength() const { return iLength; }

private:
    int32_t minimumNum = 0;
    int32_t maximumNum = 0;
    bool decimalPointSupport = false;
    int64_t passwordMode = 0;
    int64_t iLength = 0;
};

// Formatter mode bits: the character classes a string field admits.
enum StringFormatterMode : int64_t {
    kFormatterDigits = 1,
    kFormatterSymbols = 2,
    kFormatterUpper = 4,
    kFormatterLower = 8,
    kFormatterMultiByte = 16,
    kFormatterSpace = 32,
};

// Names and free text measured in bytes of the text's measuring encoding.
// A refused edit puts the last accepted text back, silently.
class PDEStringFormatter {
public:
    static std::string stringForObjectValue(std::string_view value) { return std::string(value); }

    // The verdict on the text p an edit would leave; an accepted text
    // becomes the change string.
    platform::ui::InputVerdict isPartialStringValid(std::string_view p);

    // Bytes at most; 0 (and nullopt) for no limit.
    void setLength(std::optional<int64_t> length) { iLength = length.value_or(0); }
    int64_t getLength() const { return iLength; }
    // The mode bits; 0 checks no characters.
    void setFormatterMode(int64_t mode) { iFormatterStart = mode; }
    void setChangeStr(std::string_view text) { changeStr = text; }
    const std::string& getChangeStr() const { return changeStr; }
    // When set, the next edit becomes the change string unless it is it.
    void setChangeFlag(bool flag) { isChange = flag; }
    bool getChangeFlag() const { return isChange; }

private:
    int64_t iLength = 0;
    int64_t iFormatterStart = 0;
    std::string changeStr;
    bool isChange = false;
};

// A number text read the way the dialog's fields read them: leading
// blanks, an optional sign, digits and one fraction; 0 when there is none.
double textFloatValue(std::string_view text);

}  // namespace dialog::shell
