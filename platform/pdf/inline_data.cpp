// Inline image data: the filters of an inline image dictionary applied
// through a scratch qpdf stream, CCITT through libtiff.

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <exception>
#include <string>
#include <string_view>

#include "platform/pdf/filters.h"

namespace platform::pdf {
namespace {

// The full name of a filter; empty for one we do not apply.
std::string_view fullName(std::string_view name)
{
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"AHx", "ASCIIHexDecode"}, {"ASCIIHexDecode", "ASCIIHexDecode"},
        {"A85", "ASCII85Decode"},  {"ASCII85Decode", "ASCII85Decode"},
        {"LZW", "LZWDecode"},      {"LZWDecode", "LZWDecode"},
        {"Fl", "FlateDecode"},     {"FlateDecode", "FlateDecode"},
        {"RL", "RunLengthDecode"}, {"RunLengthDecode", "RunLengthDecode"},
        {"CCF", "CCITTFaxDecode"}, {"CCITTFaxDecode", "CCITTFaxDecode"},
        {"DCT", "DCTDecode"},      {"DCTDecode", "DCTDecode"},
    };
    for (const auto& [abbrev, full] : kNames) {
        if (name == abbrev) {
            return full;
        }
    }
    return {};
}

// Collects decoded bytes up to kMaxStreamBytes, taking them from the
// hold's budget as they come.
class Collect : public Pipeline {
public:
    Collect(std::vector<uint8_t>& out, MemoryHold& hold) : Pipeline("inline", nullptr), out_(out), hold_(hold) {}
    void write(unsigned char const* data, size_t len) override
    {
        if (len > kMaxStreamBytes - out_.size() || !hold_.grow(len, "more inline image data")) {
            refused = true;
            throw std::length_error("inline data over the limit");
        }
        out_.insert(out_.end(), data, data + len);
    }
    void finish() override {}
    bool refused = false;

private:
    std::vector<uint8_t>& out_;
    MemoryHold& hold_;
};

// The general filters [0, count) over raw; false when qpdf cannot apply
// them. Bytes decoded before damaged data stand.
bool applyGeneral(std::span<const uint8_t> raw, const std::vector<InlineFilter>& filters, size_t count,
                  std::vector<uint8_t>& out, MemoryHold& hold)
{
    if (count == 0) {
        if (!hold.grow(raw.size(), "inline image data")) {
            return false;
        }
        out.assign(raw.begin(), raw.end());
        return true;
    }
    QPDF scratch;
    scratch.emptyPDF();
    QPDFObjectHandle names = QPDFObjectHandle::newArray();
    QPDFObjectHandle parms = QPDFObjectHandle::newArray();
    for (size_t i = 0; i < count; ++i) {
        names.appendItem(QPDFObjectHandle::newName("/" + std::string(fullName(filters[i].name))));
        // qpdf refuses parameters, even empty ones, on filters that take none.
        QPDFObjectHandle p = QPDFObjectHandle::newNull();
        if (!filters[i].integers.empty()) {
            p = QPDFObjectHandle::newDictionary();
            for (const auto& [key, value] : filters[i].integers) {
                p.replaceKey("/" + key, QPDFObjectHandle::newInteger(value));
            }
        }
        parms.appendItem(p);
    }
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&scratch);
    stream.replaceStreamData(std::string(raw.begin(), raw.end()), names, parms);
    Collect sink(out, hold);
    bool attempted = false;
    bool piped = false;
    try {
        piped = stream.pipeStreamData(&sink, &attempted, 0, qpdf_dl_specialized, true, false);
    } catch (const std::exception&) {
    }
    if (sink.refused) {
        // qpdf may swallow the stop like damage: refused, never cut.
        out.clear();
        hold.release();
        return false;
    }
    if (!attempted) {
        out.clear();
        return false;
    }
    return piped || !out.empty();
}

// The row buffers the predictors of the first `general` filters keep while
// they decode.
uint64_t predictorRows(const std::vector<InlineFilter>& filters, size_t general)
{
    uint64_t total = 0;
    for (size_t i = 0; i < general; ++i) {
        const auto entry = [&f = filters[i]](std::string_view key, int64_t fallback) {
            for (const auto& [k, value] : f.integers) {
                if (k == key) {
                    return int64_t{value};
                }
            }
            return fallback;
        };
        total += predictorRowBytes(entry("Predictor", 1), entry("Columns", 1), entry("Colors", 1),
                                   entry("BitsPerComponent", 8));
    }
    return total;
}

CcittParams ccittParams(const InlineFilter& f, int height)
{
    CcittParams p;
    for (const auto& [key, value] : f.integers) {
        if (key == "K") {
            p.k = value;
        } else if (key == "Columns") {
            p.columns = value;
        } else if (key == "Rows") {
            p.rows = value;
        }
    }
    for (const auto& [key, value] : f.booleans) {
        if (key == "EndOfLine") {
            p.endOfLine = value;
        } else if (key == "EncodedByteAlign") {
            p.encodedByteAlign = value;
        } else if (key == "EndOfBlock") {
            p.endOfBlock = value;
        } else if (key == "BlackIs1") {
            p.blackIs1 = value;
        }
    }
    if (p.rows <= 0) {
        p.rows = height;
    }
    return p;
}

}  // namespace

StreamData decodeInlineData(std::span<const uint8_t> raw, const std::vector<InlineFilter>& filters, int height,
                            MemoryBudget* budget)
{
    StreamData data;
    data.hold = MemoryHold(budget);
    size_t general = 0;
    while (general < filters.size()) {
        const std::string_view full = fullName(filters[general].name);
        if (full.empty() || full == "CCITTFaxDecode" || full == "DCTDecode") {
            break;
        }
        ++general;
    }
    const bool lastSpecial = general + 1 == filters.size() && !fullName(filters.back().name).empty();
    if (general != filters.size() && !lastSpecial) {
        return data;
    }
    MemoryHold rows(budget);
    if (!rows.grow(predictorRows(filters, general), "inline predictor rows")) {
        return data;
    }
    try {
        if (!applyGeneral(raw, filters, general, data.bytes, data.hold)) {
            data.bytes.clear();
            return data;
        }
    } catch (const std::exception&) {
        return StreamData{};
    }
    data.ok = true;
    if (general == filters.size()) {
        return data;
    }
    if (fullName(filters.back().name) == "DCTDecode") {
        data.format = StreamFormat::JPEG;
        return data;
    }
    auto fax = decodeCcittFax(data.bytes, ccittParams(filters.back(), height));
    data.hold.release();
    data.ok = fax.has_value() && data.hold.grow(fax->size(), "fax rows");
    data.bytes = data.ok ? std::move(*fax) : std::vector<uint8_t>{};
    return data;
}

}  // namespace platform::pdf
