#pragma once
// Generation-1 and -2 status-table blocks written from rows of 16-bit
// words, for the table tests: each row is one record, each section its
// rows (and the end record, unless left out).

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

namespace statora_test {

using Words = std::vector<int16_t>;

// (status code, trouble, picture, sound, preference class, consumable, icon)
inline Words statusRow(int16_t code, int16_t trouble, int16_t pict, int16_t sound, int16_t pref, int16_t toner,
                       int16_t icon)
{
    return {code, trouble, pict, sound, pref, toner, icon};
}

inline Words pictRow(int16_t code, std::initializer_list<int16_t> pictures)
{
    Words w{code};
    w.insert(w.end(), pictures);
    w.resize(9, 0);
    return w;
}

inline Words padded(Words codes, size_t count)
{
    codes.resize(count, 0);
    return codes;
}

// A multi-warning entry; each bit entry as its words (5 in the old layout,
// 8 in the new), the rest of the 16 zero.
inline Words multiWarningRow(Words codes, const std::vector<Words>& bits, int16_t troubleStrnNo, bool old)
{
    const size_t width = old ? 5 : 8;
    Words w{1};
    const Words c = padded(std::move(codes), 40);
    w.insert(w.end(), c.begin(), c.end());
    for (size_t j = 0; j < 16; ++j) {
        const Words b = padded(j < bits.size() ? bits[j] : Words{}, width);
        w.insert(w.end(), b.begin(), b.end());
    }
    w.push_back(troubleStrnNo);
    return w;
}

// A print-status entry; bits as (viewNo, bit, sCode) by index.
inline Words printStatusRow(Words codes, const std::map<int, Words>& bits, int16_t strnNo)
{
    Words w{1};
    const Words c = padded(std::move(codes), 40);
    w.insert(w.end(), c.begin(), c.end());
    w.push_back(0);
    for (int j = 0; j < 16; ++j) {
        const auto b = bits.find(j);
        const Words entry = padded(b != bits.end() ? b->second : Words{}, 3);
        w.insert(w.end(), entry.begin(), entry.end());
    }
    w.push_back(strnNo);
    return w;
}

// A generation-2 bit record; entries as (btNum, stsTblNo, strnNo) by index
// (16 is the several-conditions entry).
inline Words bitRecordRow(Words codes, const std::map<int, Words>& entries)
{
    Words w = padded(std::move(codes), 30);
    for (int j = 0; j < 17; ++j) {
        const auto e = entries.find(j);
        const Words entry = padded(e != entries.end() ? e->second : Words{}, 3);
        w.insert(w.end(), entry.begin(), entry.end());
    }
    return w;
}

inline Words troubleRow(int16_t code)
{
    return padded({code, 1, 1, 300, 1, 1000}, 182);
}

struct Section {
    std::vector<Words> rows{};
    size_t endWords = 0;  // words of the end record; 0 writes none
};

inline void put16(std::vector<uint8_t>& out, int16_t v)
{
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}

inline void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

inline std::vector<uint8_t> blockOf(const std::vector<Section>& sections)
{
    std::vector<uint8_t> out;
    for (const Section& s : sections) {
        std::vector<uint8_t> payload;
        for (const Words& row : s.rows) {
            for (const int16_t v : row) {
                put16(payload, v);
            }
        }
        payload.resize(payload.size() + 2 * s.endWords, 0);
        put32(out, static_cast<uint32_t>(payload.size()));
        put32(out, 0);
        out.insert(out.end(), payload.begin(), payload.end());
    }
    return out;
}

// The rows of a generation-1 or -2 block, its sections in file order.
struct OldBlockRows {
    std::vector<Words> statuses{};
    std::vector<Words> pictures{};
    Words options{};
    std::vector<Words> multiWarning{};  // old or new layout by the generation
    std::vector<Words> printStatus{};
    std::vector<Words> troubles{};
    std::vector<Words> warningBits{};      // generation 2
    std::vector<Words> printStatusBits{};  // generation 2
    bool statusEnd = true;
};

inline std::vector<uint8_t> oldBlock(const OldBlockRows& r, int generation)
{
    std::vector<Section> s{{r.statuses, r.statusEnd ? 7u : 0u},
                           {r.pictures, 9},
                           {{r.options}, 0},
                           {r.multiWarning, generation == 1 ? 122u : 170u},
                           {r.printStatus, 91},
                           {r.troubles, 182}};
    if (generation == 2) {
        s.push_back({r.warningBits, 81});
        s.push_back({r.printStatusBits, 81});
    }
    return blockOf(s);
}

}  // namespace statora_test
