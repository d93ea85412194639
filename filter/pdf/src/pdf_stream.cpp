// PDFStream: document stream data, arrays of streams read as one sequence,
// and JPEG data decoded through the platform.

#include "filter/pdf/pdf_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <typeinfo>
#include <utility>

#include "converter.h"
#include "filter/pdf/dict.h"
#include "platform/gfx/jpeg.h"

using platform::pdf::StreamData;
using platform::pdf::StreamFormat;
using platform::pdf::Value;
using platform::pdf::ValueType;

namespace {

void release(Dict* dict)
{
    if (dict != nullptr && dict->decRef() == 0) {
        delete dict;
    }
}

// What resetPartial decodes first: a few rows of most images. The decoders
// hand their output over in pieces, so a little more usually comes.
constexpr size_t kPartialStart = 4096;
// A stream read on demand comes in pieces of this size, and keeps at least
// this many bytes read before the position: a reader may step back over
// as many (the look-ahead for an inline image's end).
constexpr size_t kReadPiece = size_t{1} << 18;

}  // namespace

PDFStream::PDFStream(const Value& stream, ObjectCache* cacheIn) : cache(cacheIn)
{
    if (stream.type() == ValueType::Stream) {
        entry = stream;
        kind = kPDFStreamKindStream;
        current = stream;
        dict = Converter(cache).streamDict(stream);
    } else {
        dict = new Dict();
    }
}

PDFStream::PDFStream(const Value& stream, Dict* converted, ObjectCache* cacheIn)
    : entry(stream), kind(kPDFStreamKindStream), current(stream), dict(converted), cache(cacheIn)
{}

PDFStream::PDFStream(const Value& dictIn, const char* keyIn, ObjectCache* cacheIn)
    : parentDict(dictIn), key(new GString(keyIn)), cache(cacheIn)
{
    entry = dictIn.get(keyIn);
    if (entry.type() == ValueType::Array) {
        const Value first = entry.at(0);
        if (first.type() == ValueType::Stream) {
            kind = kPDFStreamKindArray;
            array = entry;
            count = entry.count();
            current = first;
        }
    } else if (entry.type() == ValueType::Stream) {
        kind = kPDFStreamKindStream;
        current = entry;
    }
    // An empty stream still answers getDict, with an empty dictionary.
    dict = kind != 0 ? Converter(cache).streamDict(current) : new Dict();
}

PDFStream::PDFStream(std::vector<uint8_t> bytes, StreamFormat format, Dict* dictIn, platform::pdf::MemoryHold hold)
    : dict(dictIn), inlineData(true), inlineFormat(format)
{
    // Samples are read where they are, every reset; JPEG data are kept
    // encoded and decoded on reset.
    if (format == StreamFormat::Raw) {
        data = std::move(bytes);
        dataHold = std::move(hold);
    } else {
        inlineBytes = std::move(bytes);
        inlineHold = std::move(hold);
    }
    if (dict == nullptr) {
        dict = new Dict();
    }
}

PDFStream::~PDFStream()
{
    if (keptForDocument && cache != nullptr) {
        cache->forgetImage(this);
    }
    delete key;
    release(dict);
}

int PDFStream::GetKind()
{
    // A single stream's Filter entry does not change: it is looked up once,
    // as one image drawn on every page asks each time.
    if (kind == kPDFStreamKindStream && knownKind >= 0) {
        return knownKind;
    }
    int answer = kPDFStreamRaw;
    switch (inlineData ? inlineFormat : current.streamFormat()) {
    case StreamFormat::JPEG:
        answer = kPDFStreamJPEG;
        break;
    case StreamFormat::JPEG2000:
        answer = kPDFStreamJPEG2000;
        break;
    default:
        break;
    }
    if (kind == kPDFStreamKindStream) {
        knownKind = answer;
    }
    return answer;
}

void PDFStream::releaseData()
{
    decoded = 0;
    if (keptForDocument) {
        keptForDocument = false;
        if (cache != nullptr) {
            cache->forgetImage(this);
        }
    }
    heldWhole = false;
    reader = platform::pdf::StreamReader();
    data.clear();
    data.shrink_to_fit();
    dataHold.release();
    pos = 0;
    partial = false;
    width = 0;
    height = 0;
}

void PDFStream::reset()
{
    reset(0);
}

void PDFStream::reset(int gray)
{
    if ((heldWhole && gray == heldGray) || (inlineData && inlineFormat == StreamFormat::Raw)) {
        pos = 0;
        if (keptForDocument && cache != nullptr) {
            cache->touchImage(this);
        }
        return;
    }
    releaseData();
    // Told of the read that follows; a closed stream keeps its last read's
    // answer for whoever asks after drawing it.
    undecodable_ = false;
    if (kind == kPDFStreamKindArray) {
        // JPEG data inside a contents array is read as it is.
        nextIndex = 1;
        current = array.at(0);
        reader = current.streamReader();
        dataHold = platform::pdf::MemoryHold(reader.budget());
        if (!reader.ok()) {
            StreamData sd = current.streamData();
            if (sd.ok) {
                data = std::move(sd.bytes);
                dataHold = std::move(sd.hold);
            }
        }
    } else if (inlineData) {
        readCurrent(gray, std::numeric_limits<size_t>::max());
    } else if (kind == kPDFStreamKindStream) {
        startCurrent(gray, std::numeric_limits<size_t>::max());
        heldWhole = holds > 0 && !partial && !reader.ok();
        heldGray = gray;
    }
}

void PDFStream::startCurrent(int gray, size_t wanted)
{
    if (current.streamFormat() == StreamFormat::Raw) {
        reader = current.streamReader();
        if (reader.ok()) {
            dataHold = platform::pdf::MemoryHold(reader.budget());
            return;
        }
    }
    readCurrent(gray, wanted);
}

// The next piece of the stream read on demand; false at its end. Held, the
// stream keeps every byte, so that it rewinds once read whole.
bool PDFStream::readMore()
{
    if (holds == 0 && pos > 2 * kReadPiece) {
        const size_t drop = pos - kReadPiece;
        data.erase(data.begin(), data.begin() + static_cast<ptrdiff_t>(drop));
        pos -= drop;
    }
    const size_t at = data.size();
    // Pieces grow from a few rows of an image to kReadPiece.
    const size_t piece = std::clamp(decoded, kPartialStart, kReadPiece);
    if (dataHold.bytes() < at + piece && !dataHold.grow(at + piece - dataHold.bytes(), "more stream data")) {
        if (platform::pdf::MemoryBudget* budget = dataHold.budget()) {
            budget->streamCut("a stream's decoded data pass the memory budget");
        }
        reader = platform::pdf::StreamReader();
        return false;
    }
    data.resize(at + piece);
    const size_t got = reader.read(data.data() + at, piece);
    data.resize(at + got);
    decoded += got;
    if (got == 0) {
        const bool whole = reader.stop() == platform::pdf::ReadStop::None;
        reader = platform::pdf::StreamReader();
        heldWhole = holds > 0 && kind == kPDFStreamKindStream && whole;
        return false;
    }
    return true;
}

void PDFStream::unhold()
{
    if (holds > 0 && --holds == 0) {
        heldWhole = false;
    }
}

void PDFStream::resetPartial(int gray)
{
    // A subclass serves its own bytes through reset.
    if (kind != kPDFStreamKindStream || inlineData || typeid(*this) != typeid(PDFStream)) {
        reset(gray);
        return;
    }
    releaseData();
    startCurrent(gray, kPartialStart);
}

void PDFStream::readCurrent(int gray, size_t wanted)
{
    heldGray = gray;
    StreamData sd;
    if (!inlineData) {
        sd = current.streamDataPrefix(wanted);
        if (!sd.ok) {
            undecodable_ = sd.undecodable;
            return;
        }
        if (sd.format == StreamFormat::Raw) {
            data = std::move(sd.bytes);
            dataHold = std::move(sd.hold);
            partial = !sd.complete;
            return;
        }
    }
    // The pixels go on the budget the encoded bytes were held on, before
    // they are made.
    platform::pdf::MemoryHold pixelsHold(inlineData ? inlineHold.budget() : sd.hold.budget());
    bool refused = false;
    auto decoded =
        platform::gfx::decodeJpeg(inlineData ? inlineBytes : sd.bytes,
                                  gray == 1 ? platform::gfx::JpegOutput::Gray : platform::gfx::JpegOutput::RGBX,
                                  kMaxJPEGPixels, [&pixelsHold, &refused](uint64_t bytes) {
                                      refused = !pixelsHold.grow(bytes, "a JPEG image's pixels");
                                      return !refused;
                                  });
    if (!decoded) {
        undecodable_ = !refused;
        return;
    }
    width = static_cast<int16_t>(decoded->width);
    height = static_cast<int16_t>(decoded->height);
    data = std::move(decoded->pixels);
    dataHold = std::move(pixelsHold);
}

bool PDFStream::nextElement()
{
    while (nextIndex < count) {
        const Value elem = array.at(nextIndex++);
        if (elem.type() != ValueType::Stream) {
            nextIndex = count;
            return false;
        }
        current = elem;
        data.clear();
        dataHold.release();
        pos = 0;
        reader = elem.streamReader();
        if (reader.ok()) {
            dataHold = platform::pdf::MemoryHold(reader.budget());
            if (readMore()) {
                return true;
            }
            continue;
        }
        StreamData sd = elem.streamData();
        if (!sd.ok) {
            nextIndex = count;
            return false;
        }
        if (sd.bytes.empty()) {
            continue;
        }
        data = std::move(sd.bytes);
        dataHold = std::move(sd.hold);
        return true;
    }
    return false;
}

// The whole of a partly read stream; its start is the data at hand, so the
// read position stays valid.
bool PDFStream::readRest()
{
    partial = false;
    StreamData sd = current.streamData();
    if (sd.ok && sd.bytes.size() > data.size()) {
        data = std::move(sd.bytes);
        dataHold = std::move(sd.hold);
    }
    return pos < data.size();
}

bool PDFStream::fill()
{
    if (pos < data.size()) {
        return true;
    }
    if (reader.ok() && readMore()) {
        return true;
    }
    if (partial) {
        return readRest();
    }
    return kind == kPDFStreamKindArray && nextElement();
}

void PDFStream::close()
{
    if (holds > 0 || inlineData || keptForDocument) {
        return;
    }
    if (kind == kPDFStreamKindStream && !partial && !data.empty() && ++wholeReads >= 2 && cache != nullptr &&
        isImage() && cache->keepImage(this, data.size())) {
        // Read whole again: an image drawn more than once, as a logo on
        // every page.
        keptForDocument = true;
        heldWhole = true;
        return;
    }
    releaseData();
}

void PDFStream::giveUpKeptData()
{
    keptForDocument = false;
    releaseData();
}

bool PDFStream::isImage() const
{
    Object subtype;
    const bool image = dict != nullptr && dict->lookup("Subtype", &subtype)->isName("Image");
    subtype.free();
    return image;
}

int PDFStream::getChar()
{
    return fill() ? data[pos++] : -1;
}

int PDFStream::lookChar()
{
    return fill() ? data[pos] : -1;
}

size_t PDFStream::getChars(unsigned char* buf, size_t n)
{
    size_t done = 0;
    if (typeid(*this) != typeid(PDFStream)) {
        for (int c = 0; done < n && (c = getChar()) >= 0; ++done) {
            buf[done] = static_cast<unsigned char>(c);
        }
        return done;
    }
    while (done < n && fill()) {
        const size_t take = std::min(n - done, data.size() - pos);
        std::memcpy(buf + done, data.data() + pos, take);
        pos += take;
        done += take;
    }
    return done;
}

size_t PDFStream::getCharsUntil(unsigned char* buf, size_t n, const std::array<bool, 256>& stop)
{
    size_t done = 0;
    if (typeid(*this) != typeid(PDFStream)) {
        for (int c = 0; done < n && (c = lookChar()) >= 0 && !stop[static_cast<size_t>(c)]; ++done) {
            buf[done] = static_cast<unsigned char>(getChar());
        }
        return done;
    }
    while (done < n && fill()) {
        const uint8_t* at = data.data() + pos;
        const size_t avail = std::min(n - done, data.size() - pos);
        size_t run = 0;
        while (run < avail && !stop[at[run]]) {
            ++run;
        }
        std::memcpy(buf + done, at, run);
        pos += run;
        done += run;
        if (run < avail) {
            break;
        }
    }
    return done;
}

bool PDFStream::unread(size_t n)
{
    if (typeid(*this) != typeid(PDFStream) || n > pos) {
        return false;
    }
    pos -= n;
    return true;
}

Dict* PDFStream::getDict()
{
    return dict;
}

void PDFStream::setDict(Dict* newDict)
{
    if (newDict == dict) {
        return;
    }
    release(dict);
    dict = newDict;
    imageColor.reset();
}

PDFStream* PDFStream::addFilters(Object* imageDict)
{
    Object filter;
    Object parms;
    imageDict->dictLookup("Filter", &filter);
    if (filter.isNull()) {
        filter.free();
        imageDict->dictLookup("F", &filter);
    }
    imageDict->dictLookup("DecodeParms", &parms);
    if (parms.isNull()) {
        parms.free();
        imageDict->dictLookup("DP", &parms);
    }
    filter.free();
    parms.free();
    return this;
}
