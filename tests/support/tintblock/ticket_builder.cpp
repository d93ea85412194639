/*
 * Builds screening tickets as nested dictionaries, from plain parameters. makePlane() joins a
 * generated base cell, a low and a high threshold matrix and the optional levels; makeTicket()
 * puts such planes under their keys, and planeOf() reaches back into a finished ticket. The low
 * matrix's size also sets how many seeds the base cell gets, so those two parts of a plane stay in
 * step.
 */
#include "test_support/ticket_builder.h"

#include <algorithm>

namespace tindrel_test {

using platform::cf::Array;
using platform::cf::Data;
using platform::cf::Dict;
using platform::cf::Value;

std::vector<int32_t> bayer8()
{
    std::vector<int32_t> m(64);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            int v = 0;
            for (int bit = 0; bit < 3; ++bit) {
                const int xb = (x >> bit) & 1;
                const int yb = (y >> bit) & 1;
                // The lowest coordinate bits land in the highest value bits, which puts neighbours
                // far apart: (0,0) gives 0, (1,0) gives 32, (0,1) gives 32 + 16 = 48 and (1,1)
                // gives 16.
                v |= ((xb ^ yb) << (5 - 2 * bit)) | (yb << (4 - 2 * bit));
            }
            m[static_cast<size_t>(y * 8 + x)] = v;
        }
    }
    return m;
}

namespace {

constexpr int kCell = 4;  // cell side
constexpr int kPixels = kCell * kCell;

Value number(int32_t v)
{
    return Value(int64_t{v});
}

Data cellBytes(std::initializer_list<int> values)
{
    Data d;
    for (const int v : values) {
        // Offsets are signed bytes in two's complement, so -3 is stored as 253; values must lie
        // within -128 to 127.
        d.push_back(static_cast<uint8_t>(static_cast<int8_t>(v)));
    }
    return d;
}

Dict baseCell(int32_t tileX, int32_t tileY)
{
    Data cores;
    // One seed per whole cell, at the cell's top left pixel: an 8 x 8 tile gets (0,0), (4,0),
    // (0,4) and (4,4). A tile side below 4 still gets one.
    for (int y = 0; y < std::max(1, tileY / kCell); ++y) {
        for (int x = 0; x < std::max(1, tileX / kCell); ++x) {
            const Data core = cellBytes({x * kCell, y * kCell});
            cores.insert(cores.end(), core.begin(), core.end());
        }
    }
    Data relative;
    for (int i = 0; i < kPixels; ++i) {
        // Three bytes per pixel: x, y and a zero.
        const Data p = cellBytes({i % kCell, i / kCell, 0});
        relative.insert(relative.end(), p.begin(), p.end());
    }
    // Each seed's search list: the cell's pixels by distance from the seed.
    Array search;
    for (int k = 0; k < kPixels; ++k) {
        const int kx = k % kCell;
        const int ky = k / kCell;
        std::vector<int> order(kPixels);
        for (int i = 0; i < kPixels; ++i) {
            order[static_cast<size_t>(i)] = i;
        }
        // The sort is stable, so pixels at equal distance keep their row order and the lists come
        // out the same on every run. For k = 0 the order starts 0, 1, 4, 5; the seed itself is
        // first in each list, at distance 0.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const auto d = [&](int i) {
                const int dx = i % kCell - kx;
                const int dy = i / kCell - ky;
                return dx * dx + dy * dy;
            };
            return d(a) < d(b);
        });
        Data list;
        for (const int i : order) {
            const Data s = cellBytes({i % kCell - kx, i / kCell - ky});
            list.insert(list.end(), s.begin(), s.end());
        }
        search.emplace_back(list);
    }
    Array region;
    for (int y = 0; y < kCell; ++y) {
        Data row;
        for (int x = 0; x < kCell; ++x) {
            // Numbers count from 1, so the top row is 1 2 3 4 and the last pixel is 16.
            row.push_back(static_cast<uint8_t>(y * kCell + x + 1));
        }
        region.emplace_back(row);
    }
    Dict cell;
    cell["pixel_num"] = number(kPixels);
    cell["offset_x"] = number(0);
    cell["offset_y"] = number(0);
    // Each seed takes two bytes in the list.
    cell["num"] = number(static_cast<int32_t>(cores.size() / 2));
    cell["core_Array"] = Value(cores);
    cell["relative_Array"] = Value(relative);
    cell["idx_search_Array"] = Value(search);
    cell["idx_region"] = number(kCell);
    cell["idx_region_Array"] = Value(region);
    return cell;
}

template <class T, class Put>
Array matrixRows(const std::vector<T>& values, int32_t x, int32_t y, Put put)
{
    Array rows;
    for (int32_t r = 0; r < y; ++r) {
        Data row;
        for (int32_t c = 0; c < x; ++c) {
            const size_t i = static_cast<size_t>(r * x + c);
            // A list shorter than x * y is filled up with zeros; surplus values are ignored.
            put(row, i < values.size() ? values[i] : T{});
        }
        rows.emplace_back(row);
    }
    return rows;
}

std::vector<int32_t> tiledBayer(int32_t x, int32_t y)
{
    const std::vector<int32_t> b = bayer8();
    std::vector<int32_t> out;
    for (int32_t r = 0; r < y; ++r) {
        for (int32_t c = 0; c < x; ++c) {
            // Sizes above 8 repeat the matrix, so column 8 equals column 0; smaller ones take its
            // top left corner.
            out.push_back(b[static_cast<size_t>((r % 8) * 8 + c % 8)]);
        }
    }
    return out;
}

}  // namespace

Value makePlane(const PlaneParams& params)
{
    Dict low;
    low["x"] = number(params.lowX);
    low["y"] = number(params.lowY);
    low["min_x"] = number(params.lowMinX);
    low["min_y"] = number(params.lowMinY);
    low["matrix"] = Value(matrixRows(params.low.empty() ? tiledBayer(params.lowX, params.lowY) : params.low,
                                     params.lowX, params.lowY, [](Data& row, int32_t v) {
                                         for (int i = 0; i < 4; ++i) {
                                             // Four bytes per value, least significant first: 300
                                             // becomes 44, 1, 0, 0.
                                             row.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
                                         }
                                     }));
    std::vector<uint8_t> high = params.high;
    if (high.empty()) {
        for (const int32_t v : tiledBayer(params.highX, params.highY)) {
            high.push_back(static_cast<uint8_t>(v));
        }
    }
    Dict highMatrix;
    highMatrix["x"] = number(params.highX);
    highMatrix["y"] = number(params.highY);
    highMatrix["min_x"] = number(params.highMinX);
    highMatrix["min_y"] = number(params.highMinY);
    highMatrix["Th_max"] = number(params.thMax);
    highMatrix["matrix"] =
        Value(matrixRows(high, params.highX, params.highY, [](Data& row, uint8_t v) { row.push_back(v); }));
    Dict plane;
    plane["Base_cell"] = Value(baseCell(params.lowX, params.lowY));
    plane["Low_matrix"] = Value(low);
    plane["High_matrix"] = Value(highMatrix);
    // An empty level leaves its key out altogether, which gives a test a plane without that entry.
    if (params.levelMin) {
        plane["Level_Min"] = Value(*params.levelMin);
    }
    if (params.levelNormal) {
        plane["Level_Normal"] = Value(*params.levelNormal);
    }
    if (params.levelMax) {
        plane["Level_Max"] = Value(*params.levelMax);
    }
    return Value(plane);
}

Value makeTicket(const std::vector<std::pair<std::string, Value>>& planes)
{
    Dict root;
    for (const auto& [key, plane] : planes) {
        root[key] = plane;
    }
    return Value(root);
}

Dict& planeOf(Value& ticket, const std::string& key)
{
    // Neither lookup is checked: the ticket must be a dictionary that holds the key, with a
    // dictionary under it. The reference points into the ticket, so edits change it directly.
    return *ticket.asDict()->at(key).asDict();
}

}  // namespace tindrel_test
