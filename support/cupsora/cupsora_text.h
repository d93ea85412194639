#pragma once
// Splitting of queue names and device URIs, and bounded copies into the
// callers' buffers.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cupsora {

// Copies text into a caller's buffer of size bytes, cut to size - 1 bytes
// and terminated. Nothing happens for a NULL buffer.
void copyOut(char* out, size_t size, std::string_view text);

// A NULL text reads as empty.
inline std::string_view textOf(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

struct QueueName {
    std::string_view queue;   // before the first '@'
    std::string_view server;  // after it; empty without '@'
};
QueueName splitQueueName(std::string_view name);

// The parts of a device URI behind "scheme:" and the two characters after
// it: first part up to the next '/', second part up to the following '/',
// the rest behind it; for USB the path (behind the first part's '/' up to
// '?') and the query value (behind the first '=' after the '?').
struct UriParts {
    std::string_view first;
    std::string_view second;
    std::string_view rest;
    std::string_view path;
    std::string_view query;
};
UriParts splitUri(std::string_view uri);

// The interface type of the URI's scheme, 0 when no prefix matches.
int16_t interfaceTypeOf(std::string_view uri);

}  // namespace cupsora
