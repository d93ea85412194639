#pragma once
// WAV file bytes for the sound tests, with every header field settable so
// that a test can make the header lie.

#include <cstdint>
#include <string>
#include <string_view>

namespace sound_test {

struct WavHeader {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 8000;
    uint16_t bitsPerSample = 16;
    uint16_t blockAlign = 2;
    uint32_t fmtSize = 16;
    // Written as the data chunk's size; ~0u: the real size.
    uint32_t dataSize = ~0u;
};

inline void putLE(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

inline std::string chunk(std::string_view tag, uint32_t size, std::string_view body)
{
    std::string out(tag);
    putLE(out, size, 4);
    out.append(body);
    return out;
}

// "RIFF" and "WAVE", the format chunk, the chunks given, then the data.
inline std::string wavFile(const WavHeader& h, std::string_view samples, std::string_view between = {})
{
    std::string fmt;
    putLE(fmt, h.format, 2);
    putLE(fmt, h.channels, 2);
    putLE(fmt, h.sampleRate, 4);
    putLE(fmt, h.sampleRate * h.blockAlign, 4);
    putLE(fmt, h.blockAlign, 2);
    putLE(fmt, h.bitsPerSample, 2);
    std::string body = "WAVE" + chunk("fmt ", h.fmtSize, fmt) + std::string(between);
    body += chunk("data", h.dataSize == ~0u ? static_cast<uint32_t>(samples.size()) : h.dataSize, samples);
    std::string out = "RIFF";
    putLE(out, static_cast<uint32_t>(body.size()), 4);
    return out + body;
}

}  // namespace sound_test
