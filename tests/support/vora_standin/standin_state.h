#pragma once
// Shared state of the recording stand-in library: the call log, the band script and the job behind a handle.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "render/vora_records.h"

namespace vora_standin {

// One job; its address is the handle.
struct Job {
    vora::VORAOutputProc callback = nullptr;
    uint64_t userValue = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bandHeight = 0;
    bool pageOpen = false;
    std::vector<uint8_t*> layerData;  // band-layer images handed over, freed at the end

    ~Job()
    {
        for (uint8_t* data : layerData) {
            std::free(data);
        }
    }
};

struct State {
    std::string log;
    uint32_t bandCount = 2;
    uint64_t gapMask = 0;  // bit n set: band n is not sent
    bool wholeBands = false;  // bands of 4 bytes a dot over the page's width, not 16 bytes
};

State& state();

void appendValue(std::string& line, uint64_t value);
void appendValue(std::string& line, int64_t value);
void appendValue(std::string& line, double value);
void appendPointer(std::string& line, const void* pointer);

template <class T>
void appendArg(std::string& line, T value)
{
    if constexpr (std::is_pointer_v<T>) {
        appendPointer(line, reinterpret_cast<const void*>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        appendValue(line, static_cast<double>(value));
    } else if constexpr (std::is_signed_v<T>) {
        appendValue(line, static_cast<int64_t>(value));
    } else {
        appendValue(line, static_cast<uint64_t>(value));
    }
}

// Appends "name(a,b,...)\n" to the log.
template <class... A>
void record(const char* name, A... args)
{
    std::string line = name;
    line += '(';
    bool first = true;
    ((line += first ? "" : ",", first = false, appendArg(line, args)), ...);
    line += ")\n";
    state().log += line;
}

Job* jobOf(uint64_t handle);
uint64_t newJob(vora::VORAOutputProc callback, uint64_t userValue, int32_t w, int32_t h, int32_t dh);
// Sends the scripted bands of the page through the callback.
void sendBands(Job& job, vora::VORAOutputProc callback, uint64_t userValue);

}  // namespace vora_standin
