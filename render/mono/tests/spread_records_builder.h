/*
 * Keeps a record's entries in vectors and builds the library's own struct around them only at the
 * moment of painting, so the same entries can go to either library, to the reference painter and
 * into a failure message. The factories and random() fill the vector that belongs to `kind`, and
 * the later steps switch on `kind` to read it. The factories don't check extents, which lets tests
 * build bad records, while random() keeps to the band it is given. The structs point into the
 * vectors, so the record must outlive the paint call.
 */
#pragma once
// Fill records for the mono spread tests: a span list, compressed span list,
// vertical set, rectangle set or rectangle with its entries, painted
// through either library's table or through the reference painter.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mono_ref/mono_ref.h"
#include "render/mono/spread_hb2.h"
#include "render/mono/spread_pc2m.h"
#include "spread_fixture.h"

namespace render::mono::spread_test {

// Columns x0..x1 of a band, case i of a sweep: across the cases they fall on
// every bit of their bytes.
inline void randomColumns(std::mt19937& rng, const SpreadBand& band, int i, int& x0, int& x1)
{
    // The byte is random but the bit comes from i: x0 takes i % 8 and x1 takes the next octal
    // digit. Case 13 gives bits 5 and 1, and 64 cases in a row go through every pair.
    x0 = static_cast<int>(rng() % static_cast<uint32_t>(band.rowBytes())) * 8 + i % 8;
    x1 = static_cast<int>(rng() % static_cast<uint32_t>(band.rowBytes())) * 8 + (i / 8) % 8;
    // Keeps x0 <= x1 as the records require. After a swap the two bit positions have changed
    // places as well.
    if (x0 > x1) {
        std::swap(x0, x1);
    }
}

struct FillRecord {
    // random() casts a number 0..4 to this type, so its range must follow if a kind is added or
    // removed.
    enum class Kind { spans, compressedSpans, verticals, rectangleSet, rectangle };
    // rectangle() relies on this default and doesn't set the kind itself.
    Kind kind = Kind::rectangle;
    std::vector<_lsetdata> spanEntries;
    std::vector<_cmplsetdata> compressedEntries;
    uint8_t first = 0;  // of the compressed spans
    std::vector<PcodeVsetData> verticalEntries;
    std::vector<PcodeRectsetData> rectangles;  // a set, or the one rectangle

    static FillRecord rectangle(int x0, int x1, int first, int last)
    {
        FillRecord r;
        // Values are narrowed without a check: columns to 16 bits and rows to 8, so a row of 256
        // would arrive as 0.
        r.rectangles = {{static_cast<uint16_t>(x0), static_cast<uint16_t>(x1), static_cast<uint8_t>(first),
                         static_cast<uint8_t>(last)}};
        return r;
    }
    static FillRecord spans(std::vector<_lsetdata> entries)
    {
        FillRecord r;
        r.kind = Kind::spans;
        r.spanEntries = std::move(entries);
        return r;
    }
    static FillRecord compressedSpans(int first, std::vector<_cmplsetdata> entries)
    {
        FillRecord r;
        r.kind = Kind::compressedSpans;
        r.first = static_cast<uint8_t>(first);
        r.compressedEntries = std::move(entries);
        return r;
    }
    static FillRecord verticals(std::vector<PcodeVsetData> entries)
    {
        FillRecord r;
        r.kind = Kind::verticals;
        r.verticalEntries = std::move(entries);
        return r;
    }
    static FillRecord rectangleSet(std::vector<PcodeRectsetData> entries)
    {
        FillRecord r;
        r.kind = Kind::rectangleSet;
        r.rectangles = std::move(entries);
        return r;
    }

    IMRectangle imRectangle() const
    {
        // at() throws if there is no entry, rather than reading past an empty vector.
        const PcodeRectsetData& e = rectangles.at(0);
        return IMRectangle{e.left, e.right, e.top, e.bottom};
    }
    IMPolyRaster2 imCompressed() const
    {
        // Carries only the first row; entry i belongs to row first + i. The struct borrows the
        // vector's storage and is good only while the vector is unchanged.
        return IMPolyRaster2{compressedEntries.data(), static_cast<uint16_t>(compressedEntries.size()), first};
    }

    void paint(const pc2m::SpreadTable& table, SpreadMode* mode) const
    {
        switch (kind) {
        case Kind::spans: {
            // This library puts the count before the pointer, and the other one has them the other
            // way round.
            const pc2m::IMPolyRaster r{static_cast<uint16_t>(spanEntries.size()), spanEntries.data()};
            Spread(table).imPolyRasterSpread(mode, &r);
            break;
        }
        case Kind::compressedSpans: {
            const IMPolyRaster2 r = imCompressed();
            Spread(table).imCMPPolyRasterSpread(mode, &r);
            break;
        }
        case Kind::verticals: {
            // The count is 8 bits wide here, so a set of 300 lines would be passed as 44. Longer
            // sets belong with the other library.
            const pc2m::IMVerticalLine r{static_cast<uint8_t>(verticalEntries.size()), verticalEntries.data()};
            Spread(table).imVerticalSpread(mode, &r);
            break;
        }
        case Kind::rectangleSet: {
            const IMPolyRectangle r{static_cast<uint16_t>(rectangles.size()), rectangles.data()};
            // Rectangle sets go through a free function that takes the table, not through Spread.
            pc2m::imPolyRectangleSpread(table, mode, &r);
            break;
        }
        case Kind::rectangle: {
            const IMRectangle r = imRectangle();
            Spread(table).imRectangleSpread(mode, &r);
            break;
        }
        }
    }

    // TessaHB2 has no rectangle sets.
    void paint(const hb2::SpreadTable& table, SpreadMode* mode) const
    {
        switch (kind) {
        case Kind::spans: {
            const hb2::IMPolyRaster r{spanEntries.data(), static_cast<uint16_t>(spanEntries.size())};
            Spread(table).imPolyRasterSpread(mode, &r);
            break;
        }
        case Kind::compressedSpans: {
            const IMPolyRaster2 r = imCompressed();
            Spread(table).imCMPPolyRasterSpread(mode, &r);
            break;
        }
        case Kind::verticals: {
            // A 16-bit count, which is what lets the test of 300 lines go through whole.
            const hb2::IMVerticalLine r{verticalEntries.data(), static_cast<uint16_t>(verticalEntries.size())};
            Spread(table).imVerticalSpread(mode, &r);
            break;
        }
        case Kind::rectangleSet:
            // Marks the test as failed but lets it run on with nothing painted. A test drawing
            // random kinds has to keep sets away from this overload.
            ADD_FAILURE() << "TessaHB2 has no rectangle sets";
            break;
        case Kind::rectangle: {
            const IMRectangle r = imRectangle();
            Spread(table).imRectangleSpread(mode, &r);
            break;
        }
        }
    }

    // The same entries, one after another, dot by dot.
    void paintReference(mono_ref::Raster& raster, const mono_ref::Paint& paint) const
    {
        switch (kind) {
        case Kind::spans:
            // List order matters where spans overlap: with an XOR code, a dot covered twice
            // returns to its first value.
            for (const _lsetdata& e : spanEntries) {
                mono_ref::span(raster, paint, e.row, e.x0, e.x1);
            }
            break;
        case Kind::compressedSpans:
            for (size_t i = 0; i < compressedEntries.size(); ++i) {
                mono_ref::span(raster, paint, first + static_cast<int>(i), compressedEntries[i].x0,
                               compressedEntries[i].x1);
            }
            break;
        case Kind::verticals:
            for (const PcodeVsetData& e : verticalEntries) {
                // The entry stores row, rows, x, but the painter takes x first. `rows` is a count,
                // so zero paints nothing.
                mono_ref::verticalLine(raster, paint, e.x, e.row, e.rows);
            }
            break;
        case Kind::rectangleSet:
        case Kind::rectangle:
            for (const PcodeRectsetData& e : rectangles) {
                // `bottom` is itself painted. The int counter can pass 255, where an 8-bit one
                // would wrap and never end the loop.
                for (int y = e.top; y <= e.bottom; ++y) {
                    mono_ref::span(raster, paint, y, e.left, e.right);
                }
            }
            break;
        }
    }

    std::string describe() const
    {
        std::ostringstream out;
        switch (kind) {
        case Kind::spans:
            out << "spans";
            for (const _lsetdata& e : spanEntries) {
                // The row is an 8-bit type, which a stream would print as a character without the
                // cast.
                out << " " << int(e.row) << ":" << e.x0 << ".." << e.x1;
            }
            break;
        case Kind::compressedSpans:
            out << "compressed spans from row " << int(first);
            for (const _cmplsetdata& e : compressedEntries) {
                out << " " << e.x0 << ".." << e.x1;
            }
            break;
        case Kind::verticals:
            out << "vertical lines";
            for (const PcodeVsetData& e : verticalEntries) {
                out << " x " << e.x << " rows " << int(e.row) << "+" << int(e.rows);
            }
            break;
        case Kind::rectangleSet:
        case Kind::rectangle:
            out << (kind == Kind::rectangle ? "rectangle" : "rectangles");
            for (const PcodeRectsetData& e : rectangles) {
                out << " " << e.left << ".." << e.right << " x " << int(e.top) << ".." << int(e.bottom);
            }
            break;
        }
        return out.str();
    }

    // A record of any kind inside the band, case i of a sweep.
    static FillRecord random(std::mt19937& rng, const SpreadBand& band, int i)
    {
        // Gives 0..n - 1, so n must be above zero. The calls below add 1 to a difference to keep
        // it so.
        const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
        const int height = band.height();
        const auto rows = [&](int& top, int& bottom) {
            // One time in sixteen the rectangle takes the full height, otherwise 1..6 rows, cut to
            // the band. With height 10 and 4 rows, top is 0..6 and bottom at most 9.
            const int count = pick(16) == 0 ? height : std::min(height, 1 + pick(6));
            top = pick(height - count + 1);
            bottom = top + count - 1;
        };
        int x0 = 0;
        int x1 = 0;
        FillRecord r;
        r.kind = static_cast<Kind>(pick(5));
        // Gives 0..6, so empty lists and sets turn up as well.
        const int count = pick(7);
        switch (r.kind) {
        case Kind::spans:
            for (int k = 0; k < count; ++k) {
                randomColumns(rng, band, i + k, x0, x1);
                r.spanEntries.push_back(
                    {static_cast<uint16_t>(x0), static_cast<uint16_t>(x1), static_cast<uint8_t>(pick(height)), 0});
            }
            break;
        case Kind::compressedSpans: {
            // Each entry needs a row of its own, so there can be no more entries than rows. When n
            // is 0, first may equal the height, which is harmless as nothing is painted.
            const int n = std::min(count, height);
            r.first = static_cast<uint8_t>(pick(height - n + 1));
            for (int k = 0; k < n; ++k) {
                randomColumns(rng, band, i + k, x0, x1);
                r.compressedEntries.push_back({static_cast<uint16_t>(x0), static_cast<uint16_t>(x1)});
            }
            break;
        }
        case Kind::verticals:
            for (int k = 0; k < count; ++k) {
                const int row = pick(height);
                // From row 7 of 10 the line gets 0..3 rows, so it ends on row 9 at the latest and
                // may have no rows at all.
                r.verticalEntries.push_back({static_cast<uint8_t>(row), static_cast<uint8_t>(pick(height - row + 1)),
                                             static_cast<uint16_t>(pick(band.rowBytes() * 8))});
            }
            break;
        case Kind::rectangleSet:
        case Kind::rectangle: {
            // A single rectangle needs exactly one entry, because imRectangle() reads the first. A
            // set has 0..3.
            const int n = r.kind == Kind::rectangle ? 1 : std::min(count, 3);
            for (int k = 0; k < n; ++k) {
                int top = 0;
                int bottom = 0;
                rows(top, bottom);
                randomColumns(rng, band, i + k, x0, x1);
                r.rectangles.push_back({static_cast<uint16_t>(x0), static_cast<uint16_t>(x1), static_cast<uint8_t>(top),
                                        static_cast<uint8_t>(bottom)});
            }
            break;
        }
        }
        return r;
    }
};

}  // namespace render::mono::spread_test
