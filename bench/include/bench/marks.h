#pragma once
// What the mark benchmarks ask of a job: the six header and footer
// positions, and a trust-pattern table. Needs tintblock_test_support.

#include <cstdint>

#include "modeltables/job_params.h"
#include "test_support/tint_block_test_support.h"

namespace bench {

// Headers at all six positions: user, host, date, date and time, copy
// number, user.
inline void askSixHeaders(_LayoutParam& l)
{
    l.printHeader = 1;
    l.headerLeft = 2;
    l.headerCenter = 3;
    l.headerRight = 4;
    l.footerLeft = 5;
    l.footerCenter = 6;
    l.footerRight = 2;
}

// A 64-dot one-bit pattern, about one dot in four set, white and black,
// coding 5, for each of the job's two requests (variants 1 and 2).
inline tintblock_test::Bytes oneBitTrustTable()
{
    tintblock_test::ContainerBuilder builder;
    for (const uint16_t variant : {1, 2}) {
        tintblock_test::Bytes rows(8 * 64);
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i] = static_cast<uint8_t>((i * 2654435761u) >> 24) & static_cast<uint8_t>(i * 40503u >> 8);
        }
        tintblock_test::EntrySpec e = tintblock_test::codedEntry(5, 8, 1, 64, 64, rows, variant);
        e.resolution = 600;
        e.variant = variant;
        e.palette = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
        builder.add(e);
    }
    return builder.build();
}

}  // namespace bench
