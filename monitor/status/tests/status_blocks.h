#pragma once
// Generation-1 and -2 status-table blocks written from rows of 16-bit
// words, for the table tests: each row is one record, each section its
// rows (and the end record, unless left out).

#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

#include "test_support/status_block_v3.h"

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

// The tests' shared tables.

// (status code, trouble, picture, sound, preference class, consumable, icon)
inline std::vector<Words> statusRows()
{
    return {statusRow(1000, 99, 1, 0, 0, 0, 1), statusRow(2010, 10, 3, 1, 1, 4, 3), statusRow(3050, 11, 4, 2, 2, 5, 5),
            statusRow(4030, 30, 6, 3, 3, 0, 5), statusRow(4031, 31, 7, 3, 3, 0, 7), statusRow(-1, 99, 5, 4, 0, 0, 6),
            statusRow(-20, 99, 2, 1, 0, 0, 9),  statusRow(1600, 99, 8, 0, 0, 0, 8)};
}

inline std::vector<Words> pictureRows()
{
    return {
        pictRow(1, {101}), pictRow(2, {102}),      pictRow(3, {103, 113}),      pictRow(4, {104}),
        pictRow(5, {105}), pictRow(6, {106, 116}), pictRow(7, {107, 117, 127}), pictRow(8, {1, 2, 3, 4, 5, 6, 7, 8})};
}

// Generation 2: bit records for 2571/2572 (warning bits) and 4236 (print-
// status bits), a multi-warning entry with trouble codes 5, 5, 7, 5.
inline OldBlockRows secondGenerationRows()
{
    OldBlockRows r;
    r.statuses = statusRows();
    r.pictures = pictureRows();
    r.options = {200, 201, 202};
    r.multiWarning = {multiWarningRow(
        {2571},
        {{1, 0, 5, 1, 3, 1, 0, 0}, {1, 1, 5, 1, 3, 1, 7, 0}, {1, 2, 7, 2, 4, 2, 0, 0}, {1, 3, 5, 1, 3, 1, 0, 0}}, 55,
        false)};
    r.printStatus = {printStatusRow({4236}, {{0, {1, 4, 4030}}, {1, {1, 13, 4031}}}, 77)};
    r.troubles = {troubleRow(10)};
    r.warningBits = {bitRecordRow(
        {2571, 2572},
        {{0, {0, 2010, 1}}, {1, {1, 2010, 2}}, {2, {2, 3050, 3}}, {3, {3, 2010, 4}}, {16, {0, 2571, 100}}})};
    r.printStatusBits = {bitRecordRow({4236}, {{0, {4, 4030, 1}}, {1, {13, 4031, 2}}, {16, {0, 4236, 101}}})};
    return r;
}

inline test_support::StatusRow v3(uint16_t code, int16_t pict, int16_t sound, int16_t pref, int16_t icon, int16_t toner,
                                  int16_t order)
{
    return {code, pict, sound, pref, icon, toner, order, 0};
}

inline test_support::StatusBlockRows thirdGenerationRows()
{
    test_support::StatusBlockRows r;
    r.statuses = {v3(1000, 1, 0, 0, 1, 0, 0), v3(2010, 3, 1, 1, 3, 4, 1), v3(0xFFFF, 8, 0, 4, 6, 0, 0)};
    r.pictures = {{1, {101}}, {3, {103, 113}}, {6, {106, 116}}, {7, {107, 117, 127}}, {8, {108}}};
    r.warningBits = {test_support::BitRecordRows{2571,
                                                 4,
                                                 {{0, {0, 11, v3(0xF5F5, 3, 1, 1, 3, 1, 1)}},
                                                  {1, {1, 12, v3(0xF5F4, 7, 2, 2, 4, 9, 0)}},
                                                  {2, {2, 13, v3(0xF5F5, 3, 1, 1, 3, 2, 1)}},
                                                  {3, {15, 14, v3(0xF5F5, 6, 1, 1, 3, 3, 1)}},
                                                  {16, {0, 99, v3(0xF5F6, 8, 5, 5, 5, 0, 0)}}}}};
    r.printStatusBits = {test_support::BitRecordRows{4236,
                                                     2,
                                                     {{0, {4, 1, v3(0xEF74, 7, 3, 3, 5, 9, 1)}},
                                                      {1, {13, 2, v3(0xEF73, 6, 3, 3, 5, 0, 0)}},
                                                      {16, {0, 98, v3(0xEF72, 6, 3, 3, 5, 0, 0)}}}}};
    r.withParts = true;
    r.parts = {{10, 0}, {11, 1}, {99, 3}};
    r.bitRecordSize = 344;
    return r;
}

}  // namespace statora_test
