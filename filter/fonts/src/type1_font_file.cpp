// The clear-text reader of Type 1 font programs: name and built-in encoding
// from the first lines, every keyword checked to lie within the data.

#include "filter/fonts/type1_font_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "filter/fonts/font_encodings.h"

namespace {

// Reads a Type 1 font's name and built-in encoding from its opening clear-text lines. The
// constructor steps line by line, hands a /FontName line to readName and stops at the first
// encoding it recognises, so a name that follows the encoding is not picked up. Either every code
// is set from the standard encoding at once, or readEncodingArray sets codes one by one. Line
// limits bound the scan when neither keyword appears.
constexpr int kMaxLines = 100;
constexpr int kMaxEncodingLines = 300;
constexpr size_t kLineBuffer = 255;

// The length test comes first so that the comparison can't read past end.
bool startsWith(const char* p, const char* end, std::string_view word)
{
    return static_cast<size_t>(end - p) >= word.size() && std::memcmp(p, word.data(), word.size()) == 0;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The second blank-separated token of a line is "def".
bool secondTokenIsDef(std::string_view s)
{
    // "readonly def" matches, while "def" alone does not, since its second token is empty.
    size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    while (i < s.size() && !isSpace(s[i]))
        ++i;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    size_t start = i;
    while (i < s.size() && !isSpace(s[i]))
        ++i;
    return s.substr(start, i - start) == "def";
}

}  // namespace

Type1FontFile::Type1FontFile(const char* file, int len)
{
    if (!file || len <= 0)
        return;
    const char* end = file + len;
    const char* line = file;
    for (int i = 0; i < kMaxLines && line < end; ++i) {
        if (startsWith(line, end, "/FontName")) {
            readName(line, end);
            line = nextLine(line, end);
        } else if (startsWith(line, end, "/Encoding StandardEncoding def")) {
            encoding_.setAll(standardEncoding);
            return;
        } else if (startsWith(line, end, "/Encoding 256 array")) {
            readEncodingArray(line, end);
            return;
        } else {
            line = nextLine(line, end);
        }
    }
}

void Type1FontFile::readName(const char* line, const char* end)
{
    size_t n = std::min<size_t>(kLineBuffer, static_cast<size_t>(end - line));
    std::string_view buf(line, n);
    buf = buf.substr(0, buf.find('\0'));
    // "/FontName" is 9 characters, so searching from 9 passes over its own slash: "/FontName /Abc
    // def" yields "Abc".
    size_t slash = buf.size() > 9 ? buf.find('/', 9) : std::string_view::npos;
    if (slash == std::string_view::npos)
        return;
    size_t start = slash + 1, stop = start;
    while (stop < buf.size() && !isSpace(buf[stop]))
        ++stop;
    auto name = std::make_unique<char[]>(stop - start + 1);
    std::memcpy(name.get(), buf.data() + start, stop - start);
    name[stop - start] = '\0';
    name_ = std::move(name);
}

// Takes lines of the form "dup 65 /A put", which sets code 65 to "A". Other lines are skipped
// until one whose second token is "def". Returns the start of the line after the last one read.
const char* Type1FontFile::readEncodingArray(const char* line, const char* end)
{
    for (int i = 0; i < kMaxEncodingLines && line < end; ++i) {
        const char* next = nextLine(line, end);
        // At most 255 bytes of a line are examined, but line itself still moves on by the full
        // line.
        std::string_view buf(line, std::min<size_t>(kLineBuffer, static_cast<size_t>(next - line)));
        buf = buf.substr(0, buf.find('\0'));
        line = next;
        size_t p = 0;
        while (p < buf.size() && isBlank(buf[p]))
            ++p;
        if (buf.substr(p, 3) != "dup") {
            if (secondTokenIsDef(buf.substr(p)))
                break;
            continue;
        }
        p += 3;
        while (p < buf.size() && isBlank(buf[p]))
            ++p;
        int code = 0;
        bool tooBig = false;
        while (p < buf.size() && buf[p] >= '0' && buf[p] <= '9') {
            code = code * 10 + (buf[p] - '0');
            // The value is held at 256 once it passes 255, so a long run of digits can't overflow,
            // and the entry is then skipped.
            if (code > 255) {
                tooBig = true;
                code = 256;
            }
            ++p;
        }
        if (p >= buf.size() || tooBig)
            continue;
        while (p < buf.size() && isBlank(buf[p]))
            ++p;
        if (p >= buf.size() || buf[p] != '/')
            continue;
        size_t start = ++p;
        // A line break also ends the name, so a "dup n /name" line without
        // "put" does not carry its line end into the name.
        while (p < buf.size() && !isSpace(buf[p]))
            ++p;
        encoding_.set(code, buf.substr(start, p - start));
    }
    return line;
}
