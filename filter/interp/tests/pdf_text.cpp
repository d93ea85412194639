// A small reader of PDF object text for tests, with streams in memory.

#include "pdf_text.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "filter/core/gmem.h"
#include "filter/core/gstring.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/pdf_stream.h"
#include "platform/pdf/value.h"

namespace pdf_text {

namespace {

// A stream over bytes held in memory.
class MemStream : public PDFStream {
public:
    MemStream(std::string bytes, Dict* dict) : PDFStream(platform::pdf::Value{}), data(std::move(bytes))
    {
        setDict(dict);
    }
    void reset() override { pos = 0; }
    void reset(int) override { pos = 0; }
    void close() override {}
    // Bytes are widened as unsigned, which leaves -1 to mean the end of the data only; lookChar
    // does the same without advancing.
    int getChar() override { return pos < data.size() ? static_cast<unsigned char>(data[pos++]) : -1; }
    int lookChar() override { return pos < data.size() ? static_cast<unsigned char>(data[pos]) : -1; }

private:
    std::string data;
    size_t pos = 0;
};

// These characters end a word. Anything else, '%' included, is taken as part of it.
bool isDelim(char c)
{
    return c == '[' || c == ']' || c == '<' || c == '>' || c == '(' || c == ')' || c == '/' || c == '{' || c == '}' ||
           c == ' ' || c == '\n' || c == '\t' || c == '\r';
}

class Reader {
public:
    explicit Reader(std::string_view text) : s(text) {}

    // Recursive descent: the first character picks the form, and pos moves past what was read. On
    // false, obj may hold a half-filled array or dictionary, so the caller has to free it.
    bool object(Object* obj, int depth)
    {
        obj->initNull();
        // Each container reads its contents at depth + 1, so a long run of '[' ends here instead
        // of using up the stack.
        if (depth > 32) {
            return false;
        }
        skipSpace();
        if (pos >= s.size()) {
            return false;
        }
        const char c = s[pos];
        if (c == '[') {
            ++pos;
            obj->initArray();
            while (true) {
                skipSpace();
                if (pos >= s.size()) {
                    return false;
                }
                if (s[pos] == ']') {
                    ++pos;
                    return true;
                }
                Object elem;
                if (!object(&elem, depth + 1)) {
                    elem.free();
                    return false;
                }
                // On success elem is not freed here, because its contents now belong to the array.
                obj->arrayAdd(&elem);
            }
        }
        // Tested before the single '<' below, which would otherwise read a dictionary as a hex
        // string.
        if (s.substr(pos, 2) == "<<") {
            pos += 2;
            obj->initDict();
            while (true) {
                skipSpace();
                if (s.substr(pos, 2) == ">>") {
                    pos += 2;
                    break;
                }
                if (pos >= s.size() || s[pos] != '/') {
                    return false;
                }
                Object key;
                // The result can go unchecked. At a '/' only the depth limit makes this fail, and
                // then the value, read at the same depth, fails too, so getName is not reached on
                // a null key.
                object(&key, depth + 1);
                Object val;
                if (!object(&val, depth + 1)) {
                    key.free();
                    val.free();
                    return false;
                }
                // The dictionary gets its own copy of the name because key is freed right after.
                obj->dictAdd(copyString(key.getName()), &val);
                key.free();
            }
            skipSpace();
            if (s.substr(pos, 6) == "stream") {
                pos += 6;
                // Just one space is dropped and a newline stays as data: "stream abc endstream"
                // yields "abc " with its trailing space.
                if (pos < s.size() && s[pos] == ' ') {
                    ++pos;
                }
                const size_t end = s.find("endstream", pos);
                // Without an "endstream" the stream takes the rest of the text.
                const size_t stop = end == std::string_view::npos ? s.size() : end;
                std::string bytes(s.substr(pos, stop - pos));
                pos = end == std::string_view::npos ? s.size() : end + 9;
                Dict* dict = obj->getDict();
                // Taken before obj is freed, since that drops the object's own reference and could
                // delete the dictionary the stream is about to use.
                dict->incRef();
                obj->free();
                obj->initStream(new MemStream(std::move(bytes), dict));
            }
            return true;
        }
        if (c == '<') {
            ++pos;
            std::string bytes;
            // Holds the high digit until its partner arrives; -1 means none is waiting.
            int nibble = -1;
            while (pos < s.size() && s[pos] != '>') {
                const char h = s[pos++];
                int v = -1;
                if (h >= '0' && h <= '9') {
                    v = h - '0';
                } else if (h >= 'a' && h <= 'f') {
                    v = h - 'a' + 10;
                } else if (h >= 'A' && h <= 'F') {
                    v = h - 'A' + 10;
                }
                if (v < 0) {
                    continue;
                }
                if (nibble < 0) {
                    nibble = v;
                } else {
                    bytes += static_cast<char>(nibble * 16 + v);
                    nibble = -1;
                }
            }
            // An odd last digit counts as the high half: <4A5> gives the bytes 0x4A and 0x50.
            if (nibble >= 0) {
                bytes += static_cast<char>(nibble * 16);
            }
            // Steps over the '>'; the limit matters when the string is unclosed and pos is already
            // at the end.
            pos = std::min(pos + 1, s.size());
            obj->initString(new GString(bytes.data(), static_cast<int>(bytes.size())));
            return true;
        }
        if (c == '(') {
            ++pos;
            // The string ends at the first ')'. Nested parentheses and backslash escapes get no
            // special treatment.
            const size_t end = s.find(')', pos);
            const size_t stop = end == std::string_view::npos ? s.size() : end;
            std::string bytes(s.substr(pos, stop - pos));
            pos = std::min(stop + 1, s.size());
            obj->initString(new GString(bytes.data(), static_cast<int>(bytes.size())));
            return true;
        }
        if (c == '/') {
            ++pos;
            obj->initName(word().c_str());
            return true;
        }
        const std::string w = word();
        // The character is a delimiter that no branch above took, such as ')' or ']'.
        if (w.empty()) {
            ++pos;
            return false;
        }
        if (w == "true" || w == "false") {
            obj->initBool(w == "true");
            return true;
        }
        // obj was already made null on entry.
        if (w == "null") {
            return true;
        }
        char* end = nullptr;
        if (w.find('.') != std::string::npos) {
            const double v = std::strtod(w.c_str(), &end);
            obj->initReal(v);
        } else {
            const long long v = std::strtoll(w.c_str(), &end, 10);
            // Integers outside int become reals, so 2147483648 is kept as 2147483648.0. Longer
            // ones arrive here clamped by strtoll and become reals too.
            if (v > 2147483647LL || v < -2147483648LL) {
                obj->initReal(static_cast<double>(v));
            } else {
                obj->initInt(static_cast<int>(v));
            }
        }
        // The whole word has to be a number: "12ab" stops at 'a' and is refused, as is "1e5",
        // which has no dot and so goes through strtoll.
        return end != nullptr && *end == '\0';
    }

    bool atEnd()
    {
        skipSpace();
        return pos >= s.size();
    }

private:
    void skipSpace()
    {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\n' || s[pos] == '\t' || s[pos] == '\r')) {
            ++pos;
        }
    }

    std::string word()
    {
        const size_t start = pos;
        while (pos < s.size() && !isDelim(s[pos])) {
            ++pos;
        }
        return std::string(s.substr(start, pos - start));
    }

    // Only a view, so the caller's text must outlive the reader.
    std::string_view s;
    size_t pos = 0;
};

}  // namespace

bool parse(std::string_view text, Object* obj)
{
    Reader reader(text);
    // Text left over also fails: "1 2" reads the 1 and then finds more. Resetting obj to null
    // leaves nothing half-built for the caller to free.
    if (!reader.object(obj, 0) || !reader.atEnd()) {
        obj->free();
        obj->initNull();
        return false;
    }
    return true;
}

}  // namespace pdf_text
