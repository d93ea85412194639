#pragma once
// One object of an open PDF document: its type, typed values, identity,
// container access and stream data.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pdf/memory_budget.h"

namespace platform::pdf {

enum class ValueType { Null, Boolean, Integer, Real, String, Name, Array, Dictionary, Stream };

// Object and generation number of an indirect object; num 0 for an object
// written directly inside another.
struct ObjectId {
    int num = 0;
    int gen = 0;
    bool isDirect() const { return num == 0; }
    auto operator<=>(const ObjectId&) const = default;
};

// How a stream's data comes back from streamData().
enum class StreamFormat {
    Raw = 0,       // every filter applied
    JPEG = 1,      // still DCT-encoded: the last filter was DCTDecode
    JPEG2000 = 2,  // the last filter was JPXDecode: the data come decoded to 8-bit samples
};

struct StreamData {
    std::vector<uint8_t> bytes;
    StreamFormat format = StreamFormat::Raw;
    // false when nothing could be read: unknown or misplaced filter, damaged
    // data before the first byte, decoded data over kMaxStreamBytes or past
    // the document's memory budget.
    bool ok = false;
    // false when streamDataPrefix stopped decoding before the end.
    bool complete = true;
    // With ok false: the data could not be decoded (an unknown or misplaced
    // filter, parameters no decoder serves, data damaged before anything
    // decoded); false for a stream refused at a bound or a cancel.
    bool undecodable = false;
    // The bytes held on the document's memory budget while they live.
    MemoryHold hold;
};

// Decoded data larger than this is refused: a small compressed stream can
// claim gigabytes.
constexpr size_t kMaxStreamBytes = size_t{512} << 20;
// Past kRatioFloor decoded bytes, a stream may decode to at most kMaxRatio
// times its encoded size: above what one Flate or LZW filter can reach, so
// that only stacked filters (a bomb inside a bomb) meet it.
constexpr uint64_t kRatioFloor = uint64_t{16} << 20;
constexpr uint64_t kMaxRatio = 2048;

// Why a StreamReader stopped before the end of the data.
enum class ReadStop {
    None,       // reading, or at the end of the data
    Damaged,    // damaged data: the bytes before the damage were read
    OverLimit,  // past kMaxStreamBytes or the ratio bound, or its buffers past the budget
    Cancelled,  // the document's cancel flag was set
};

class StreamReader;

class DocumentState;

// A light handle: copies share the object, and each keeps the document's
// parsed state alive. A default Value is null. No call throws; a value the
// document cannot hand out (damaged object, unresolvable reference) reads as
// null, a missing key or an index out of range likewise.
class Value {
public:
    Value() = default;

    ValueType type() const;
    bool isNull() const { return type() == ValueType::Null; }
    // The indirect object this value was reached through; {0, 0} for a direct one.
    ObjectId id() const;

    // Each answers nullopt for a value of another type.
    std::optional<bool> boolean() const;
    // Integers beyond 32 bits are clamped to the nearest 32-bit value.
    std::optional<int32_t> integer() const;
    // Reals carry single precision, as the original platform parser kept them.
    std::optional<float> real() const;
    // An integer or a real as a single-precision number.
    std::optional<float> number() const;
    // The string's raw bytes, no text decoding.
    std::optional<std::string> string() const;
    // The name without its slash, # escapes resolved.
    std::optional<std::string> name() const;

    // Arrays: the element count (0 for other types) and element i (null
    // when i is out of range).
    size_t count() const;
    Value at(size_t i) const;

    // Dictionaries, and the dictionary of a stream: every entry (keys
    // without their slash, in key order), one entry, and whether a key is
    // present.
    std::vector<std::pair<std::string, Value>> entries() const;
    Value get(std::string_view key) const;
    bool has(std::string_view key) const;

    // Streams: their dictionary, the format their data will come in (read
    // from the Filter entry alone, without touching the data), and the data
    // with every filter applied except DCT, which is left encoded. JBIG2
    // data decode, with the stream's JBIG2Globals, to rows of 1-bit samples
    // (0 black) of the dictionary's Width. JPX data decode to 8-bit
    // samples of the dictionary's Width: without a ColorSpace entry as R, G,
    // B, 255 per pixel; with an Indexed space as the indices; with any other
    // space as the image's colour components.
    Value streamDict() const;
    StreamFormat streamFormat() const;
    StreamData streamData() const;
    // The same data's start: decoding stops once at least `wanted` bytes are
    // at hand (a little more may come, as the decoders hand bytes over in
    // pieces), so a reader that needs only the first rows of a large image
    // does not pay for the rest. Data behind a DCT, JPX, CCITT or JBIG2
    // filter always come whole.
    StreamData streamDataPrefix(size_t wanted) const;
    // The same data decoded only as far as they are read, for a stream
    // whose filters are all general ones (no DCT, JPX, CCITT or JBIG2); an
    // empty reader otherwise.
    StreamReader streamReader() const;

    // The same object of the same document.
    bool sameObject(const Value& other) const;

    struct Impl;
    explicit Value(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
    const Impl* impl() const { return impl_.get(); }

private:
    std::shared_ptr<const Impl> impl_;
};

// A stream's data decoded as they are read: the decoders hold a few pieces
// at a time, whatever the stream's size. Reading stops early at damaged
// data, at kMaxStreamBytes or the ratio bound (the document's budget is
// told, through streamCut), and once the document's cancel flag is set,
// which is checked at every read.
class StreamReader {
public:
    StreamReader();
    ~StreamReader();
    StreamReader(StreamReader&&) noexcept;
    StreamReader& operator=(StreamReader&&) noexcept;

    // Whether the stream's filters are served; an empty reader reads nothing.
    bool ok() const { return state_ != nullptr; }
    // Up to n next bytes into out (fewer only at the end or a stop); 0 at
    // the end.
    size_t read(uint8_t* out, size_t n);
    ReadStop stop() const;
    // The document's budget, which a reader that keeps the bytes holds
    // them on; null without one.
    MemoryBudget* budget() const;

    struct State;

private:
    friend class Value;
    std::unique_ptr<State> state_;
};

}  // namespace platform::pdf
