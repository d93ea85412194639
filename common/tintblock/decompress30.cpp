// Coding 30: per-channel predictive coding with adaptive run lengths. Each
// channel keeps a small state from row to row (last and other value, mode,
// last and repeated run length) that chooses the meaning of the next code.

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "common/results.h"
#include "common/tint_block_codecs.h"
#include "lsb_bit_reader.h"

namespace {

// Where a run's samples come from: Keep leaves what the row buffer holds from the row above, Last
// and Other write the channel's two remembered values.
enum class RunKind { Keep, Last, Other };

// A value code: a number, zero, the long code or the escape.
struct ValueCode {
    enum Kind { Number, Zero, Long, Escape } kind;
    int32_t value;
};

ValueCode readValueCode(kernova::LsbBitReader& in)
{
    unsigned category = 0;
    if (in.bit() == 0) {
        category = in.bit() == 0 ? 1 : 2;  // '00', '01'
    } else if (in.bit() == 0) {
        if (in.bit() == 1) {
            return {ValueCode::Zero, 0};  // '101'
        }
        category = 3;  // '100'
    } else {
        // '11', then n more ones ended by a zero: categories 4 to 7 for n
        // up to 3, long for 4; five more ones are the escape.
        unsigned ones = 0;
        // Counting stops at five, so the escape has no closing zero: 1111110 is Long, 1111111 is
        // Escape.
        while (ones < 5 && in.bit() == 1) {
            ++ones;
        }
        if (ones == 4) {
            return {ValueCode::Long, 0};
        }
        if (ones == 5) {
            return {ValueCode::Escape, 0};
        }
        category = 4 + ones;
    }
    // The upper half of the raw range stands for itself, the lower half for negative numbers. In
    // category 3, raw 4 to 7 stay 4 to 7, and raw 0 to 3 become -7 to -4.
    const auto raw = static_cast<int32_t>(in.bits(category));
    const int32_t half = 1 << (category - 1);
    return {ValueCode::Number, raw >= half ? raw : raw - ((1 << category) - 1)};
}

// One per channel, kept for the whole image, so a row starts with the values, mode and run lengths
// that the row before left. mode is 2, 3 or 4 and picks the operation table's row as mode - 2.
struct ChannelState {
    uint8_t last = 255;
    uint8_t other = 0;
    int mode = 2;
    // Length of the latest Last or Other run; Keep runs do not touch it.
    uint32_t lastRun = 1;
    uint32_t repeatedRun = 1;
};

// Decodes one channel of one row in place: the buffer still holds the row above, and each sample
// is replaced at its turn. Each row and channel gets a new object, so x_ and previous_ start
// afresh while the state carries over.
class ChannelRowDecoder {
public:
    ChannelRowDecoder(kernova::LsbBitReader& in, ChannelState& state, unsigned char* row, uint32_t width,
                      unsigned channels, unsigned channel, bool firstRow)
        : in_(in), s_(state), row_(row), width_(width), channels_(channels), channel_(channel), firstRow_(firstRow)
    {}

    bool decode()
    {
        bool forcedRun = false;
        while (x_ < width_) {
            // A forced run has no operation code: its length codes follow the literals directly.
            // Literals that reach the row's end also end this loop, so no forced run is read then.
            if (forcedRun) {
                forcedRun = false;
                if (!run(RunKind::Last)) {
                    return false;
                }
            } else {
                const auto step = operation();
                if (!step) {
                    return false;
                }
                forcedRun = *step;
            }
            if (in_.overrun()) {
                return false;
            }
        }
        in_.alignToByte();
        return !in_.overrun();
    }

private:
    unsigned char& sample(uint32_t x) { return row_[static_cast<size_t>(x) * channels_ + channel_]; }

    // One operation; the result tells whether a forced run follows.
    std::optional<bool> operation()
    {
        // Ones are counted up to a zero, so 0 is code 1 and 110 is code 3; five ones are code 6,
        // with no closing zero.
        unsigned code = 1;
        while (code < 6 && in_.bit() == 1) {
            ++code;
        }
        enum Op { KeepRun, OtherRun, LastRun, Single, LiteralRun, PreviousRun, SingleThenRepeat };
        // The rows are modes 2, 3 and 4; the last two differ only in code 1.
        static constexpr Op kByMode[3][6] = {
            {KeepRun, OtherRun, LastRun, Single, LiteralRun, PreviousRun},
            {LiteralRun, Single, KeepRun, LastRun, OtherRun, LiteralRun},
            {SingleThenRepeat, Single, KeepRun, LastRun, OtherRun, LiteralRun},
        };
        switch (kByMode[s_.mode - 2][code - 1]) {
        case KeepRun:
            return runOrFail(RunKind::Keep);
        case OtherRun:
            return runOrFail(RunKind::Other);
        case LastRun:
            return runOrFail(RunKind::Last);
        // previous_ starts each row as Keep, so before any other run this keeps samples from the
        // row above.
        case PreviousRun:
            return runOrFail(previous_);
        case Single:
            s_.mode = 4;
            literals(1);
            return true;
        case LiteralRun:
            s_.mode = 3;
            literals(width_);
            return true;
        case SingleThenRepeat:
            literals(1);
            if (!repeatLast()) {
                return std::nullopt;
            }
            return false;
        }
        return std::nullopt;
    }

    std::optional<bool> runOrFail(RunKind kind)
    {
        if (!run(kind)) {
            return std::nullopt;
        }
        return false;
    }

    // Reads the run's length codes and fills it.
    bool run(RunKind kind)
    {
        uint64_t total = 0;
        bool first = true;
        for (;;) {
            const ValueCode code = readValueCode(in_);
            uint64_t length = 0;
            switch (code.kind) {
            case ValueCode::Escape:
                return false;
            case ValueCode::Long:
                // After a length of 255, Long adds nothing and only ends the run, which is how a
                // run of exactly 255 is coded.
                length = first ? width_ - x_ : 0;
                break;
            case ValueCode::Zero:
                length = 1;
                break;
            case ValueCode::Number:
                // Positive values give odd lengths and negative ones even lengths: 1 is 3, -1 is
                // 2, 127 is 255.
                length = code.value > 0 ? 2u * static_cast<uint64_t>(code.value) + 1
                                        : 2u * static_cast<uint64_t>(-static_cast<int64_t>(code.value));
                break;
            }
            total += length;
            first = false;
            // Checked for each code and before fill(), so a run cannot write past the row.
            if (in_.overrun() || total > width_ - x_) {
                return false;
            }
            // A length of 255 means that another code follows: 300 is 255 + 45, coded as 127 and
            // 22. Long ends the run even if the rest of the row is 255 samples.
            if (length != 255 || code.kind == ValueCode::Long) {
                break;
            }
        }
        if (kind == RunKind::Other) {
            s_.mode = 2;
        }
        fill(kind, static_cast<uint32_t>(total));
        // The comparison needs the old lastRun. Runs of 4, 4 and 7 leave repeatedRun at 4 and
        // lastRun at 7.
        if (kind != RunKind::Keep) {
            if (total == s_.lastRun) {
                s_.repeatedRun = static_cast<uint32_t>(total);
            }
            s_.lastRun = static_cast<uint32_t>(total);
        }
        finishRun(kind);
        return true;
    }

    // The run of the last value as long as the repeated run length.
    bool repeatLast()
    {
        const uint32_t length = s_.repeatedRun;
        if (length > width_ - x_) {
            return false;
        }
        fill(RunKind::Last, length);
        s_.lastRun = length;
        finishRun(RunKind::Last);
        return true;
    }

    void fill(RunKind kind, uint32_t length)
    {
        if (kind != RunKind::Keep) {
            const uint8_t v = kind == RunKind::Last ? s_.last : s_.other;
            for (uint32_t i = 0; i < length; ++i) {
                sample(x_ + i) = v;
            }
        }
        x_ += length;
    }

    void finishRun(RunKind kind)
    {
        // The run's final sample becomes the last value. After a Keep run that is a sample from
        // the row above; after an Other run the two remembered values trade places.
        if (x_ > 0) {
            becomeLast(sample(x_ - 1));
        }
        previous_ = kind;
    }

    void becomeLast(uint8_t v)
    {
        // Without this test a repeated value would overwrite other, and both would be the same.
        if (v != s_.last) {
            s_.other = s_.last;
            s_.last = v;
        }
    }

    // Up to max literal samples, ended early by an escape or the row's end.
    void literals(uint32_t max)
    {
        for (uint32_t n = 0; n < max && x_ < width_; ++n) {
            const ValueCode code = readValueCode(in_);
            // Nothing is stored on overrun; decode() checks the reader afterwards and reports the
            // failure.
            if (code.kind == ValueCode::Escape || in_.overrun()) {
                return;
            }
            // Long is the difference +128, just beyond what a Number reaches. The cast wraps
            // modulo 256, so 200 + 100 gives 44.
            const int32_t diff = code.kind == ValueCode::Long ? 128 : code.value;
            const auto v = static_cast<uint8_t>(prediction() + diff);
            sample(x_++) = v;
            becomeLast(v);
        }
    }

    int32_t prediction()
    {
        if (firstRow_) {
            return x_ == 0 ? 0 : sample(x_ - 1);
        }
        // Not yet written: the buffer still holds the sample above.
        const int32_t above = sample(x_);
        // The mean is rounded down: 7 above and 4 to the left predict 5.
        return x_ == 0 ? above : (above + sample(x_ - 1)) / 2;
    }

    kernova::LsbBitReader& in_;
    ChannelState& s_;
    unsigned char* row_;
    uint32_t width_;
    unsigned channels_;
    unsigned channel_;
    bool firstRow_;
    uint32_t x_ = 0;
    RunKind previous_ = RunKind::Keep;
};

}  // namespace

extern "C" int32_t decompress30(const unsigned char* data, uint32_t compressedSize, uint32_t width, uint32_t height,
                                unsigned char* out, unsigned char* work, int32_t bytesPerPixel)
{
    if (width == 0 || height == 0 || data == nullptr || out == nullptr || work == nullptr) {
        return kernova::kUnusableArgument;
    }
    const unsigned channels = bytesPerPixel == 3 || bytesPerPixel == 4 ? static_cast<unsigned>(bytesPerPixel) : 1;
    const uint64_t rowLength = uint64_t{width} * channels;
    const uint64_t total = rowLength * height;
    if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        return kernova::kUnusableArgument;
    }
    kernova::LsbBitReader in(data, compressedSize);
    ChannelState states[4];
    // Keep runs in the first row have no row above and take these zeros.
    std::memset(work, 0, rowLength);
    for (uint32_t y = 0; y < height; ++y) {
        for (unsigned c = 0; c < channels; ++c) {
            ChannelRowDecoder decoder(in, states[c], work, width, channels, c, y == 0);
            if (!decoder.decode()) {
                return kernova::kBadCompressedData;
            }
        }
        // Copied only when every channel has filled its samples. work is not cleared afterwards,
        // since the next row's Keep runs and predictions read it as the row above.
        std::memcpy(out + y * rowLength, work, rowLength);
    }
    return static_cast<int32_t>(total);
}
