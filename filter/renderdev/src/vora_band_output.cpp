// Output callbacks of the rendering-library device and the static command writer behind the p-code ones.

#include "filter/renderdev/vora_band_output.h"

#include <cstdarg>
#include <string_view>

#include "filter/job/global_vp_params.h"
#include "filter/pagelang/bounded_line.h"
#include "filter/pagelang/klxpage_number.h"
#include "filter/pagelang/page_command.h"
#include "relay/ferlay.h"

namespace filter::renderdev {
namespace {

// Sends the rendering library's band output to the job's stream. The library calls back once per
// band record; direct callbacks turn the record into page-language commands and raw bytes, while
// the host-based ones store the band's number, mode and size in the job parameters and let the
// page-command object send it. All of them work on one shared VoraOutputState, so
// setVoraOutputState has to run before a job's first band; with no stream set, the direct writers
// drop their output silently.
constexpr uint16_t kPcodeRecord = 0x100;
constexpr uint16_t kPcodeRecordMask = 0xF00;
constexpr uint16_t kAnnounce = 0x1;
constexpr uint16_t kDataFollows = 0x2;
constexpr uint16_t kHostBasedKindMask = 0xF000;
constexpr uint16_t kHostBasedRawKind = 0x2000;

VoraOutputState& state()
{
    static VoraOutputState current;
    return current;
}

// Without job parameters there is nothing to ask, so the job counts as running.
bool cancelled()
{
    return state().params != nullptr && state().params->isCancelJob() != 0;
}

bool mayWrite()
{
    const VoraOutputState& s = state();
    // Transmission modes other than 0 and 2 write nothing here, even with an open stream.
    if (s.sf == nullptr || (s.sTransMode != 0 && s.sTransMode != 2)) {
        return false;
    }
    const bool relayRuns = s.params != nullptr && s.params->isCreateThread() != 0;
    // The relay check counts only while the parameters report a created thread. The function
    // pointer is set by then, because params arrives only through setVoraOutputState, which fills
    // it in.
    return !(relayRuns && s.relayError() != 0);
}

void writeRaw(const char* data, size_t length)
{
    if (length > 0 && mayWrite()) {
        std::fwrite(data, 1, length, state().sf);
    }
}

}  // namespace

void setVoraOutputState(const VoraOutputState& next)
{
    state() = next;
    // A caller may leave the check out; the default goes in here so that mayWrite() can call it
    // without testing for null.
    if (state().relayError == nullptr) {
        state().relayError = isFerlayIOOpenAndStatusError;
    }
}

const VoraOutputState& voraOutputState()
{
    return state();
}

void sWriteKLXPage(const char* format, ...)
{
    if (!mayWrite()) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(state().sf, format, arguments);
    va_end(arguments);
}

void sWriteKLXPAGEData(char* data, int length)
{
    // Lengths arrive signed, so zero and negative ones are dropped before the cast to size_t could
    // turn them into huge counts.
    if (data != nullptr && length > 0) {
        writeRaw(data, static_cast<size_t>(length));
    }
}

// Parameters come before the mnemonic: after the 0x1D byte, four values and "lbaI" go out as
// p0;p1;p2;p3lbaI. Kind 0 reads the integer member of the union, every other kind the double.
void sWriteKLXPAGE(const char* mnemonic, _KLXPAGEParams* params, int count)
{
    // The buffer is written as bytes, never used as a format.
    char buffer[KLXPageCommand::kCommandBufferSize];
    BoundedLine line(buffer, sizeof buffer);
    line.append('\x1d');
    // Sized for the longest double text plus the semicolon that precedes every parameter but the
    // first.
    char number[klxpage::kDoubleTextSize + 1];
    for (int index = 0; index < count; ++index) {
        char* end = number;
        if (index > 0) {
            *end++ = ';';
        }
        end = params[index].kind == 0 ? sCopyLong(end, params[index].value.i) : sCopyDouble(end, params[index].value.d);
        line.append(std::string_view(number, static_cast<size_t>(end - number)));
        // A long parameter list leaves in pieces, which keeps room in the buffer for the next
        // number. Only the first piece carries the 0x1D byte, so the pieces must stay adjacent in
        // the stream.
        if (line.size() > KLXPageCommand::kCommandFlushLength) {
            writeRaw(line.data(), line.size());
            line.clear();
        }
    }
    const std::string_view name = mnemonic != nullptr ? std::string_view(mnemonic) : std::string_view();
    // If the mnemonic does not fit, the collected text goes out first and the name follows from
    // its own storage, which keeps the byte order of the command.
    if (!line.append(name)) {
        writeRaw(line.data(), line.size());
        writeRaw(name.data(), name.size());
        return;
    }
    writeRaw(line.data(), line.size());
}

void sDoubleToStr(double value, unsigned char* out)
{
    klxpage::doubleToStr(value, reinterpret_cast<char*>(out));
}

char* sCopyDouble(char* out, double value)
{
    return klxpage::copyDouble(out, value);
}

char* sCopyLong(char* out, int value)
{
    return klxpage::copyLong(out, value);
}

namespace {

// The band number travels as the second value of the first command and the byte count as the first
// value of the second, so the count must match the data written afterwards.
void announceBand(uint16_t band, uint32_t length)
{
    _KLXPAGEParams announce[4] = {{0, {.i = 0}}, {0, {.i = band}}, {0, {.i = 1}}, {0, {.i = 1}}};
    sWriteKLXPAGE("lbaI", announce, 4);
    _KLXPAGEParams block[3] = {{0, {.i = static_cast<int32_t>(length)}}, {0, {.i = 0}}, {0, {.i = 0}}};
    sWriteKLXPAGE("cdb{I", block, 3);
}

}  // namespace

uint32_t VoraImgDataOutMONO(uint16_t band, uint8_t* data, uint32_t length, uint64_t /*lParam*/)
{
    if (cancelled()) {
        return 0;
    }
    // A null pointer marks the announcement: length then goes into the command text. With data
    // present, length is the number of bytes to copy.
    if (data == nullptr) {
        announceBand(band, length);
    } else {
        sWriteKLXPAGEData(reinterpret_cast<char*>(data), static_cast<int>(length));
    }
    return 0;
}

uint32_t VoraImgDataOutMONOUnified(uint16_t /*kind*/, uint16_t band, uint8_t* data, uint32_t length, uint64_t lParam,
                                   vora::Rect*, vora::Rect*)
{
    return VoraImgDataOutMONO(band, data, length, lParam);
}

uint32_t VoraImgDataut(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t /*lParam*/, vora::Rect*,
                       vora::Rect*)
{
    // Only kinds whose third hex digit is 1 pass. Of these, 0x101 announces, 0x102 sends data,
    // 0x103 does both in that order, and 0x100 sends data alone.
    if (cancelled() || (kind & kPcodeRecordMask) != kPcodeRecord) {
        return 0;
    }
    if ((kind & kAnnounce) != 0) {
        announceBand(band, length);
    }
    if ((kind & kDataFollows) != 0 || (kind & 0xF) == 0) {
        sWriteKLXPAGEData(reinterpret_cast<char*>(data), static_cast<int>(length));
    }
    return 0;
}

uint32_t VoraImgDataOutMONOHB(uint16_t band, uint8_t* data, uint32_t length, uint16_t mode, uint64_t /*lParam*/)
{
    const VoraOutputState& s = state();
    if (cancelled() || s.params == nullptr || s.pcmd == nullptr) {
        return 0;
    }
    // Band number, mode and size are stored before the send, so the parameters already describe
    // this band while hostBaseSendBand runs. Its result goes back to the library.
    s.params->setHBSBbandNum(static_cast<short>(band));
    s.params->setHBSPpageDataMode(static_cast<unsigned char>(mode & 0xFF));
    s.params->setHBSBdataSize(static_cast<int>(length));
    return static_cast<uint32_t>(
        s.pcmd->hostBaseSendBand(reinterpret_cast<char*>(data), static_cast<short>(mode), static_cast<int>(length)));
}

uint32_t VoraImgDataOutMONOHBUnified(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t lParam,
                                     vora::Rect*, vora::Rect*)
{
    // The top hex digit decides: 0x2100 gives mode 0, 0x1100 gives mode 1.
    const uint16_t mode = (kind & kHostBasedKindMask) == kHostBasedRawKind ? 0 : 1;
    return VoraImgDataOutMONOHB(band, data, length, mode, lParam);
}

}  // namespace filter::renderdev
