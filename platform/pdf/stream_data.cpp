// Stream data: the general filters through our pull decoders; DCT data is
// handed back encoded, CCITT fax goes through libtiff, JBIG2 through
// jbig2dec and JPX through OpenJPEG.

#include <qpdf/Pipeline.hh>

#include <algorithm>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "decoders.h"
#include "document_state.h"
#include "platform/pdf/filters.h"
#include "platform/pdf/value.h"

namespace platform::pdf {
namespace {

enum class FilterKind { General, DCT, JPX, CCITT, JBIG2, Unknown };

FilterKind filterKind(const std::string& name)
{
    if (generalFilter(name)) {
        return FilterKind::General;
    }
    if (name == "DCTDecode" || name == "DCT") {
        return FilterKind::DCT;
    }
    if (name == "JPXDecode") {
        return FilterKind::JPX;
    }
    if (name == "CCITTFaxDecode" || name == "CCF") {
        return FilterKind::CCITT;
    }
    if (name == "JBIG2Decode") {
        return FilterKind::JBIG2;
    }
    return FilterKind::Unknown;
}

// The Filter entry as a list of names; an entry of another type, or an
// array holding something other than names, gives one empty name, which is
// an unknown filter.
std::vector<std::string> filterNames(const Value& dict)
{
    const Value filter = dict.get("Filter");
    if (filter.isNull()) {
        return {};
    }
    if (auto name = filter.name()) {
        return {*name};
    }
    std::vector<std::string> names;
    if (filter.type() != ValueType::Array) {
        return {std::string()};
    }
    for (size_t i = 0; i < filter.count(); ++i) {
        auto name = filter.at(i).name();
        names.push_back(name.value_or(std::string()));
    }
    return names;
}

// Whether the stream is an object of the document, which the document's
// records of streams may name.
bool recorded(const Value::Impl& impl)
{
    return impl.handle.getObjGen().isIndirect() && impl.handle.getOwningQPDF() == &impl.doc->qpdf;
}

// Whether the stream failed before, and whether it was undecodable then.
std::optional<bool> failedBefore(const Value::Impl& impl)
{
    if (!recorded(impl)) {
        return std::nullopt;
    }
    const std::lock_guard lock(impl.doc->streamEntriesLock);
    const auto it = impl.doc->failedStreams.find(impl.handle.getObjGen());
    return it != impl.doc->failedStreams.end() ? std::optional<bool>(it->second) : std::nullopt;
}

void rememberFailure(const Value::Impl& impl, bool undecodable)
{
    if (recorded(impl)) {
        const std::lock_guard lock(impl.doc->streamEntriesLock);
        impl.doc->failedStreams.emplace(impl.handle.getObjGen(), undecodable);
    }
}

// The stream's Length and filter names, from the document's record of them.
DocumentState::StreamEntries streamEntries(const Value::Impl& impl, const Value& dict)
{
    const QPDFObjGen id = impl.handle.getObjGen();
    const bool keep = recorded(impl);
    if (keep) {
        const std::lock_guard lock(impl.doc->streamEntriesLock);
        const auto it = impl.doc->streamEntries.find(id);
        if (it != impl.doc->streamEntries.end()) {
            return it->second;
        }
    }
    DocumentState::StreamEntries entries{dict.get("Length").integer().value_or(0), filterNames(dict)};
    if (keep) {
        const std::lock_guard lock(impl.doc->streamEntriesLock);
        impl.doc->streamEntries.emplace(id, entries);
    }
    return entries;
}

Value decodeParmsAt(const Value& dict, size_t i, size_t count)
{
    const Value parms = dict.get("DecodeParms");
    if (parms.type() == ValueType::Array) {
        return parms.at(i);
    }
    return count == 1 ? parms : Value{};
}

// Collects a stream's raw bytes (after decryption, before its filters),
// taking them from the hold's budget as they come.
class RawPipeline : public Pipeline {
public:
    RawPipeline(std::vector<uint8_t>& out, MemoryHold& hold) : Pipeline("raw", nullptr), out_(out), hold_(hold) {}
    void write(unsigned char const* data, size_t len) override
    {
        if (!hold_.grow(len, "a stream's encoded data")) {
            refused = true;
            throw std::length_error("raw stream data past the memory budget");
        }
        out_.insert(out_.end(), data, data + len);
    }
    void finish() override {}
    bool refused = false;

private:
    std::vector<uint8_t>& out_;
    MemoryHold& hold_;
};

// The stream's raw bytes; false when qpdf cannot read them or they pass
// the hold's budget (then *refused is set).
bool rawBytes(const Value::Impl& impl, std::vector<uint8_t>& out, MemoryHold& hold, bool* refused)
{
    RawPipeline sink(out, hold);
    bool piped = false;
    try {
        piped = impl.handle.pipeStreamData(&sink, nullptr, 0, qpdf_dl_none, true, false);
    } catch (const std::exception&) {
    }
    if (sink.refused) {
        out.clear();
        hold.release();
        *refused = true;
        return false;
    }
    return piped || !out.empty();
}

// The decode parameters of the first `general` filters.
std::vector<FilterSpec> filterSpecs(const Value& dict, const std::vector<std::string>& names, size_t general)
{
    std::vector<FilterSpec> specs;
    for (size_t i = 0; i < general; ++i) {
        const Value parms = decodeParmsAt(dict, i, names.size());
        specs.push_back(filterSpec(*generalFilter(names[i]), [&parms](const char* key) -> std::optional<int64_t> {
            return parms.get(key).integer();
        }));
    }
    return specs;
}

// A stream's decoding through its general filters: the raw bytes and the
// predictors' rows held on the document's budget while it lives.
struct Decoding {
    std::vector<uint8_t> raw;
    MemoryHold rawHold;
    MemoryHold rowsHold;
    std::unique_ptr<ByteSource> source;
};

// Opens the decoding of a stream's first `general` filters; no source when
// the raw bytes cannot be read, the parameters cannot be served or the
// buffers do not fit the budget (then *cut is set).
void openDecoding(const Value::Impl& impl, const Value& dict, const std::vector<std::string>& names, size_t general,
                  Decoding& d, bool* cut)
{
    MemoryBudget* budget = impl.doc->memory.load();
    d.rawHold = MemoryHold(budget);
    d.rowsHold = MemoryHold(budget);
    const std::vector<FilterSpec> specs = filterSpecs(dict, names, general);
    if (!d.rowsHold.grow(predictorRows(specs), "predictor rows")) {
        *cut = true;
        return;
    }
    if (!rawBytes(impl, d.raw, d.rawHold, cut)) {
        return;
    }
    d.source = decodingSource(d.raw, specs);
}

void tellCut(const Value::Impl& impl, const char* why)
{
    if (MemoryBudget* budget = impl.doc->memory.load()) {
        budget->streamCut(why);
    }
}

// The general filters' output of a stream into data, up to wanted bytes;
// false when it fails (the failure told to the budget when it is a cut,
// marked undecodable when the data or their parameters are at fault).
bool decodeGeneral(const Value::Impl& impl, const Value& dict, const std::vector<std::string>& names, size_t general,
                   size_t wanted, StreamData& data)
{
    Decoding d;
    bool cut = false;
    openDecoding(impl, dict, names, general, d, &cut);
    if (d.source == nullptr) {
        if (cut) {
            tellCut(impl, "a stream's decoding buffers pass the memory budget");
        } else {
            data.undecodable = true;
        }
        return false;
    }
    if (general == 0 && wanted == std::numeric_limits<size_t>::max()) {
        // Unfiltered data: one buffer for them all.
        data.bytes.reserve(d.raw.size());
    }
    switch (collect(*d.source, decodedLimit(d.raw.size()), wanted, data.bytes, data.hold, "more stream data",
                    impl.doc->cancel.load())) {
    case Collected::End:
        return true;
    case Collected::Wanted:
        data.complete = false;
        return true;
    case Collected::Damaged:
        // What came before the damage stands.
        data.undecodable = data.bytes.empty();
        return !data.bytes.empty();
    case Collected::OverLimit:
        tellCut(impl, "a stream's decoded data pass the largest size or ratio a stream may have");
        return false;
    case Collected::OverBudget:
        tellCut(impl, "a stream's decoded data pass the memory budget");
        return false;
    case Collected::Cancelled:
        return false;
    }
    return false;
}

CcittParams ccittParams(const Value& parms, const Value& dict)
{
    CcittParams p;
    p.k = parms.get("K").integer().value_or(p.k);
    p.endOfLine = parms.get("EndOfLine").boolean().value_or(p.endOfLine);
    p.encodedByteAlign = parms.get("EncodedByteAlign").boolean().value_or(p.encodedByteAlign);
    p.columns = parms.get("Columns").integer().value_or(p.columns);
    p.rows = parms.get("Rows").integer().value_or(p.rows);
    p.endOfBlock = parms.get("EndOfBlock").boolean().value_or(p.endOfBlock);
    p.blackIs1 = parms.get("BlackIs1").boolean().value_or(p.blackIs1);
    if (p.rows <= 0) {
        // An image's height bounds the rows when the parameters give none.
        p.rows = dict.get("Height").integer().value_or(0);
    }
    return p;
}

// An image's samples out of its last filter's decoder; false when they
// could not be made (a refusal of the budget told to it as a cut).
bool decodeImageFilter(const Value::Impl& impl, const Value& dict, FilterKind last, const Value& parms,
                       StreamData& data)
{
    const int columns = dict.get("Width").integer().value_or(0);
    MemoryHold samples(data.hold.budget());
    bool overBudget = false;
    std::optional<std::vector<uint8_t>> made;
    if (last == FilterKind::JBIG2) {
        const Value shared = parms.get("JBIG2Globals");
        StreamData globals;
        if (shared.type() == ValueType::Stream) {
            globals = shared.streamData();
            if (!globals.ok) {
                data.undecodable = true;
                return false;
            }
        }
        made = decodeJbig2(data.bytes, globals.bytes, columns, samples, &overBudget);
    } else {
        // The document's colour space, when it names one, says what the
        // samples are; without one they are drawn as colour.
        const Value space = dict.get("ColorSpace");
        const std::optional<std::string> family = space.type() == ValueType::Array ? space.at(0).name() : std::nullopt;
        const JpxSamples form = space.isNull()                         ? JpxSamples::RGBX
                                : family == "Indexed" || family == "I" ? JpxSamples::Indices
                                                                       : JpxSamples::Components;
        if (auto jpx = decodeJpx(data.bytes, form, columns, samples, &overBudget)) {
            made = std::move(jpx->samples);
        }
    }
    data.bytes.clear();
    data.bytes.shrink_to_fit();
    data.hold = std::move(samples);
    if (!made) {
        if (overBudget) {
            tellCut(impl, "an image's decoded samples pass the memory budget");
        } else {
            data.undecodable = true;
        }
        return false;
    }
    data.bytes = std::move(*made);
    return true;
}

// The stream's data through its filters, counted as one decode. The
// decoded bytes, the raw bytes and the predictors' rows are taken from the
// document's memory budget; what does not fit fails the stream.
StreamData decodeStream(const Value& stream, size_t wanted)
{
    ++stream.impl()->doc->streamDecodes;
    StreamData data;
    data.hold = MemoryHold(stream.impl()->doc->memory.load());
    const Value dict = stream.streamDict();
    const std::vector<std::string> names = streamEntries(*stream.impl(), dict).filters;
    size_t general = 0;
    while (general < names.size() && generalFilter(names[general])) {
        ++general;
    }
    try {
        if (general == names.size()) {
            data.ok = decodeGeneral(*stream.impl(), dict, names, general, wanted, data);
            if (!data.ok) {
                data.bytes.clear();
            }
            return data;
        }
        // Anything past the general filters must be one last filter.
        const FilterKind last = filterKind(names.back());
        if (general + 1 != names.size() || last == FilterKind::Unknown) {
            data.undecodable = true;
            return data;
        }
        if (!decodeGeneral(*stream.impl(), dict, names, general, std::numeric_limits<size_t>::max(), data)) {
            data.bytes.clear();
            data.hold.release();
            return data;
        }
        const Value parms = decodeParmsAt(dict, general, names.size());
        if (last == FilterKind::CCITT) {
            auto fax = decodeCcittFax(data.bytes, ccittParams(parms, dict));
            data.hold.release();
            data.ok = fax.has_value() && data.hold.grow(fax->size(), "fax rows");
            data.undecodable = !fax.has_value();
            data.bytes = data.ok ? std::move(*fax) : std::vector<uint8_t>{};
            return data;
        }
        if (last == FilterKind::DCT) {
            data.format = StreamFormat::JPEG;
            data.ok = true;
            return data;
        }
        data.ok = decodeImageFilter(*stream.impl(), dict, last, parms, data);
        if (!data.ok) {
            data.bytes.clear();
            data.hold.release();
        }
    } catch (const std::bad_alloc&) {
        data = StreamData{};
    } catch (const std::exception&) {
        // qpdf could not read the stream's data.
        data = StreamData{};
        data.undecodable = true;
    }
    return data;
}

}  // namespace

uint64_t predictorRowBytes(int64_t predictor, int64_t columns, int64_t colors, int64_t bitsPerComponent)
{
    if (predictor < 2) {
        return 0;
    }
    // Past this a row cannot be held anyway; it also keeps the sums exact.
    static constexpr int64_t kEntryAtMost = int64_t{1} << 32;
    const uint64_t bits = static_cast<uint64_t>(std::clamp<int64_t>(columns, 1, kEntryAtMost)) *
                          static_cast<uint64_t>(std::clamp<int64_t>(colors, 1, 64)) *
                          static_cast<uint64_t>(std::clamp<int64_t>(bitsPerComponent, 1, 16));
    return 2 * ((bits + 7) / 8 + 1);
}

StreamFormat Value::streamFormat() const
{
    if (type() != ValueType::Stream) {
        return StreamFormat::Raw;
    }
    const std::vector<std::string> names = streamEntries(*impl(), streamDict()).filters;
    if (names.empty()) {
        return StreamFormat::Raw;
    }
    switch (filterKind(names.back())) {
    case FilterKind::DCT:
        return StreamFormat::JPEG;
    case FilterKind::JPX:
        return StreamFormat::JPEG2000;
    default:
        return StreamFormat::Raw;
    }
}

StreamData Value::streamData() const
{
    return streamDataPrefix(std::numeric_limits<size_t>::max());
}

StreamData Value::streamDataPrefix(size_t wanted) const
{
    StreamData data;
    if (type() != ValueType::Stream) {
        return data;
    }
    if (const std::optional<bool> failed = failedBefore(*impl())) {
        data.undecodable = *failed;
        return data;
    }
    data = decodeStream(*this, wanted);
    // A decode stopped by a cancel says nothing of the stream.
    const std::atomic<int32_t>* cancel = impl()->doc->cancel.load();
    if (!data.ok && (cancel == nullptr || cancel->load(std::memory_order_relaxed) == 0)) {
        rememberFailure(*impl(), data.undecodable);
    }
    return data;
}

struct StreamReader::State {
    std::shared_ptr<DocumentState> doc;
    QPDFObjGen id;
    bool recorded = false;
    Decoding decoding;
    uint64_t limit = 0;
    uint64_t decoded = 0;
    ReadStop stop = ReadStop::None;
};

StreamReader::StreamReader() = default;
StreamReader::~StreamReader() = default;
StreamReader::StreamReader(StreamReader&&) noexcept = default;
StreamReader& StreamReader::operator=(StreamReader&&) noexcept = default;

StreamReader Value::streamReader() const
{
    StreamReader reader;
    if (type() != ValueType::Stream || failedBefore(*impl())) {
        return reader;
    }
    const Value dict = streamDict();
    const std::vector<std::string> names = streamEntries(*impl(), dict).filters;
    for (const std::string& name : names) {
        if (!generalFilter(name)) {
            return reader;
        }
    }
    ++impl()->doc->streamDecodes;
    auto state = std::make_unique<StreamReader::State>();
    bool cut = false;
    try {
        openDecoding(*impl(), dict, names, names.size(), state->decoding, &cut);
    } catch (const std::exception&) {
        state->decoding.source.reset();
    }
    if (state->decoding.source == nullptr) {
        if (cut) {
            tellCut(*impl(), "a stream's decoding buffers pass the memory budget");
        }
        rememberFailure(*impl(), !cut);
        return reader;
    }
    state->doc = impl()->doc;
    state->id = impl()->handle.getObjGen();
    state->recorded = recorded(*impl());
    state->limit = decodedLimit(state->decoding.raw.size());
    reader.state_ = std::move(state);
    return reader;
}

size_t StreamReader::read(uint8_t* out, size_t n)
{
    State* s = state_.get();
    if (s == nullptr || s->stop != ReadStop::None || n == 0) {
        return 0;
    }
    if (const std::atomic<int32_t>* cancel = s->doc->cancel.load();
        cancel != nullptr && cancel->load(std::memory_order_relaxed) != 0) {
        s->stop = ReadStop::Cancelled;
        return 0;
    }
    const size_t got = s->decoding.source->read(out, n);
    s->decoded += got;
    if (s->decoded > s->limit) {
        s->stop = ReadStop::OverLimit;
        if (s->recorded) {
            const std::lock_guard lock(s->doc->streamEntriesLock);
            s->doc->failedStreams.emplace(s->id, false);
        }
        if (MemoryBudget* budget = s->doc->memory.load()) {
            budget->streamCut("a stream's decoded data pass the largest size or ratio a stream may have");
        }
        return 0;
    }
    if (got == 0 && s->decoding.source->damaged()) {
        s->stop = ReadStop::Damaged;
    }
    return got;
}

MemoryBudget* StreamReader::budget() const
{
    return state_ != nullptr ? state_->doc->memory.load() : nullptr;
}

ReadStop StreamReader::stop() const
{
    return state_ != nullptr ? state_->stop : ReadStop::None;
}

}  // namespace platform::pdf
