// Text conversion between numbered encodings through iconv.

#include "platform/core/encoding.h"

#include <iconv.h>

#include <cerrno>

#include "platform/base/hex_digit.h"
#include "platform/base/utf8_text.h"
#include "single_byte_tables.h"

namespace platform::core {

namespace {

// Shift-JIS and Mac Japanese go through CP932: it keeps 0x5C and 0x7E as
// backslash and tilde both ways (glibc's SHIFT_JIS reads them as yen sign
// and overline) and carries the NEC and IBM rows (circled digits, Roman
// numerals) that Japanese text commonly uses.
const char* iconvName(uint32_t encoding)
{
    // A null result means that iconv is not used for this number: either isOwnEncoding claims it
    // or the encoding is unknown.
    switch (encoding) {
    case kEncodingMacRoman:
        return "MACINTOSH";
    case kEncodingMacJapanese:
        return "CP932";
    case kEncodingShiftJIS:
    case kEncodingWindowsJapanese:
        return "CP932";
    case kEncodingWindowsKorean:
        return "CP949";
    case kEncodingISO2022JP:
        return "ISO-2022-JP";
    case kEncodingEUCJP:
        return "EUC-JP";
    case kEncodingEUCTW:
        return "EUC-TW";
    case kEncodingEUCKR:
        return "EUC-KR";
    case kEncodingGBK:
        return "GBK";
    case kEncodingBig5:
        return "BIG5";
    case kEncodingUTF16:
        // Big-endian is the default when the text has no byte order mark; iconvConvert switches to
        // little-endian if it finds one. As a target this name gives big-endian text without a
        // mark.
        return "UTF-16BE";
    case kEncodingISOLatin1:
        return "ISO-8859-1";
    case kEncodingWindowsLatin1:
        return "CP1252";
    case kEncodingASCII:
        return "ASCII";
    case kEncodingUTF8:
        return "UTF-8";
    case kEncodingUTF16BE:
        return "UTF-16BE";
    case kEncodingUTF16LE:
        return "UTF-16LE";
    case kEncodingISOLatin2:
        return "ISO-8859-2";
    case kEncodingWindowsLatin2:
        return "CP1250";
    case kEncodingWindowsCyrillic:
        return "CP1251";
    case kEncodingWindowsGreek:
        return "CP1253";
    case kEncodingWindowsLatin5:
        return "CP1254";
    default:
        return nullptr;
    }
}

// Owns one conversion descriptor and closes it on every way out of iconvConvert. Copying is
// disabled because two owners would close the same descriptor twice.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (valid()) {
            iconv_close(cd_);
        }
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    // iconv_open reports failure as -1 rather than null, and the destructor must not close that
    // value.
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

constexpr size_t kIconvError = static_cast<size_t>(-1);

// Runs iconv over the input (nullptr flushes the shift state), growing the
// output as needed. False on invalid, incomplete or unconvertible input.
bool runIconv(iconv_t cd, std::string_view* input, std::string& out, size_t& used)
{
    // iconv takes char** for its input but does not write through it.
    char* in = input != nullptr ? const_cast<char*>(input->data()) : nullptr;
    // iconv moves in and inLeft past what it has consumed. They live outside the loop so that a
    // retry with a larger buffer resumes there instead of converting the start again.
    size_t inLeft = input != nullptr ? input->size() : 0;
    for (;;) {
        // Worked out afresh in each round, since the resize below may move the buffer. For the
        // same reason progress is kept as an offset and not as a pointer.
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        const size_t rc = input != nullptr ? iconv(cd, &in, &inLeft, &outPtr, &outLeft)
                                           : iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        // Taken before the result is examined: a call that runs out of room has already written
        // part of the output, and that part must be kept.
        used = static_cast<size_t>(outPtr - out.data());
        if (rc != kIconvError) {
            return true;
        }
        // E2BIG only says that the output is full. Any other error concerns the input and ends the
        // conversion.
        if (errno != E2BIG) {
            return false;
        }
        // Doubling makes progress only from a size above zero, which the caller ensures by
        // starting with at least 16 bytes.
        out.resize(out.size() * 2);
    }
}

std::optional<std::string> iconvConvert(std::string_view bytes, uint32_t from, uint32_t to)
{
    const char* fromName = iconvName(from);
    const char* toName = iconvName(to);
    if (fromName == nullptr || toName == nullptr) {
        return std::nullopt;
    }
    // Only the encoding without a stated byte order looks for a mark. The bytes FF FE 41 00 select
    // little-endian, lose the first two bytes and convert as the letter A.
    if (from == kEncodingUTF16 && bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) {
            fromName = "UTF-16LE";
            bytes.remove_prefix(2);
        } else if (b0 == 0xFE && b1 == 0xFF) {
            bytes.remove_prefix(2);
        }
    }

    IconvHandle cd(toName, fromName);
    if (!cd.valid()) {
        return std::nullopt;
    }
    // Room for common growth without a retry: 5 input bytes give 26 bytes of output space. The
    // constant keeps the buffer from being empty when the input is.
    std::string out(bytes.size() * 2 + 16, '\0');
    size_t used = 0;
    // An empty view may carry a null pointer, which iconv would take as a request to reset its
    // state, so empty input goes straight to the flush.
    if (!bytes.empty() && !runIconv(cd.get(), &bytes, out, used)) {
        return std::nullopt;
    }
    // Must follow the input: a stateful target such as ISO-2022-JP may still owe the escape
    // sequence that returns to ASCII.
    if (!runIconv(cd.get(), nullptr, out, used)) {
        return std::nullopt;
    }
    out.resize(used);
    return out;
}

// The encodings iconv lacks, converted here to and from UTF-8.
const char32_t* byteTable(uint32_t encoding)
{
    switch (encoding) {
    case kEncodingNextStepLatin:
        return detail::kNextStepToUnicode;
    case kEncodingMacSymbol:
        return detail::kSymbolToUnicode;
    default:
        return nullptr;
    }
}

bool isOwnEncoding(uint32_t encoding)
{
    // Non-lossy ASCII is the one own encoding without a table. decodeOwn and encodeOwn rely on
    // this and take a missing table to mean it, so another encoding without a table needs its own
    // branch there.
    return byteTable(encoding) != nullptr || encoding == kEncodingNonLossyASCII;
}

bool isAscii(std::string_view bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

// One "\uxxxx" unit at text[pos] (pos at the backslash); nullopt when the
// four hex digits are not there.
std::optional<char16_t> escapedUnit(std::string_view text, size_t pos)
{
    // The length is tested first, which keeps the read of the next character and the four digits
    // within the text.
    if (pos + 6 > text.size() || text[pos + 1] != 'u') {
        return std::nullopt;
    }
    char16_t unit = 0;
    for (size_t i = pos + 2; i < pos + 6; ++i) {
        const int digit = base::hexDigitValue(text[i]);
        if (digit == base::kNotHexDigit) {
            return std::nullopt;
        }
        unit = static_cast<char16_t>(unit << 4 | digit);
    }
    return unit;
}

// Reverses encodeNonLossy, and also accepts a backslash that begins no known escape. A byte of
// 0x80 or above, an octal value above 255 or an unpaired surrogate fails the whole text.
std::optional<std::string> decodeNonLossy(std::string_view bytes)
{
    if (!isAscii(bytes)) {
        return std::nullopt;
    }
    std::string out;
    // Enough for the whole result, as no escape is shorter than the UTF-8 it stands for: four
    // characters of octal give at most two bytes.
    out.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        const char c = bytes[pos];
        if (c != '\\') {
            out += c;
            ++pos;
        } else if (pos + 1 < bytes.size() && bytes[pos + 1] == '\\') {
            // Both backslashes are consumed together, so digits after a doubled backslash stay
            // plain digits and are not read as an octal escape.
            out += '\\';
            pos += 2;
        } else if (pos + 3 < bytes.size() && isOctal(bytes[pos + 1]) && isOctal(bytes[pos + 2]) &&
                   isOctal(bytes[pos + 3])) {
            // Three octal digits can reach 511, hence the check below. The digits 351 give 192 +
            // 40 + 1 = 233, which is U+00E9.
            const int value = (bytes[pos + 1] - '0') << 6 | (bytes[pos + 2] - '0') << 3 | (bytes[pos + 3] - '0');
            if (value > 0xFF) {
                return std::nullopt;
            }
            base::appendUtf8(out, static_cast<char32_t>(value));
            pos += 4;
        } else if (const std::optional<char16_t> unit = escapedUnit(bytes, pos)) {
            char32_t code = *unit;
            pos += 6;
            // A low surrogate is only valid as the second half of a pair, which the next step
            // consumes, so one met here has no partner.
            if (code >= 0xDC00 && code <= 0xDFFF) {
                return std::nullopt;
            }
            if (code >= 0xD800 && code <= 0xDBFF) {
                const std::optional<char16_t> low = escapedUnit(bytes, pos);
                if (!low || *low < 0xDC00 || *low > 0xDFFF) {
                    return std::nullopt;
                }
                // Each half carries ten bits above 0x10000. For d83d and de00 this is 0x10000 +
                // 0xF400 + 0x200 = 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                pos += 6;
            }
            base::appendUtf8(out, code);
        } else {
            // A backslash that starts no escape stands for itself.
            out += c;
            ++pos;
        }
    }
    return out;
}

// Writes the low 16 bits as exactly four digits, leading zeros included, because escapedUnit
// accepts no fewer. Larger code points must be split by the caller.
void appendEscapedUnit(std::string& out, char32_t unit)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += kHex[(unit >> shift) & 0xF];
    }
}

std::optional<std::string> encodeNonLossy(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> code = base::nextUtf8CodePoint(utf8, pos);
        if (!code) {
            return std::nullopt;
        }
        // A literal backslash is doubled so that the decoder cannot join it with the characters
        // after it into an escape.
        if (*code == '\\') {
            out += "\\\\";
        } else if (*code < 0x80) {
            out += static_cast<char>(*code);
        } else if (*code < 0x100) {
            // Always three digits, as the decoder requires: U+00E9 is 233, which gives 3, 5 and 1.
            out += '\\';
            out += static_cast<char>('0' + (*code >> 6));
            out += static_cast<char>('0' + ((*code >> 3) & 7));
            out += static_cast<char>('0' + (*code & 7));
        } else if (*code < 0x10000) {
            appendEscapedUnit(out, *code);
        } else {
            // Splits the code point into a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose
            // upper bits 0x3D give d83d and whose lower ten bits 0x200 give de00.
            appendEscapedUnit(out, 0xD800 + ((*code - 0x10000) >> 10));
            appendEscapedUnit(out, 0xDC00 + ((*code - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::optional<std::string> decodeOwn(std::string_view bytes, uint32_t from)
{
    const char32_t* table = byteTable(from);
    if (table == nullptr) {
        return decodeNonLossy(bytes);
    }
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const char32_t code = table[static_cast<unsigned char>(c)];
        // One byte without a character fails the whole text; no substitute is put in.
        if (code == detail::kUnmapped) {
            return std::nullopt;
        }
        base::appendUtf8(out, code);
    }
    return out;
}

std::optional<std::string> encodeOwn(std::string_view utf8, uint32_t to)
{
    const char32_t* table = byteTable(to);
    if (table == nullptr) {
        return encodeNonLossy(utf8);
    }
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> code = base::nextUtf8CodePoint(utf8, pos);
        if (!code) {
            return std::nullopt;
        }
        // Most bytes below 0x80 stand for themselves; else the first byte
        // that decodes to the character.
        int byte = *code < 0x80 && table[*code] == *code ? static_cast<int>(*code) : -1;
        // Runs only when the shortcut above found nothing. Scanning upwards makes the lowest byte
        // win when several decode to the same character.
        for (int b = 0; byte < 0 && b < 256; ++b) {
            if (table[b] == *code) {
                byte = b;
            }
        }
        if (byte < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(byte);
    }
    return out;
}

}  // namespace

bool isKnownEncoding(uint32_t encoding)
{
    return iconvName(encoding) != nullptr || isOwnEncoding(encoding);
}

// UTF-8 is the meeting point for the encodings handled here. NextStep to Symbol, for example, is
// decoded to UTF-8, then this function calls itself and encodes from there. A failure at either
// stage gives nullopt and never partial text.
std::optional<std::string> convertText(std::string_view bytes, uint32_t from, uint32_t to)
{
    if (!isKnownEncoding(from) || !isKnownEncoding(to)) {
        return std::nullopt;
    }
    if (isOwnEncoding(from)) {
        std::optional<std::string> utf8 = decodeOwn(bytes, from);
        // A failed decode and a UTF-8 target both end here, since in either case utf8 is already
        // the answer.
        if (!utf8 || to == kEncodingUTF8) {
            return utf8;
        }
        return convertText(*utf8, kEncodingUTF8, to);
    }
    if (isOwnEncoding(to)) {
        if (from == kEncodingUTF8) {
            return encodeOwn(bytes, to);
        }
        const std::optional<std::string> utf8 = convertText(bytes, from, kEncodingUTF8);
        return utf8 ? encodeOwn(*utf8, to) : std::nullopt;
    }
    // ASCII text goes as it stands: the common case, and no iconv needed.
    const bool asciiSide = from == kEncodingASCII || to == kEncodingASCII;
    const bool plainOther =
        (from == kEncodingASCII || from == kEncodingUTF8) && (to == kEncodingASCII || to == kEncodingUTF8);
    // Covers ASCII to ASCII and ASCII to or from UTF-8, where the bytes are the same on both
    // sides. UTF-8 to UTF-8 is left to iconv, which rejects ill-formed text.
    if (asciiSide && plainOther) {
        return isAscii(bytes) ? std::optional<std::string>(bytes) : std::nullopt;
    }
    return iconvConvert(bytes, from, to);
}

std::optional<uint32_t> encodingOfStringEncoding(uint32_t stringEncoding)
{
    // Translates one numbering into the other, so a result can be passed to convertText. Numbers
    // not listed give nullopt instead of a default encoding.
    switch (stringEncoding) {
    case kStringEncodingASCII:
        return kEncodingASCII;
    case kStringEncodingNEXTSTEP:
        return kEncodingNextStepLatin;
    case kStringEncodingJapaneseEUC:
        return kEncodingEUCJP;
    case kStringEncodingUTF8:
        return kEncodingUTF8;
    case kStringEncodingISOLatin1:
        return kEncodingISOLatin1;
    case kStringEncodingSymbol:
        return kEncodingMacSymbol;
    case kStringEncodingNonLossyASCII:
        return kEncodingNonLossyASCII;
    case kStringEncodingShiftJIS:
        return kEncodingShiftJIS;
    case kStringEncodingISOLatin2:
        return kEncodingISOLatin2;
    case kStringEncodingUnicode:
        // The form without a fixed byte order, so convertText will honour a byte order mark at the
        // start of the text.
        return kEncodingUTF16;
    case kStringEncodingWindowsCP1251:
        return kEncodingWindowsCyrillic;
    case kStringEncodingWindowsCP1252:
        return kEncodingWindowsLatin1;
    case kStringEncodingWindowsCP1253:
        return kEncodingWindowsGreek;
    case kStringEncodingWindowsCP1254:
        return kEncodingWindowsLatin5;
    case kStringEncodingWindowsCP1250:
        return kEncodingWindowsLatin2;
    case kStringEncodingMacOSRoman:
        return kEncodingMacRoman;
    default:
        return std::nullopt;
    }
}

}  // namespace platform::core
