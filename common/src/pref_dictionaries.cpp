// The three preference records as property-list dictionaries, one key per
// field, by fixed key tables.

#include <charconv>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/mark_records.h"
#include "common/pref_records.h"
#include "common/results.h"
#include "platform/base/utf8_text.h"
#include "platform/core/encoding.h"

namespace {

namespace cf = platform::cf;
namespace core = platform::core;

// Converts preference records, which are plain C structs, to dictionaries and back, driven by
// tables instead of code per field. A record name selects a table; each row gives a dictionary
// key, a byte offset and a Kind that decides both the stored type and the conversion. Writing runs
// valueOf over the rows and replaces the whole dictionary, while reading runs take over them and
// fills the record in place. The two switches must stay mirror images, so a new Kind needs a case
// in both.
enum class Kind {
    Int8,         // uint8 field, SInt8 number
    Int16,        // 16-bit field, SInt16 number
    Int32,        // 32-bit field, SInt32 number
    Float,        // float field, Float32 number
    Double,       // double field, narrowed to a Float32 number
    Bool,         // uint8 field, boolean
    DecimalByte,  // uint8 field, its value as decimal text
    MacRoman,     // text field, string in Mac Roman
    SystemText,   // text field, string in the system encoding
};

// One table row. The kind alone sets how many bytes a number takes in the record, since load and
// store never look at size; a row with Int32 on a 16-bit member would also touch the two bytes
// after it. Only the text kinds use size, and there it must be at least 1 because putText
// subtracts 1 for the terminator.
struct Field {
    const char* key;
    size_t offset;
    Kind kind;
    size_t size = 0;  // text fields: bytes taken when reading, terminator included
};

// Takes offset and size from the struct itself, so moving or resizing a member needs no change
// here. The kind is still chosen by hand and has to match the member's width.
#define FIELD(record, member, key, kind)                                                                               \
    Field                                                                                                              \
    {                                                                                                                  \
        key, offsetof(record, member), Kind::kind, sizeof(record::member)                                              \
    }
// Expands to four rows, one for each coordinate, with flat keys: the name "stampRect" gives
// "stampRect.origin.x", "stampRect.size.width" and so on, not a nested dictionary.
#define RECT(record, member, name)                                                                                     \
    FIELD(record, member.origin.x, name ".origin.x", Double),                                                          \
        FIELD(record, member.origin.y, name ".origin.y", Double),                                                      \
        FIELD(record, member.size.width, name ".size.width", Double),                                                  \
        FIELD(record, member.size.height, name ".size.height", Double)

// Keys often differ from the members, as with markNo stored under "stampNo". The keys are the
// stored format: renaming one makes readDictionaryData miss the value in dictionaries written
// earlier.
const Field kStampFields[] = {
    FIELD(_UserStampInfo, markNo, "stampNo", Int16),
    FIELD(_UserStampInfo, stampName, "stampName", MacRoman),
    // The field has 264 bytes; the stored text gives at most 256 of them.
    Field{"textStamp", offsetof(_UserStampInfo, stampText), Kind::MacRoman, 256},
    FIELD(_UserStampInfo, stampFileURL, "fileName", MacRoman),
    FIELD(_UserStampInfo, angle, "angle", Int16),
    FIELD(_UserStampInfo, density, "density", Int16),
    FIELD(_UserStampInfo, color, "color", Int16),
    FIELD(_UserStampInfo, stampType, "stampType", Int32),
    RECT(_UserStampInfo, markRect, "stampRect"),
    FIELD(_UserStampInfo, fontName, "fontName", SystemText),
    FIELD(_UserStampInfo, fontSize, "fontSize", Float),
    FIELD(_UserStampInfo, isBold, "boldFlag", Int8),
    FIELD(_UserStampInfo, isItalic, "italicFlag", Int8),
    FIELD(_UserStampInfo, isUnder, "underLineFlag", Int8),
    FIELD(_UserStampInfo, isFrame, "squareFlag", Int8),
    FIELD(_UserStampInfo, isCircle, "circleFlag", Int8),
    RECT(_UserStampInfo, textRect, "stampOrgRect"),
    FIELD(_UserStampInfo, encoding, "systemEncoding", Int32),
    FIELD(_UserStampInfo, fontID, "fontID", Int32),
    RECT(_UserStampInfo, measureRect, "previewPaperRect"),
};

const Field kPrinterFields[] = {
    FIELD(_PrinterInfo, printMonitorFlag, "printMonitorFlag", Int32),
    FIELD(_PrinterInfo, mailBinNo, "mailBinNo", Int16),
    FIELD(_PrinterInfo, topOffset, "topOffset", Int16),
    FIELD(_PrinterInfo, leftOffset, "leftOffset", Int16),
    FIELD(_PrinterInfo, backTopOffset, "backTopOffset", Int16),
    FIELD(_PrinterInfo, backLeftOffset, "backLeftOffset", Int16),
    FIELD(_PrinterInfo, detaCompressForm, "detaCompressForm", Int16),
    FIELD(_PrinterInfo, luminosityConv, "luminosityConv", Int16),
    FIELD(_PrinterInfo, densityLevel, "densityLevel", Int16),
    FIELD(_PrinterInfo, paperSizeFree, "paperSizeFree", Bool),
    FIELD(_PrinterInfo, skipBlankPage, "skipBlankPage", Bool),
    FIELD(_PrinterInfo, autoDiscrim, "autoDiscrim", Bool),
    FIELD(_PrinterInfo, addCoatMode, "addCoatMode", Bool),
    FIELD(_PrinterInfo, polygonLine, "polygonLine", Bool),
    FIELD(_PrinterInfo, panelPriority, "panelPriority", Bool),
    FIELD(_PrinterInfo, dotAdjust, "dotAdjust", Bool),
    FIELD(_PrinterInfo, autoContinue, "autoContinue", Bool),
    FIELD(_PrinterInfo, pageProtect, "pageProtect", Bool),
    FIELD(_PrinterInfo, avoidMemory, "avoidMemory", Bool),
    FIELD(_PrinterInfo, monoPriority, "monoPriority", Bool),
    FIELD(_PrinterInfo, isNoFlyingStart, "isNoFlyingStart", Bool),
    FIELD(_PrinterInfo, flyingStartTiming, "flyingStartTiming", DecimalByte),
    FIELD(_PrinterInfo, setInfoFlag, "setInfoFlag", Bool),
};

// All three text fields are SystemText, so UTF-8 content passes through unchanged in both
// directions.
const Field kReserveJobFields[] = {
    FIELD(ReserveJobInfo, isReserveJob, "isReserveJob", Bool),
    FIELD(ReserveJobInfo, reserveJobMode, "reserveJobMode", Int16),
    FIELD(ReserveJobInfo, userName, "userName", SystemText),
    FIELD(ReserveJobInfo, jobName, "jobName", SystemText),
    FIELD(ReserveJobInfo, jobPassword, "jobPassword", SystemText),
    FIELD(ReserveJobInfo, isMakePreviewImage, "isMakePreviewImage", Bool),
};

#undef RECT
#undef FIELD

// The name must match exactly, including case. The span points at a static table, so it stays
// valid after return; nullopt covers both a null and an unknown name, which the two callers treat
// differently.
std::optional<std::span<const Field>> fieldsOf(const char* recordName)
{
    if (recordName == nullptr) {
        return std::nullopt;
    }
    const std::string_view name(recordName);
    if (name == "StampInfo") {
        return kStampFields;
    }
    if (name == "PrinterInfo") {
        return kPrinterFields;
    }
    if (name == "ReserveJob") {
        return kReserveJobFields;
    }
    return std::nullopt;
}

template <class T>
T load(const uint8_t* at)
{
    // Copying bytes avoids reading through a cast pointer, which would need the address to be
    // aligned for T.
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <class T>
void store(uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

// Text fields as stored: Mac Roman fields converted from Mac Roman. The
// system-encoding fields are kept as they are when they are UTF-8; other
// bytes in them are taken as Mac Roman, so that none is lost.
std::optional<std::string> textOf(const uint8_t* at, const Field& field)
{
    const auto* text = reinterpret_cast<const char*>(at);
    // The length stops at field.size, so a field filled to the end without a terminator is not
    // read past.
    const std::string_view bytes(text, ::strnlen(text, field.size));
    if (field.kind == Kind::SystemText && platform::base::isUtf8(bytes)) {
        return std::string(bytes);
    }
    return core::convertText(bytes, core::kEncodingMacRoman, core::kSystemEncoding);
}

// Builds the dictionary value for one row by reading the record at the row's offset; take is its
// inverse.
cf::Value valueOf(const uint8_t* record, const Field& field)
{
    const uint8_t* at = record + field.offset;
    switch (field.kind) {
    case Kind::Int8:
        // The byte is read as signed, so 200 is stored as -56. Taking -56 back gives the byte 200
        // again.
        return cf::Value(int64_t{static_cast<int8_t>(*at)});
    case Kind::Int16:
        return cf::Value(int64_t{load<int16_t>(at)});
    case Kind::Int32:
        return cf::Value(int64_t{load<int32_t>(at)});
    case Kind::Float:
        return cf::Value(static_cast<double>(load<float>(at)));
    case Kind::Double:
        // Rounding through float fixes the stored precision: 0.1 becomes about 0.10000000149. take
        // rounds the same way, so a value that has been through once no longer changes.
        return cf::Value(static_cast<double>(static_cast<float>(load<double>(at))));
    case Kind::Bool:
        // Nonzero bytes all become true, and take writes true as 1, so a byte of 5 comes back as
        // 1.
        return cf::Value(*at != 0);
    case Kind::DecimalByte:
        // The byte is promoted to int, so 7 becomes the text "7" and not a character with code 7.
        return cf::Value(std::to_string(*at));
    case Kind::MacRoman:
    case Kind::SystemText:
        // Text that cannot be converted is stored as an empty string, so the key is still present.
        return cf::Value(textOf(at, field).value_or(std::string()));
    }
    return {};
}

// Accepts a real where an integer is expected and drops its fraction: 2.9 gives 2 and -2.9 gives
// -2.
std::optional<int64_t> integerOf(const cf::Value& value)
{
    if (const std::optional<int64_t> integer = value.asInteger()) {
        return integer;
    }
    // Casting a double outside the int64 range is undefined, so the limits sit just inside 2^63,
    // about 9.223e18. NaN fails both comparisons and ends as nullopt.
    if (const std::optional<double> real = value.asReal()) {
        // Out of range of the field's type counts as not converting.
        if (*real > -9.2e18 && *real < 9.2e18) {
            return static_cast<int64_t>(*real);
        }
    }
    return std::nullopt;
}

// Copies the text into the field, cut to size - 1 bytes (at a character
// boundary for the system encoding) and terminated.
bool putText(uint8_t* at, const Field& field, const std::string& text)
{
    std::string bytes;
    size_t length = 0;
    if (field.kind == Kind::MacRoman) {
        // Converted before the field is touched, so a failure leaves the old text in the record.
        std::optional<std::string> converted = core::convertText(text, core::kSystemEncoding, core::kEncodingMacRoman);
        if (!converted) {
            return false;
        }
        bytes = std::move(*converted);
        // Mac Roman uses one byte per character, so cutting at a byte count cannot split one. With
        // a size of 256, a text of 300 bytes keeps its first 255.
        length = std::min(bytes.size(), field.size - 1);
    } else {
        bytes = text;
        // UTF-8 characters may take several bytes. With a size of 3, "aé" has 3 bytes but only 2
        // fit, which would split the é, so just "a" is kept.
        length = platform::base::utf8CutLength(bytes, field.size - 1);
    }
    std::memcpy(at, bytes.data(), length);
    // Length is at most size - 1, so the terminator stays inside the field. Bytes after it keep
    // their former contents.
    at[length] = '\0';
    return true;
}

// Stores one dictionary value into the record. False means the value has the wrong type or cannot
// be converted, and then the field keeps what it held.
bool take(uint8_t* record, const Field& field, const cf::Value& value)
{
    uint8_t* at = record + field.offset;
    switch (field.kind) {
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32: {
        const std::optional<int64_t> number = integerOf(value);
        if (!number) {
            return false;
        }
        if (field.kind == Kind::Int8) {
            *at = static_cast<uint8_t>(*number);
        } else if (field.kind == Kind::Int16) {
            store(at, static_cast<int16_t>(*number));
        } else {
            store(at, static_cast<int32_t>(*number));
        }
        return true;
    }
    case Kind::Float:
    case Kind::Double: {
        const std::optional<double> number = value.asNumber();
        if (!number) {
            return false;
        }
        // Both kinds go through float, so a Double field receives a value of float precision,
        // matching what valueOf writes.
        const auto narrow = static_cast<float>(*number);
        if (field.kind == Kind::Float) {
            store(at, narrow);
        } else {
            store(at, static_cast<double>(narrow));
        }
        return true;
    }
    case Kind::Bool: {
        const std::optional<bool> flag = value.asBool();
        if (!flag) {
            return false;
        }
        *at = *flag ? 1 : 0;
        return true;
    }
    case Kind::DecimalByte: {
        const std::string* text = value.asString();
        unsigned number = 0;
        if (text == nullptr) {
            return false;
        }
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
        // The whole text must be a number from 0 to 255. "12" is taken; "12 " fails because
        // parsing stops before the end, "256" by the limit, and an empty text by the error code.
        if (error != std::errc() || end != text->data() + text->size() || number > 255) {
            return false;
        }
        *at = static_cast<uint8_t>(number);
        return true;
    }
    case Kind::MacRoman:
    case Kind::SystemText: {
        const std::string* text = value.asString();
        return text != nullptr && putText(at, field, *text);
    }
    }
    return false;
}

}  // namespace

extern "C" int32_t writeDictionaryData(cf::Value* dictionary, const char* recordName, const void* record)
{
    const std::optional<std::span<const Field>> fields = fieldsOf(recordName);
    if (!fields || dictionary == nullptr || record == nullptr) {
        return kernova::kUnusableArgument;
    }
    // Filled apart and moved in at the end, so the caller's dictionary is replaced as a whole and
    // keys it held before are gone. On an argument error it stays untouched.
    cf::Dict keys;
    for (const Field& field : *fields) {
        keys.insert_or_assign(field.key, valueOf(static_cast<const uint8_t*>(record), field));
    }
    *dictionary = cf::Value(std::move(keys));
    return 0;
}

extern "C" int32_t readDictionaryData(const cf::Value* dictionary, const char* recordName, void* record)
{
    const std::optional<std::span<const Field>> fields = fieldsOf(recordName);
    // Tested before the pointers: an unknown record name succeeds without changing anything, even
    // with null arguments, whereas writeDictionaryData rejects it.
    if (!fields) {
        return 0;
    }
    if (dictionary == nullptr || record == nullptr) {
        return kernova::kUnusableArgument;
    }
    int32_t result = 0;
    for (const Field& field : *fields) {
        const cf::Value* value = dictionary->find(field.key);
        // A missing or unusable value does not stop the loop. The remaining fields are still
        // taken, so -1 can come with a partly filled record, and defaults the caller set
        // beforehand survive in the fields that failed.
        if (value == nullptr || !take(static_cast<uint8_t*>(record), field, *value)) {
            result = -1;
        }
    }
    return result;
}
