// The record and decision-table checks that both the block check and the
// module run.

#include "cm_records.h"

namespace colour {

bool lutRecordWellFormed(const uint8_t* record)
{
    const uint8_t planes = record[offsetof(LutRecord, planes)];
    const uint8_t grid = record[offsetof(LutRecord, gridSize)];
    // The grid size must be known good before it is used as an index: 0 would read levels[-1], and
    // 200 would read far beyond the 17 level bytes.
    if (planes != kLutPlanes || (grid != kSmallGrid && grid != kLargeGrid)) {
        return false;
    }
    const uint8_t* levels = record + offsetof(LutRecord, levels);
    if (levels[0] != 0 || levels[grid - 1] != 255) {
        return false;
    }
    for (int i = 1; i < grid; ++i) {
        // Equal neighbours are refused as well: levels 0, 15, 15 fail at i = 2.
        if (levels[i] <= levels[i - 1]) {
            return false;
        }
    }
    return true;
}

bool decisionTableUsable(const CMDecisionTable& t)
{
    return t.mediaCount != 0 && t.halftoneCount != 0 && t.intentCount != 0 && t.defaultMedia < t.mediaCount &&
           t.defaultHalftone < t.halftoneCount && t.defaultIntent < t.intentCount;
}

}  // namespace colour
