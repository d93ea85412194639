// The WAV reader: RIFF chunks walked with every size checked against what
// is left of the file.

#include "platform/sound/wav.h"

#include <fstream>

namespace platform::sound {

namespace {

// Turns the bytes of a WAV file into a PcmSound by walking its chunks in order. The format chunk
// must come before the data chunk, because the frame size is needed to cut the samples, and the
// first data chunk ends the walk. u16(), u32() and tagIs() check no bounds, so readWav() makes
// sure of the length before it calls them.
constexpr uint16_t kFormatPCM = 1;
constexpr uint32_t kMaxSampleRate = 768000;
constexpr uint16_t kMaxChannels = 8;
constexpr std::streamoff kMaxFileBytes = 16 << 20;

uint16_t u16(std::span<const uint8_t> b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t u32(std::span<const uint8_t> b, size_t at)
{
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

bool tagIs(std::span<const uint8_t> b, size_t at, const char (&tag)[5])
{
    for (size_t i = 0; i < 4; ++i) {
        if (b[at + i] != static_cast<uint8_t>(tag[i])) {
            return false;
        }
    }
    return true;
}

// At least one channel and 8 bits keep bytesPerFrame() above zero, which the divisions by it rely
// on.
bool playableFormat(const PcmSound& s)
{
    const bool knownWidth =
        s.bitsPerSample == 8 || s.bitsPerSample == 16 || s.bitsPerSample == 24 || s.bitsPerSample == 32;
    return knownWidth && s.channels >= 1 && s.channels <= kMaxChannels && s.sampleRate >= 1 &&
           s.sampleRate <= kMaxSampleRate;
}

}  // namespace

std::optional<PcmSound> readWav(std::span<const uint8_t> bytes)
{
    if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE")) {
        return std::nullopt;
    }
    // The RIFF size is not trusted: the chunks are walked to the file's end.
    PcmSound sound;
    bool haveFormat = false;
    size_t at = 12;
    // at never passes the end of the bytes, so this subtraction cannot wrap; 8 bytes are a chunk's
    // tag and size.
    while (bytes.size() - at >= 8) {
        const uint32_t size = u32(bytes, at + 4);
        const size_t body = at + 8;
        const size_t left = bytes.size() - body;
        if (tagIs(bytes, at, "fmt ")) {
            if (size < 16 || size > left) {
                return std::nullopt;
            }
            if (u16(bytes, body) != kFormatPCM) {
                return std::nullopt;
            }
            sound.channels = u16(bytes, body + 2);
            sound.sampleRate = u32(bytes, body + 4);
            const uint16_t blockAlign = u16(bytes, body + 12);
            sound.bitsPerSample = u16(bytes, body + 14);
            // For 16-bit stereo the block align has to be 2 * 2 = 4.
            if (!playableFormat(sound) || blockAlign != sound.bytesPerFrame()) {
                return std::nullopt;
            }
            haveFormat = true;
        } else if (tagIs(bytes, at, "data")) {
            if (!haveFormat) {
                return std::nullopt;
            }
            // A cut file keeps the whole frames it still holds.
            size_t take = size < left ? size : left;
            take -= take % sound.bytesPerFrame();
            sound.frames.assign(bytes.begin() + static_cast<std::ptrdiff_t>(body),
                                bytes.begin() + static_cast<std::ptrdiff_t>(body + take));
            return sound;
        }
        // Chunks are padded to even sizes.
        const uint64_t next = uint64_t{body} + size + (size & 1u);
        // The sum is 64 bits wide, so a size near 4 GiB cannot wrap round and send the walk
        // backwards.
        if (next > bytes.size()) {
            break;
        }
        at = static_cast<size_t>(next);
    }
    return std::nullopt;
}

std::optional<PcmSound> readWavFile(const std::string& path)
{
    // Opened at the end so that tellg() gives the size, which is checked before memory is taken
    // for it.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileBytes) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    return readWav(bytes);
}

}  // namespace platform::sound
