#pragma once
// Sounds in WAV files: uncompressed PCM read with a bound on every read, so
// that a truncated file or a header that lies about its sizes is refused or
// cut, never read past its end.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::sound {

struct PcmSound {
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    // 8 (unsigned), 16, 24 or 32 (signed, little-endian).
    uint16_t bitsPerSample = 0;
    // Interleaved frames as stored; always a whole number of frames.
    std::vector<uint8_t> frames;

    uint32_t bytesPerFrame() const { return uint32_t{channels} * (bitsPerSample / 8u); }
    size_t frameCount() const { return frames.size() / bytesPerFrame(); }
};

// The sound in a RIFF/WAVE file's bytes; nullopt when it is not PCM we can
// play or its format chunk is cut. A data chunk longer than the file keeps
// the whole frames the file holds.
std::optional<PcmSound> readWav(std::span<const uint8_t> bytes);

// The same from a file of at most 16 MiB; nullopt when missing or larger.
std::optional<PcmSound> readWavFile(const std::string& path);

}  // namespace platform::sound
