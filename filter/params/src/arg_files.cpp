// Readers of argument files.

#include "filter/params/arg_files.h"

#include <cstring>
#include <string>

#include "filter/core/gfile.h"

namespace filter::params {

namespace {
constexpr int kLineBytes = 8192;

// Writes at most size - 1 bytes and a terminator, so a longer value is cut: with size 4, "abcdef"
// is stored as "abc".
void store(char* out, size_t size, const std::string& value)
{
    if (size == 0) {
        return;
    }
    const size_t n = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(out, value.data(), n);
    out[n] = '\0';
}
}  // namespace

// Collects one argument per call. Tabs are dropped, and a '%' or line end stops the line. Lines
// that yield no text are skipped while value is empty. Returns 0 with out untouched when the input
// ends first.
int getParam(char* out, size_t size, FILE* f)
{
    std::string value;
    std::string line(kLineBytes, '\0');
    while (getLine(line.data(), kLineBytes, f) != nullptr) {
        bool continued = false;
        for (const char* p = line.c_str(); *p != '\0'; ++p) {
            if (*p == '\n' || *p == '\r' || *p == '%') {
                break;
            }
            if (*p == '\t') {
                continue;
            }
            if (*p == '\\') {
                continued = true;
                // The backslash becomes a single space and the rest of its line is ignored, so
                // "a\" followed by "b" gives "a b".
                if (value.empty() || value.back() != ' ') {
                    value += ' ';
                }
                break;
            }
            value += *p;
        }
        if (!continued && !value.empty()) {
            store(out, size, value);
            return 1;
        }
    }
    if (!value.empty()) {
        // A continuation on the last line: keep what came, without the space.
        if (value.back() == ' ') {
            value.pop_back();
        }
        store(out, size, value);
        return 1;
    }
    return 0;
}

int getParamSimple(char* out, size_t size, FILE* f)
{
    std::string line(kLineBytes, '\0');
    while (getLine(line.data(), kLineBytes, f) != nullptr) {
        const size_t length = std::strlen(line.c_str());
        // Also keeps length - 2 below from wrapping around.
        if (length <= 5) {
            continue;
        }
        const char* at = std::strstr(line.c_str(), "argv[");
        if (at == nullptr) {
            continue;
        }
        // With "argv[" at offset 0 in a 14-byte line, from is 9 and to is 12, so bytes 9 to 11 are
        // kept.
        const size_t from = static_cast<size_t>(at - line.c_str()) + 9;
        const size_t to = length - 2;
        store(out, size, from < to ? std::string(line.c_str() + from, to - from) : std::string());
        return 1;
    }
    return 0;
}

}  // namespace filter::params
