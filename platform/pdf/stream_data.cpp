// Stream data: the filters qpdf knows are applied by qpdf; DCT and JPX data
// is handed back encoded, CCITT fax goes through libtiff, JBIG2 to nothing.

#include <qpdf/Pipeline.hh>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "document_state.h"
#include "platform/pdf/filters.h"
#include "platform/pdf/value.h"

namespace platform::pdf {
namespace {

enum class FilterKind { General, DCT, JPX, CCITT, JBIG2, Unknown };

FilterKind filterKind(const std::string& name)
{
    // Full names and the abbreviations that inline images use.
    static constexpr const char* kGeneral[] = {"FlateDecode",     "Fl",  "LZWDecode",      "LZW",
                                               "ASCII85Decode",   "A85", "ASCIIHexDecode", "AHx",
                                               "RunLengthDecode", "RL"};
    for (const char* g : kGeneral) {
        if (name == g) {
            return FilterKind::General;
        }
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

bool failedBefore(const Value::Impl& impl)
{
    if (!recorded(impl)) {
        return false;
    }
    const std::lock_guard lock(impl.doc->streamEntriesLock);
    return impl.doc->failedStreams.count(impl.handle.getObjGen()) != 0;
}

void rememberFailure(const Value::Impl& impl)
{
    if (recorded(impl)) {
        const std::lock_guard lock(impl.doc->streamEntriesLock);
        impl.doc->failedStreams.insert(impl.handle.getObjGen());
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

// A stop unwinds through qpdf, which costs about as much as reading a few
// tens of kilobytes more.
constexpr size_t kPrefixFromBytes = 32 * 1024;
// Buffer reserved from an unfiltered stream's Length at most.
constexpr size_t kReserveAtMost = size_t{1} << 20;

// How a decode ends once the wanted bytes are at hand.
enum class Stop {
    // Throw through qpdf: its decoders read and decode nothing further.
    Unwind,
    // Let qpdf finish and drop the rest: for short data, cheaper than the
    // unwinding.
    Drop,
};

// Collects piped bytes up to kMaxStreamBytes, taking them from the hold's
// budget as they come; past either the decode stops. With a wanted size it
// also stops once that many bytes are at hand: the decoders upstream are
// driven by these writes, so nothing further is read or decoded.
class CollectPipeline : public Pipeline {
public:
    CollectPipeline(std::vector<uint8_t>& out, MemoryHold& hold, size_t wanted, Stop stop)
        : Pipeline("collect", nullptr), out_(out), hold_(hold), wanted_(wanted), stop_(stop)
    {}
    void write(unsigned char const* data, size_t len) override
    {
        if (stopped) {
            return;
        }
        if (stop_ == Stop::Drop && len >= wanted_ - out_.size()) {
            len = wanted_ - out_.size();
            stopped = true;
        } else if (len > kMaxStreamBytes - out_.size()) {
            overflowed = true;
            throw std::length_error("stream data over the limit");
        }
        if (!hold_.grow(len, "more stream data")) {
            overflowed = true;
            throw std::length_error("stream data past the memory budget");
        }
        out_.insert(out_.end(), data, data + len);
        if (!stopped && out_.size() >= wanted_) {
            stopped = true;
            throw std::runtime_error("enough stream data");
        }
    }
    void finish() override {}
    bool overflowed = false;
    bool stopped = false;

private:
    std::vector<uint8_t>& out_;
    MemoryHold& hold_;
    size_t wanted_;
    Stop stop_;
};

// Pipes a stream through qpdf's decoders; the bytes that arrived before a
// damaged spot are kept. false when qpdf could not apply its filters at
// all or the data is over the limit or past the hold's budget. A decode
// stopped at `wanted` bytes clears *complete.
bool pipeDecoded(QPDFObjectHandle& stream, std::vector<uint8_t>& out, MemoryHold& hold, bool decode,
                 size_t wanted = std::numeric_limits<size_t>::max(), bool* complete = nullptr, Stop stop = Stop::Unwind)
{
    CollectPipeline sink(out, hold, wanted, stop);
    bool attempted = false;
    bool piped = false;
    try {
        piped = stream.pipeStreamData(&sink, &attempted, 0, decode ? qpdf_dl_specialized : qpdf_dl_none, true, false);
    } catch (const std::exception&) {
    }
    if (sink.overflowed) {
        // qpdf may swallow the stop like damage: data over the limit are
        // refused, never cut.
        out.clear();
        hold.release();
        return false;
    }
    if (sink.stopped) {
        // qpdf swallows the stop like a decoding error, and a dropped rest
        // may hold one; the bytes kept are good.
        if (complete != nullptr) {
            *complete = false;
        }
        return true;
    }
    if (!piped) {
        // Damaged data: what came before the damage stands.
        return !out.empty();
    }
    if (decode && !attempted) {
        // qpdf knows the filters but not their parameters; it piped raw bytes.
        out.clear();
        return false;
    }
    return true;
}

// The stream's data through its first `general` filters only: a scratch
// stream carries the raw bytes with just those filters and their parameters.
bool decodePrefix(const Value::Impl& impl, const Value& dict, size_t general, size_t count, std::vector<uint8_t>& out,
                  MemoryHold& hold)
{
    MemoryHold raw(impl.doc->memory.load());
    if (!pipeDecoded(impl.handle, out, raw, false)) {
        return false;
    }
    if (general == 0) {
        return true;
    }
    QPDF scratch;
    scratch.emptyPDF();
    QPDFObjectHandle filters = QPDFObjectHandle::newArray();
    QPDFObjectHandle parms = QPDFObjectHandle::newArray();
    const std::vector<std::string> names = filterNames(dict);
    for (size_t i = 0; i < general; ++i) {
        filters.appendItem(QPDFObjectHandle::newName("/" + names[i]));
        // Only the direct numbers of the decode parameters travel: the
        // scratch document cannot hold the original's references. Filters
        // without parameters get null, since qpdf refuses even an empty
        // dictionary on ASCIIHex and ASCII85.
        QPDFObjectHandle p = QPDFObjectHandle::newNull();
        for (auto& [key, value] : decodeParmsAt(dict, i, count).entries()) {
            if (auto n = value.integer()) {
                if (p.isNull()) {
                    p = QPDFObjectHandle::newDictionary();
                }
                p.replaceKey("/" + key, QPDFObjectHandle::newInteger(*n));
            }
        }
        parms.appendItem(p);
    }
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&scratch);
    stream.replaceStreamData(std::string(out.begin(), out.end()), filters, parms);
    out.clear();
    return pipeDecoded(stream, out, hold, true);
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

// The row buffers the predictors of the first `general` filters keep while
// they decode.
uint64_t predictorRows(const Value& dict, size_t general, size_t count)
{
    uint64_t total = 0;
    for (size_t i = 0; i < general; ++i) {
        const Value parms = decodeParmsAt(dict, i, count);
        const auto entry = [&parms](const char* key, int64_t fallback) {
            return parms.get(key).integer().value_or(fallback);
        };
        total += predictorRowBytes(entry("Predictor", 1), entry("Columns", 1), entry("Colors", 1),
                                   entry("BitsPerComponent", 8));
    }
    return total;
}

// The stream's data through its filters, counted as one decode. The
// decoded bytes and the predictors' rows are taken from the document's
// memory budget; what does not fit fails the stream.
StreamData decodeStream(const Value& stream, size_t wanted)
{
    ++stream.impl()->doc->streamDecodes;
    StreamData data;
    MemoryBudget* budget = stream.impl()->doc->memory.load();
    data.hold = MemoryHold(budget);
    const Value dict = stream.streamDict();
    const auto [length, names] = streamEntries(*stream.impl(), dict);
    const Stop stop = length < static_cast<int32_t>(kPrefixFromBytes) ? Stop::Drop : Stop::Unwind;
    size_t general = 0;
    while (general < names.size() && filterKind(names[general]) == FilterKind::General) {
        ++general;
    }
    MemoryHold rows(budget);
    if (!rows.grow(predictorRows(dict, general, names.size()), "predictor rows")) {
        return data;
    }
    try {
        if (general == names.size()) {
            if (names.empty() && length > 0) {
                // Unfiltered data comes in pieces: one buffer for them all,
                // within reason, since the Length entry is the file's word.
                data.bytes.reserve(std::min({static_cast<size_t>(length), wanted, kReserveAtMost}));
            }
            data.ok =
                pipeDecoded(stream.impl()->handle, data.bytes, data.hold, !names.empty(), wanted, &data.complete, stop);
            return data;
        }
        // Anything past the general filters must be one last filter.
        if (general + 1 != names.size()) {
            return data;
        }
        const FilterKind last = filterKind(names.back());
        if (last == FilterKind::Unknown) {
            return data;
        }
        if (last == FilterKind::JBIG2) {
            if (!stream.impl()->doc->warnedJbig2.exchange(true)) {
                std::fputs("WARNING: JBIG2 images are not supported and print blank\n", stderr);
            }
            data.ok = true;
            return data;
        }
        if (!decodePrefix(*stream.impl(), dict, general, names.size(), data.bytes, data.hold)) {
            data.bytes.clear();
            return data;
        }
        if (last == FilterKind::CCITT) {
            auto fax = decodeCcittFax(data.bytes, ccittParams(decodeParmsAt(dict, general, names.size()), dict));
            data.hold.release();
            data.ok = fax.has_value() && data.hold.grow(fax->size(), "fax rows");
            data.bytes = data.ok ? std::move(*fax) : std::vector<uint8_t>{};
            return data;
        }
        data.format = last == FilterKind::DCT ? StreamFormat::JPEG : StreamFormat::JPEG2000;
        data.ok = true;
    } catch (const std::exception&) {
        data = StreamData{};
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
    if (type() != ValueType::Stream || failedBefore(*impl())) {
        return data;
    }
    data = decodeStream(*this, wanted);
    if (!data.ok) {
        rememberFailure(*impl());
    }
    return data;
}

}  // namespace platform::pdf
