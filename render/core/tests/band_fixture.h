#pragma once
// A band buffer over the stand-in services with a recording callback, and a
// band list to fill and replay, for the core's tests.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "render/core/band.h"
#include "render/core/pcode_manager.h"
#include "render/core/replay.h"
#include "render_standin/render_standin.h"

namespace render::testing {

struct Sent {
    uint16_t kind;
    uint16_t band;
    uint32_t length;
    vora::Rect rect;
};

// Callbacks of the band under test; fails the calls listed in failAt once each.
struct CallbackLog {
    std::vector<Sent> sent;
    std::vector<int> failAt;  // indexes of calls to fail
    int calls = 0;

    std::string text() const
    {
        std::ostringstream out;
        for (const Sent& s : sent) {
            out << std::hex << s.kind << std::dec << " band " << s.band << " len " << s.length << " rect " << s.rect.top
                << "," << s.rect.left << "," << s.rect.bottom << "," << s.rect.right << "\n";
        }
        return out.str();
    }
};

inline uint32_t recordCallback(uint16_t kind, uint16_t band, uint8_t*, uint32_t length, uint64_t user, vora::Rect* rect,
                               vora::Rect*)
{
    auto* log = reinterpret_cast<CallbackLog*>(user);
    const int call = log->calls++;
    log->sent.push_back(Sent{kind, band, length, *rect});
    for (int f : log->failAt) {
        if (f == call) {
            return vora::kVoraCallbackFailure;
        }
    }
    return 0;
}

inline const PcodeBehaviour& behaviour()
{
    static const PcodeBehaviour kBehaviour = hostBehaviour();
    return kBehaviour;
}

inline const uint8_t kAttributes[5] = {3, 1, 2, 1, 2};

// A sized band buffer of width x rows in the page mode and space given.
struct BandFixture {
    CallbackLog callbacks;
    CGBand band{&render_standin::services(), &behaviour()};

    BandFixture(int32_t width, int32_t rows, uint32_t flags = 0, int32_t space = kPageSpaceColour, int32_t mode = 8,
                int32_t printMode = 0)
    {
        EXPECT_EQ(band.InitGBand(reinterpret_cast<uint64_t>(&callbacks), recordCallback, flags, printMode), kOK);
        EXPECT_EQ(band.AllocBuffer(width, rows, space, mode, kAttributes, 5), kOK);
    }
};

// A band list in page mode 2 (no separators) over a shared target type.
struct ListFixture {
    CTargetType target;
    CPcodeManager manager{&target};

    explicit ListFixture(int32_t mode = 2, int32_t space = kPageSpaceColour, uint16_t band = 0)
    {
        EXPECT_EQ(manager.InitPcodeManager(mode, space, band), kOK);
    }
    void close()
    {
        EXPECT_EQ(manager.MakePcodeBandEnd(), kOK);
        EXPECT_EQ(manager.MakePcodeTermination(), kOK);
    }
};

// A line-set buffer of VORAMem_Alloc with the entries given.
inline void* lineSet(std::initializer_list<PcodeLsetData> entries, bool narrow = false)
{
    auto* head = static_cast<PcodeSetHeader*>(VORAMem_Alloc(sizeof(PcodeSetHeader) + 64 * sizeof(PcodeLsetData), 0));
    head->narrow = narrow ? 0xFF : 0;
    head->count = static_cast<int16_t>(entries.size());
    auto* e = reinterpret_cast<PcodeLsetData*>(head + 1);
    for (const PcodeLsetData& d : entries) {
        *e++ = d;
    }
    return head;
}

}  // namespace render::testing
