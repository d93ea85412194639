// Text conversion between numbered encodings through iconv.

#include "platform/core/encoding.h"

#include <iconv.h>

#include <cerrno>

namespace platform::core {

namespace {

// Shift-JIS and Mac Japanese go through CP932: it keeps 0x5C and 0x7E as
// backslash and tilde both ways (glibc's SHIFT_JIS reads them as yen sign
// and overline) and carries the NEC and IBM rows (circled digits, Roman
// numerals) that Japanese text commonly uses.
const char* iconvName(uint32_t encoding)
{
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
    default:
        return nullptr;
    }
}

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
    size_t inLeft = input != nullptr ? input->size() : 0;
    for (;;) {
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        const size_t rc = input != nullptr ? iconv(cd, &in, &inLeft, &outPtr, &outLeft)
                                           : iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        used = static_cast<size_t>(outPtr - out.data());
        if (rc != kIconvError) {
            return true;
        }
        if (errno != E2BIG) {
            return false;
        }
        out.resize(out.size() * 2);
    }
}

}  // namespace

bool isKnownEncoding(uint32_t encoding)
{
    return iconvName(encoding) != nullptr;
}

std::optional<std::string> convertText(std::string_view bytes, uint32_t from, uint32_t to)
{
    const char* fromName = iconvName(from);
    const char* toName = iconvName(to);
    if (fromName == nullptr || toName == nullptr) {
        return std::nullopt;
    }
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
    std::string out(bytes.size() * 2 + 16, '\0');
    size_t used = 0;
    if (!bytes.empty() && !runIconv(cd.get(), &bytes, out, used)) {
        return std::nullopt;
    }
    if (!runIconv(cd.get(), nullptr, out, used)) {
        return std::nullopt;
    }
    out.resize(used);
    return out;
}

}  // namespace platform::core
