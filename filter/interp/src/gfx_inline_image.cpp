// Gfx inline images: BI reads the dictionary to ID, the data to a real EI
// token, applies the dictionary's filters, and draws; ID and EI alone.

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "filter/core/gmem.h"
#include "filter/interp/gfx.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_image_limits.h"
#include "filter/interp/gfx_resources.h"
#include "filter/interp/lexer.h"
#include "filter/interp/parser.h"
#include "filter/job/global_vp_params.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/pdf_stream.h"
#include "platform/pdf/filters.h"

namespace {

bool endsToken(int c)
{
    return c < 0 || lexCharClass(c) != lexRegular;
}

bool isSpace(int c)
{
    return c >= 0 && lexCharClass(c) == lexSpace;
}

// The entry under key, or under its abbreviation.
void lookupEither(Object* dict, const char* key, const char* abbrev, Object* out)
{
    dict->dictLookup(key, out);
    if (out->isNull()) {
        out->free();
        dict->dictLookup(abbrev, out);
    }
}

// Components per pixel of an inline image's colour space; 0 when unknown.
int inlineComps(Object* dict, GfxResources* res)
{
    Object mask;
    lookupEither(dict, "ImageMask", "IM", &mask);
    const bool isMask = mask.isBool() && mask.getBool() != 0;
    mask.free();
    if (isMask) {
        return 1;
    }
    Object cs;
    lookupEither(dict, "ColorSpace", "CS", &cs);
    static constexpr struct {
        const char* name;
        int comps;
    } kShort[] = {{"G", 1}, {"RGB", 3}, {"CMYK", 4}, {"I", 1}};
    for (const auto& s : kShort) {
        if (cs.isName(s.name)) {
            cs.free();
            return s.comps;
        }
    }
    if (cs.isArray()) {
        Object first;
        cs.arrayGet(0, &first);
        const bool indexed = first.isName("I");
        first.free();
        if (indexed) {
            cs.free();
            return 1;
        }
    }
    if (cs.isName() && res != nullptr) {
        Object found;
        res->lookupColorSpace(cs.getName(), &found);
        if (!found.isNull()) {
            cs.free();
            cs = found;
        } else {
            found.free();
        }
    }
    std::unique_ptr<GfxColorSpace> space(GfxColorSpace::parse(&cs));
    cs.free();
    return space != nullptr ? space->getNComps() : 0;
}

// Bytes of samples the dictionary implies; 0 when it cannot tell.
uint64_t sampleBytes(Object* dict, GfxResources* res)
{
    Object w;
    Object h;
    Object bpc;
    lookupEither(dict, "Width", "W", &w);
    lookupEither(dict, "Height", "H", &h);
    lookupEither(dict, "BitsPerComponent", "BPC", &bpc);
    const int width = w.isInt() ? w.getInt() : 0;
    const int height = h.isInt() ? h.getInt() : 0;
    const int bits = bpc.isInt() ? bpc.getInt() : 1;
    w.free();
    h.free();
    bpc.free();
    const int comps = inlineComps(dict, res);
    if (!gfx_image::sizeAllowed(width, height, comps, bits)) {
        return 0;
    }
    const uint64_t lineBits = static_cast<uint64_t>(width) * static_cast<uint64_t>(comps) * static_cast<uint64_t>(bits);
    return (lineBits + 7) / 8 * static_cast<uint64_t>(height);
}

bool hasFilter(Object* dict)
{
    Object filter;
    lookupEither(dict, "Filter", "F", &filter);
    const bool filtered = !filter.isNull();
    filter.free();
    return filtered;
}

// Filtered data may hold the bytes of an EI token. Candidates whose data
// does not yet decode to the whole image are passed over, a bounded number
// of times so that crafted data cannot make the search quadratic.
constexpr int kMaxEndChecks = 32;
// How far past a passed-over candidate the real EI is looked for; beyond
// it the first candidate ends the image.
constexpr uint64_t kMaxLookAhead = uint64_t{1} << 18;

// Whether the filtered bytes read so far hold the whole image: its sample
// count, or a JPEG's end marker.
using WholeCheck = std::function<bool(std::span<const uint8_t>)>;

// Reads inline image data up to its EI: only an E and I with white space
// before and white space, a delimiter or the end after count, and for
// filtered data only once whole says the image is complete (or, when no
// candidate within kMaxLookAhead bytes is, the first one). With an implied
// length the EI is looked for there first. Returns false (data stepped
// over to EI or the end) when no EI ends the data or the data is over the
// cap or past hold's budget.
bool readInlineData(PDFStream* str, uint64_t implied, const WholeCheck& whole, std::vector<uint8_t>& data,
                    platform::pdf::MemoryHold& hold)
{
    bool over = false;
    // The last byte read, kept or not: an EI past the cap still ends the
    // data when white space is before it.
    int last = -1;
    auto keep = [&](int c) {
        last = c;
        if (over) {
            return;
        }
        if (data.size() >= gfx_image::kMaxInlineImageBytes) {
            over = true;
            return;
        }
        // Doubling, so that long data ask the budget now and then.
        if (data.size() >= hold.bytes() && !hold.grow(std::max<uint64_t>(hold.bytes(), 64), "an inline image's data")) {
            over = true;
            return;
        }
        data.push_back(static_cast<uint8_t>(c));
    };
    if (implied > 0 && implied <= gfx_image::kMaxInlineImageBytes) {
        for (uint64_t i = 0; i < implied; ++i) {
            const int c = str->getChar();
            if (c < 0) {
                return false;
            }
            keep(c);
        }
        const size_t dataEnd = data.size();
        int c = str->getChar();
        bool sawSpace = false;
        while (isSpace(c)) {
            keep(c);
            sawSpace = true;
            c = str->getChar();
        }
        if (c == 'E' && str->lookChar() == 'I') {
            str->getChar();
            if (endsToken(str->lookChar()) && (sawSpace || dataEnd == 0)) {
                data.resize(dataEnd);
                return true;
            }
            keep('E');
            keep('I');
        } else if (c >= 0) {
            keep(c);
        } else {
            return false;
        }
        // The data was not as long as the dictionary says: look for the EI
        // token from the start. The bytes read so far are scanned first.
        const std::vector<uint8_t> seen = std::move(data);
        data.clear();
        for (size_t i = 0; i < seen.size(); ++i) {
            const bool spaceBefore = data.empty() || isSpace(data.back());
            if (seen[i] == 'E' && spaceBefore && i + 1 < seen.size() && seen[i + 1] == 'I') {
                const int after = i + 2 < seen.size() ? seen[i + 2] : str->lookChar();
                if (endsToken(after)) {
                    // The bytes after this EI are content again, but they
                    // were consumed; the stream cannot step back, so they
                    // are lost with the image.
                    return false;
                }
            }
            keep(seen[i]);
        }
    }
    int checks = 0;
    std::optional<size_t> firstEnd;
    uint64_t readAfterFirst = 0;  // bytes taken from str after the first candidate
    for (;;) {
        const int c = readAfterFirst < kMaxLookAhead ? str->getChar() : -1;
        if (c < 0) {
            if (!firstEnd) {
                return false;
            }
            // No candidate held the whole image: the first one ends it, and
            // the content goes on after it where the stream can step back.
            str->unread(static_cast<size_t>(readAfterFirst));
            data.resize(*firstEnd);
            return !over;
        }
        readAfterFirst += firstEnd ? 1 : 0;
        const bool spaceBefore = last < 0 || isSpace(last);
        if (c == 'E' && spaceBefore && str->lookChar() == 'I') {
            str->getChar();
            readAfterFirst += firstEnd ? 1 : 0;
            if (endsToken(str->lookChar())) {
                // Without the white space before EI.
                const size_t end = data.empty() ? 0 : data.size() - 1;
                if (over || checks >= kMaxEndChecks || whole(std::span<const uint8_t>(data.data(), end))) {
                    data.resize(end);
                    return !over;
                }
                ++checks;
                if (!firstEnd) {
                    firstEnd = end;
                }
            }
            keep('E');
            keep('I');
            continue;
        }
        keep(c);
    }
}

// The Filter and DecodeParms entries as the platform's filter list; false
// when they are of the wrong type.
bool inlineFilters(Object* dict, std::vector<platform::pdf::InlineFilter>& filters)
{
    Object filter;
    Object parms;
    lookupEither(dict, "Filter", "F", &filter);
    lookupEither(dict, "DecodeParms", "DP", &parms);
    bool ok = true;
    auto add = [&](Object* name, Object* p) {
        if (!name->isName()) {
            ok = false;
            return;
        }
        platform::pdf::InlineFilter f;
        f.name = name->getName();
        if (p->isDict()) {
            for (int i = 0; i < p->dictGetLength(); ++i) {
                Object v;
                p->dictGetVal(i, &v);
                if (v.isInt()) {
                    f.integers.emplace_back(p->dictGetKey(i), v.getInt());
                } else if (v.isBool()) {
                    f.booleans.emplace_back(p->dictGetKey(i), v.getBool() != 0);
                }
                v.free();
            }
        }
        filters.push_back(std::move(f));
    };
    if (filter.isName()) {
        add(&filter, &parms);
    } else if (filter.isArray()) {
        for (int i = 0; i < filter.arrayGetLength() && ok; ++i) {
            Object name;
            Object p;
            filter.arrayGet(i, &name);
            if (parms.isArray()) {
                parms.arrayGet(i, &p);
            } else {
                p.initNull();
            }
            add(&name, &p);
            name.free();
            p.free();
        }
    } else if (!filter.isNull()) {
        ok = false;
    }
    filter.free();
    parms.free();
    return ok;
}

}  // namespace

PDFStream* Gfx::buildImagePDFStream()
{
    Object dict;
    dict.initDict();
    Object obj;
    bool collecting = true;
    for (contentParser->getObj(&obj); !obj.isEOF() && !obj.isCmd("ID"); contentParser->getObj(&obj)) {
        if (obj.isName() && collecting) {
            const std::string key = obj.getName();
            obj.free();
            contentParser->getObj(&obj);
            if (obj.isEOF()) {
                break;
            }
            if (obj.isError()) {
                collecting = false;
            } else {
                dict.dictAdd(copyString(key.c_str()), &obj);
                continue;
            }
        }
        obj.free();
    }
    if (!obj.isCmd("ID")) {
        obj.free();
        dict.free();
        return nullptr;
    }
    obj.free();

    PDFStream* content = contentParser->getStream();
    std::vector<uint8_t> raw;
    std::vector<platform::pdf::InlineFilter> filters;
    const bool filtersOk = inlineFilters(&dict, filters);
    Object height;
    lookupEither(&dict, "Height", "H", &height);
    const int rows = height.isInt() ? height.getInt() : 0;
    height.free();
    const uint64_t samples = sampleBytes(&dict, resStack);
    const bool filtered = hasFilter(&dict);
    platform::pdf::MemoryBudget* budget = jobMemory();
    // The last candidate's data decoded, and how many raw bytes they were:
    // when that candidate ends the image, its data are the image's.
    platform::pdf::StreamData checked;
    size_t checkedBytes = 0;
    const WholeCheck whole = [&](std::span<const uint8_t> bytes) {
        if (!filtered || !filtersOk || samples == 0) {
            return true;
        }
        checked = {};
        checked = platform::pdf::decodeInlineData(bytes, filters, rows, budget);
        checkedBytes = bytes.size();
        // Data the filters refuse outright, or past the job's memory, will
        // not decode with more bytes.
        if (!checked.ok) {
            return true;
        }
        if (checked.format == platform::pdf::StreamFormat::JPEG) {
            const size_t n = checked.bytes.size();
            return n >= 2 && checked.bytes[n - 2] == 0xFF && checked.bytes[n - 1] == 0xD9;
        }
        return checked.bytes.size() >= samples;
    };
    platform::pdf::MemoryHold rawHold(budget);
    const bool read = readInlineData(content, filtered ? 0 : samples, whole, raw, rawHold);
    if (!read || !filtersOk) {
        dict.free();
        return nullptr;
    }
    platform::pdf::StreamData decoded = checkedBytes == raw.size() && filtered && samples != 0
                                            ? std::move(checked)
                                            : platform::pdf::decodeInlineData(raw, filters, rows, budget);
    checked = {};
    if (!decoded.ok) {
        dict.free();
        return nullptr;
    }
    Dict* imageDict = dict.getDict();
    imageDict->incRef();
    dict.free();
    return new PDFStream(std::move(decoded.bytes), decoded.format, imageDict, std::move(decoded.hold));
}

void Gfx::opBeginImage(Object* /*args*/, int /*numArgs*/)
{
    PDFStream* str = buildImagePDFStream();
    if (str != nullptr) {
        doImage(nullptr, str, 1);
        if (str->decRef() == 0) {
            delete str;
        }
    }
    reportMarking();
}

void Gfx::opImageData(Object* /*args*/, int /*numArgs*/)
{
    reportMarking();
}

void Gfx::opEndImage(Object* /*args*/, int /*numArgs*/)
{}
