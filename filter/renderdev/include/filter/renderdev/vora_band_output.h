#pragma once
// The rendering-library device's output callbacks for p-code and host-based mono bands, and the small static
// command writer the p-code callbacks write with.

#include <cstdint>
#include <cstdio>

#include "filter/pagelang/klxpage_command.h"
#include "render/vora_records.h"

class PageCommand;

namespace filter::job {
class GlobalVPParams;
}

namespace filter::renderdev {

// The output state the callbacks share: one device at a time sets it for its writer, everything else reset.
struct VoraOutputState {
    FILE* sf = nullptr;                             // the writer's stream, not owned
    int sTransMode = 0;                             // output only in modes 0 and 2
    filter::job::GlobalVPParams* params = nullptr;  // not owned
    PageCommand* pcmd = nullptr;                    // the current writer, not owned
    // Whether the relay reports that the printer cannot be reached (the relay's own check unless replaced).
    uint8_t (*relayError)() = nullptr;
};

// Replaces the state for a new device (null relayError: the relay's check).
void setVoraOutputState(const VoraOutputState& state);
const VoraOutputState& voraOutputState();

// Static writers: formatted text, one command with its parameters, raw bytes; each writes nothing outside
// modes 0 and 2, without a stream, or once the running relay reports an error.
void sWriteKLXPage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void sWriteKLXPAGE(const char* mnemonic, _KLXPAGEParams* params, int count);
void sWriteKLXPAGEData(char* data, int length);
void sDoubleToStr(double value, unsigned char* out);
// Each returns the position behind the copied text (no NUL).
char* sCopyDouble(char* out, double value);
char* sCopyLong(char* out, int value);

// The older mono p-code form: no data announces a band of length bytes, data writes them. 0.
uint32_t VoraImgDataOutMONO(uint16_t band, uint8_t* data, uint32_t length, uint64_t lParam);
// The older host-based mono form: records band, page data mode and size and sends the band; the writer's result.
uint32_t VoraImgDataOutMONOHB(uint16_t band, uint8_t* data, uint32_t length, uint16_t mode, uint64_t lParam);

// Output callbacks of the job records (every one answers 0 at once once the job is cancelled).
uint32_t VoraImgDataOutMONOUnified(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t lParam,
                                   vora::Rect* area, vora::Rect* drawn);
uint32_t VoraImgDataut(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t lParam, vora::Rect* area,
                       vora::Rect* drawn);
uint32_t VoraImgDataOutMONOHBUnified(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t lParam,
                                     vora::Rect* area, vora::Rect* drawn);

}  // namespace filter::renderdev
