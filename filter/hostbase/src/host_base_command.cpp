// HostBaseCommand: construction, the guarded write path with its length
// framing, the record header, and the coordinate and name operations.

#include "filter/hostbase/host_base_command.h"

#include <cassert>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "filter/core/gstring.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/klxpage_number.h"

using namespace filter::hostbase;

HostBaseCommand::HostBaseCommand(const PageCommandJob& job, PageCommandJobLink& link,
                                 filter::job::GlobalVPParams& params, ferlay::HostBaseSet set,
                                 const PageCommandSystem& system)
    : PageCommand(job, link, system), params_(params), set_(set)
{
    params_.setHBReverseTransfer(0);
    params_.setHBisDummyPage(0);
    params_.setHBisBackSide(0);
    params_.setHBtransmissionMode(0);
}

bool HostBaseCommand::recordsFramed() const
{
    return ferlay::hostBaseRecordsFramed(set_, params_.getDeviceID());
}

int HostBaseCommand::hostBaseWriteCommand(char* data, int length)
{
    // A dropped write is no failure: a job whose printer is gone runs to
    // its end, and the page loop stops it.
    if (!mayWrite() || length <= 0) {
        return kHBNoErr;
    }
    if (data == nullptr) {
        return kHBWriteFailed;
    }
    // A stream that failed once stays failed: its later bytes could only
    // reach the relay out of step. Only this thread writes the stream, so
    // its error flag is read without taking the stream's lock again.
    const bool written = std::fwrite(data, static_cast<size_t>(length), 1, output_) == 1;
    return written && ::ferror_unlocked(output_) == 0 ? kHBNoErr : kHBWriteFailed;
}

int HostBaseCommand::relayAnswer() const
{
    return output_ == nullptr ? 0 : isFerlayIOOpenAndStatusError();
}

int HostBaseCommand::writeKLXPAGEData(char* data, int length)
{
    if (transMode_ != 0 && transMode_ != kRelayPipeMode) {
        return transMode_;
    }
    if (!mayWrite()) {
        return relayAnswer();
    }
    if (data == nullptr || length <= 0) {
        return 0;
    }
    return static_cast<int>(std::fwrite(data, static_cast<size_t>(length), 1, output_));
}

int HostBaseCommand::writeKLXPage(const char* format, ...)
{
    if (transMode_ != 0 && transMode_ != kRelayPipeMode) {
        return transMode_;
    }
    if (!mayWrite()) {
        return relayAnswer();
    }
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vfprintf(output_, format, arguments);
    va_end(arguments);
    return written;
}

short HostBaseCommand::setCommandHeader(char* buffer, int length)
{
    // Every band record builds one: plain digits, no format parsing.
    static constexpr char kIntroducer[] = "vrn{I";
    char* at = buffer;
    *at++ = 0x1d;
    at = std::to_chars(at, buffer + kHeaderMax, length < 0 ? 0 : length).ptr;
    std::memcpy(at, kIntroducer, sizeof kIntroducer);
    return static_cast<short>(at + sizeof kIntroducer - 1 - buffer);
}

int HostBaseCommand::sendRecord(bool withHeader, std::span<const uint8_t> fixed,
                                std::initializer_list<Payload> payloads)
{
    size_t after = fixed.size();
    for (const Payload& payload : payloads) {
        if (payload.data != nullptr) {
            after += payload.size;
        }
    }
    char head[kHeaderMax + 96];
    assert(fixed.size() <= 96);
    size_t headSize = 0;
    if (withHeader) {
        headSize = static_cast<size_t>(setCommandHeader(head, static_cast<int>(after)));
    }
    std::memcpy(head + headSize, fixed.data(), fixed.size());
    headSize += fixed.size();

    if (recordsFramed()) {
        const uint32_t total = static_cast<uint32_t>(headSize - fixed.size() + after);
        char frame[4] = {static_cast<char>(total), static_cast<char>(total >> 8), static_cast<char>(total >> 16),
                         static_cast<char>(total >> 24)};
        if (const int result = hostBaseWriteCommand(frame, 4); result != kHBNoErr) {
            return result;
        }
    }
    if (const int result = hostBaseWriteCommand(head, static_cast<int>(headSize)); result != kHBNoErr) {
        return result;
    }
    for (const Payload& payload : payloads) {
        if (payload.data == nullptr || payload.size == 0) {
            continue;
        }
        // The caller's buffer goes out as it is: band data is never copied.
        const int result =
            hostBaseWriteCommand(static_cast<char*>(const_cast<void*>(payload.data)), static_cast<int>(payload.size));
        if (result != kHBNoErr) {
            return result;
        }
    }
    return kHBNoErr;
}

void HostBaseCommand::fillHostField(uint8_t* field, int16_t deviceID) const
{
    std::memset(field, ' ', kHostFieldBytes);
    size_t length = strnlen(hostName_, sizeof hostName_);
    if (length > kHostNameMax) {
        // Cut where no UTF-8 sequence is split: back over continuation bytes.
        length = kHostNameMax;
        while (length > 0 && (static_cast<uint8_t>(hostName_[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    std::memcpy(field, hostName_, length);
    field[length] = static_cast<uint8_t>(0x22 + deviceID);
}

void HostBaseCommand::cvtUserToKLXPage(GfxState* state, double x, double y, int* dx, int* dy)
{
    klxpage::userToDevice(state->getCTM(), x, y, 0.9, dx, dy);
}

void HostBaseCommand::cvtUserToKLXPageForClip(GfxState* state, double x, double y, int* dx, int* dy)
{
    klxpage::userToDevice(state->getCTM(), x, y, 0.5, dx, dy);
}

void HostBaseCommand::cvtUserToKLXPageDouble(GfxState* state, double x, double y, double* dx, double* dy)
{
    int32_t ix = 0, iy = 0;
    klxpage::userToDevice(state->getCTM(), x, y, 0.5, &ix, &iy);
    *dx = ix;
    *dy = iy;
}

void HostBaseCommand::getScale(GfxState* state, double* xScale, double* yScale, long* x, long* y)
{
    const double* ctm = state->getCTM();
    int32_t ix = 0, iy = 0;
    klxpage::scaleOf(ctm, xScale, yScale, &ix, &iy);
    if (ctm[0] == 0.0 && ctm[1] == 0.0) {
        // A degenerate matrix has no scale; 1 keeps the callers' divisions sound.
        std::fprintf(stderr, "DEBUG: degenerate matrix, scale taken as 1\n");
        *xScale = 1.0;
        *yScale = 1.0;
    }
    *x = ix;
    *y = iy;
}

GString* HostBaseCommand::filterPSName(const GString* name)
{
    return KLXPageCommand::filteredPSName(name);
}
