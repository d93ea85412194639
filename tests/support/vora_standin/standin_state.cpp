// Call log, band script and job handles of the recording stand-in library.

#include "standin_state.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

namespace vora_standin {

// Keeps one State for the whole library, created on first use, that holds the call log and the
// band script. Entries append to the log, and the exported functions at the end let a test read
// it, clear it and set the script. Jobs live on the heap with their address as the handle, from
// newJob until they are deleted. sendBands plays the script for one page and logs each callback
// with its result.
State& state()
{
    static State instance;
    return instance;
}

void appendValue(std::string& line, uint64_t value)
{
    line += std::to_string(value);
}

void appendValue(std::string& line, int64_t value)
{
    line += std::to_string(value);
}

void appendValue(std::string& line, double value)
{
    char text[32];
    // Six significant digits: 0.5 stays "0.5", while 1234567 becomes "1.23457e+06".
    std::snprintf(text, sizeof text, "%g", value);
    line += text;
}

void appendPointer(std::string& line, const void* pointer)
{
    if (pointer == nullptr) {
        line += "null";
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "p%" PRIxPTR, reinterpret_cast<uintptr_t>(pointer));
    line += text;
}

Job* jobOf(uint64_t handle)
{
    // Nothing is checked, so the handle must come from newJob and its job must not have ended.
    return reinterpret_cast<Job*>(static_cast<uintptr_t>(handle));
}

uint64_t newJob(vora::VORAOutputProc callback, uint64_t userValue, int32_t w, int32_t h, int32_t dh)
{
    if (w <= 0 || h <= 0 || dh <= 0) {
        return 0;
    }
    auto job = std::make_unique<Job>();
    job->callback = callback;
    job->userValue = userValue;
    // The sizes passed in are the last column and row, so 2549 means 2550 dots.
    job->width = w + 1;
    job->height = h + 1;
    job->bandHeight = dh;
    return reinterpret_cast<uintptr_t>(job.release());
}

void sendBands(Job& job, vora::VORAOutputProc callback, uint64_t userValue)
{
    if (callback == nullptr) {
        return;
    }
#ifdef VORA_STANDIN_PCODE
    constexpr uint16_t kStart = 0x100;
    constexpr uint16_t kBand = 0x101;
    constexpr uint16_t kEnd = 0x102;
#else
    constexpr uint16_t kBand = vora::kVoraKindColourBand;
#endif
    const State& script = state();
    // Whole bands hold rows of an even number of dots, as a library's do.
    std::vector<uint8_t> data(script.wholeBands ? (size_t(job.width) * 4 + 7) / 8 * 8 * size_t(job.bandHeight) : 16);
    auto send = [&](uint16_t kind, uint16_t band) {
        // Both ends of the rectangle are inclusive: band 2 of 64 rows runs from 128 to 191.
        const int32_t top = band * job.bandHeight;
        vora::Rect bandRect{static_cast<int16_t>(top), 0, static_cast<int16_t>(top + job.bandHeight - 1),
                            static_cast<int16_t>(job.width - 1)};
        vora::Rect drawn = bandRect;
        // Each band is filled with its own number, so a receiver can tell bands apart by content.
        // Refilling also undoes anything the callback wrote into the buffer.
        std::fill(data.begin(), data.end(), static_cast<uint8_t>(band));
        const uint32_t result =
            callback(kind, band, data.data(), static_cast<uint32_t>(data.size()), userValue, &bandRect, &drawn);
        // Logged after the callback returns, so entries called from inside it appear earlier in
        // the log.
        record("callback", kind, band, result);
        return result != vora::kVoraCallbackFailure;
    };
#ifdef VORA_STANDIN_PCODE
    if (!send(kStart, 0)) {
        return;
    }
#endif
    for (uint32_t band = 0; band < script.bandCount; ++band) {
        // The mask covers bands 0 to 63, and shifting by 64 or more would be undefined, so later
        // bands are sent regardless. A mask of 2 skips band 1.
        if (band < 64 && (script.gapMask >> band) & 1) {
            continue;
        }
        if (!send(kBand, static_cast<uint16_t>(band))) {
            return;
        }
    }
#ifdef VORA_STANDIN_PCODE
    send(kEnd, 0);
#endif
}

}  // namespace vora_standin

// Read-back and scripting, outside the VORA* names.
extern "C" {

__attribute__((visibility("default"))) const char* VoraStandinCallLog()
{
    // The pointer is good until the log next changes, so a caller that needs the text longer must
    // copy it.
    return vora_standin::state().log.c_str();
}

__attribute__((visibility("default"))) void VoraStandinClearLog()
{
    vora_standin::state().log.clear();
}

__attribute__((visibility("default"))) void VoraStandinSetBands(uint32_t count, uint64_t gapMask)
{
    vora_standin::state().bandCount = count;
    vora_standin::state().gapMask = gapMask;
}

__attribute__((visibility("default"))) void VoraStandinSetWholeBands(uint32_t on)
{
    vora_standin::state().wholeBands = on != 0;
}
}
