// The magnification units' calling contract, as a test driver.
#include "magnify_driver/magnify_driver.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace magnify_driver {
namespace {

// One upstream row: columns `first` ... `last` and 4 copies of the last
// one, in a buffer of exactly that size so that a read past it is caught.
std::vector<unsigned char> upstreamRow(const Image& source, int row, int first, int last)
{
    std::vector<unsigned char> bytes(static_cast<size_t>(last - first + 1 + 4) * 3);
    const unsigned char* line = &source.rgb[static_cast<size_t>(row) * source.width * 3];
    std::memcpy(bytes.data(), line + first * 3, static_cast<size_t>(last - first + 1) * 3);
    for (int i = 0; i < 4; ++i) {
        std::memcpy(&bytes[static_cast<size_t>(last - first + 1 + i) * 3], line + last * 3, 3);
    }
    return bytes;
}

}  // namespace

Output run(Unit unit, MagnifierProc magnifier, const Image& source, int factor, Area area, int** tables,
           const Options& options)
{
    const bool cubic = unit == Unit::Cubic;
    if (!cubic && factor != 2 && factor != 3)
        throw std::invalid_argument("the edge-directed magnifiers double or triple");
    int bluePos = 0, greenPos = 0, redPos = 0, pixelSize = 0;
    GetRGBOderInfo(options.format, &bluePos, &greenPos, &redPos, &pixelSize);

    const int firstX = area.x0 / factor;
    const int lastX = area.x1 / factor + 1;
    // The columns the unit asks its upstream unit for.
    const int reach = cubic ? 1 : 2;
    const int firstColumn = std::max(firstX - reach, 0);
    const int lastColumn = std::min(area.x1 / factor + 3, source.width - 1);
    std::vector<int> offsets;
    for (int m = 0; m < (cubic ? 4 : 5); ++m) {
        offsets.push_back(3 * (std::max(firstX - reach + m, 0) - firstColumn));
    }

    const int windowRows = cubic ? 4 : 5;
    const int groupRows = factor;
    // The edge-directed unit passes three row pointers whatever the factor.
    const int listRows = cubic ? factor : 3;
    // The unit's row buffers begin at the output pixel of column firstX x factor.
    const size_t bufferBytes = static_cast<size_t>(source.width * factor + 20) * pixelSize;
    std::vector<std::vector<unsigned char>> buffers(static_cast<size_t>(groupRows),
                                                    std::vector<unsigned char>(bufferBytes, options.canary));

    Output out;
    out.width = area.x1 - area.x0 + 1;
    out.height = area.y1 - area.y0 + 1;
    out.pixelSize = pixelSize;
    out.bytes.resize(static_cast<size_t>(out.width) * out.height * pixelSize);

    for (int y = area.y0 / factor; y <= area.y1 / factor; ++y) {
        std::vector<std::vector<unsigned char>> window;
        std::vector<unsigned char*> rows;
        for (int r = 0; r < windowRows; ++r) {
            const int sourceRow = std::clamp(y - reach + r, 0, source.height - 1);
            window.push_back(upstreamRow(source, sourceRow, firstColumn, lastColumn));
        }
        for (auto& row : window)
            rows.push_back(row.data());
        std::vector<unsigned char*> dstRows;
        for (int q = 0; q < listRows; ++q) {
            const int outputRow = y * factor + q;
            const bool outside = q >= factor || outputRow < area.y0 || outputRow > area.y1;
            dstRows.push_back(!cubic && outside ? nullptr : buffers[static_cast<size_t>(q)].data());
        }
        // The magnifier gets its own copies of the lists and must leave them as they are.
        std::vector<int> callOffsets = offsets;
        std::vector<unsigned char*> callRows = rows;
        std::vector<unsigned char*> callDstRows = dstRows;
        const bool odd = options.scrambleUnread;
        constexpr int kJunk = -77777;
        magnifier(odd ? kJunk : lastX - firstX + 3, firstX, lastX, callRows.data(), callOffsets.data(),
                  odd ? kJunk : firstX, odd ? kJunk : lastX, callDstRows.data(), !cubic && odd ? kJunk : factor,
                  !cubic && odd ? kJunk : factor * pixelSize, pixelSize, bluePos, greenPos, redPos, tables);
        if (callOffsets != offsets || callRows != rows || callDstRows != dstRows)
            throw std::logic_error("the magnifier changed its argument lists");
        for (int q = 0; q < groupRows; ++q) {
            const int outputRow = y * factor + q;
            if (outputRow < area.y0 || outputRow > area.y1)
                continue;
            const unsigned char* from = buffers[static_cast<size_t>(q)].data() + (area.x0 % factor) * pixelSize;
            std::memcpy(&out.bytes[static_cast<size_t>(outputRow - area.y0) * out.width * pixelSize], from,
                        static_cast<size_t>(out.width) * pixelSize);
        }
    }
    return out;
}

}  // namespace magnify_driver
