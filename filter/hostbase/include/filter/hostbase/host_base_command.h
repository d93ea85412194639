#pragma once
// HostBaseCommand: the common base of the host-based command writers: the
// record header, the guarded write path with its length framing, the page
// geometry of the records, the coordinate and name operations, and the
// binding of the colour-matching module and the band plane coders.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "filter/hostbase/cmm_procs.h"
#include "filter/hostbase/results.h"
#include "filter/pagelang/host_band_coders.h"
#include "filter/pagelang/page_command.h"
#include "platform/bundle/bundle.h"
#include "relay/hb_framing.h"

namespace filter::job {
class GlobalVPParams;
}

class HostBaseCommand : public PageCommand, public HostBaseBandCoders {
public:
    // The longest header: GS, ten digits, "vrn{I"; its buffer takes a NUL too.
    static constexpr size_t kHeaderMax = 16;
    // The host field of the start of document and the bytes of it a name
    // may take, so that the device byte after the name always fits.
    static constexpr size_t kHostFieldBytes = 64;
    static constexpr size_t kHostNameMax = kHostFieldBytes - 1;

    // params is the job (not owned; it outlives the writer). Resets the
    // job's host-based transfer, blank-page, back-side and transmission
    // flags.
    HostBaseCommand(const PageCommandJob& job, PageCommandJobLink& link, filter::job::GlobalVPParams& params,
                    ferlay::HostBaseSet set, const PageCommandSystem& system = PageCommandSystem::standard());
    ~HostBaseCommand() override = default;

    ferlay::HostBaseSet commandSet() const { return set_; }
    filter::job::GlobalVPParams& params() const { return params_; }

    // The write path. hostBaseWriteCommand: 0 written or dropped (mode other
    // than 0 and 2, or the relay reports the printer gone), kHBWriteFailed.
    int hostBaseWriteCommand(char* data, int length) override;
    // The transmission mode or the relay's answer when dropped, else the
    // items (1 or 0) written.
    int writeKLXPAGEData(char* data, int length) override;
    // As writeKLXPAGEData; else the characters written.
    int writeKLXPage(const char* format, ...) override __attribute__((format(printf, 2, 3)));

    // Whether this writer's records carry their length first.
    bool recordsFramed() const;

    // GS, the decimal length, "vrn{I" and a NUL into buffer (at least
    // kHeaderMax bytes); the header's bytes without the NUL.
    virtual short setCommandHeader(char* buffer, int length);
    // The printer paper code of a driver code; kHBNoPaperCode for none.
    virtual short driverPaperToKlxPagePaper(short paper);
    virtual short conversionPaperType(short paperCode, short paperType);
    virtual unsigned getPrintDirection();
    virtual void getDuplexBindWidth(long* x, long* y);
    virtual bool isPortraitPrint();

    // Coordinates through the state's matrix, truncated after saturating.
    void cvtUserToKLXPage(GfxState* state, double x, double y, int* dx, int* dy) override;
    void cvtUserToKLXPageForClip(GfxState* state, double x, double y, int* dx, int* dy) override;
    void cvtUserToKLXPageDouble(GfxState* state, double x, double y, double* dx, double* dy) override;
    // A matrix with a = b = 0 gives both scales 1 (and one "DEBUG:" line).
    void getScale(GfxState* state, double* xScale, double* yScale, long* x, long* y) override;
    // A new string the caller deletes.
    GString* filterPSName(const GString* name);

    // Loads and binds the colour module: 0, kHBModuleLoadErr, kHBModuleNoSymbol.
    // The module version goes to the job (setDCMversion) whatever the result.
    int GetCMMProc(long number) override;
    // Unloads the module and empties every entry.
    void ReleaseCMMProc() override;
    const filter::hostbase::CMMProcTable& cmmProcs() const { return cmmProcs_; }
    bool hasCMMBundle() const { return mCMMBundle.has_value(); }

    // The order of records every set follows. doPrintHBpre: on the first
    // page side the opening records (openDocumentOnce), then the start of
    // page. doPrintHBpost: a non-zero status comes back unchanged and
    // nothing is sent; else the end of page and, on the last side, the end
    // of job and of document. Each stops at the first failed record.
    int doPrintHBpre() override;
    int doPrintHBpost(long status, unsigned char last) override;

    // The record operations every set defines.
    int doHostEndPage() override = 0;
    int hostBaseSendBand(char* data, short mode, int size) override = 0;
    virtual int doHostStartDoc() = 0;
    virtual int doHostEndDoc() = 0;
    virtual int doHostStartPage() = 0;
    virtual int doHostStartJob() { return filter::hostbase::kHBNoErr; }
    virtual int doHostEndJob() { return filter::hostbase::kHBNoErr; }
    virtual int doHostDummyStartPage() { return filter::hostbase::kHBNoErr; }
    virtual int hostBaseSendTableData(char*, int) { return filter::hostbase::kHBNoErr; }
    virtual int hostBaseSendDummyBand() { return filter::hostbase::kHBNoErr; }

    // The band coders the band callbacks call, over the codec library's
    // plane wrappers (band_coders.cpp). The line table is not used; the
    // N-bit setting outside 1 to 8 codes 8 bits; limits are clamped to
    // 0..1000 per mille; the X plane is never left raw by the coder.
    int32_t CompressPlane(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                          uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit, int32_t limit,
                          int16_t xPlane) override;
    int32_t CompressPlaneRev(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                             uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit, int32_t limit,
                             int16_t xPlane) override;
    int32_t CompressPlaneREP(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                             uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit, int32_t limit,
                             int16_t xPlane) override;
    int32_t CompressPlaneREPRev(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                                uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit, int32_t limit,
                                int16_t xPlane) override;
    int32_t CompressPlaneREPGray(const uint8_t* pixels, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                                 uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit, int32_t limit,
                                 int16_t xPlane) override;
    int32_t CompressPlaneREPRevGray(const uint8_t* pixels, int32_t lineBytes, int32_t lines, uint8_t* out,
                                    size_t capacity, uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit,
                                    int32_t limit, int16_t xPlane) override;
    int32_t CompressXMbit(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                          uint8_t* byteSizeTable, int16_t bits) override;
    int32_t CompressXMbitRev(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                             uint8_t* byteSizeTable, int16_t bits) override;
    int32_t RGBXVip2Rhv2Compress(const uint8_t* band, uint8_t* out, size_t capacity, int32_t width, int32_t lines,
                                 size_t* size) override;
    int32_t PlaneVip2Rhv2CompressGray(const uint8_t* band, uint8_t* out, size_t capacity, int16_t component,
                                      int16_t reverse, int32_t width, int32_t lines, size_t* size) override;

protected:
    // Bytes that follow a record's fixed part, sent from the caller's buffer.
    struct Payload {
        const void* data;
        size_t size;
    };
    // Sends one record: its length first when framed, then the header
    // (unless bare) and the fixed bytes in one write, then each payload
    // given with data. Lengths count only bytes that are sent. 0 or the
    // first failed write's result; nothing follows a failed write.
    int sendRecord(bool withHeader, std::span<const uint8_t> fixed, std::initializer_list<Payload> payloads = {});
    // The low byte of the sequence counter, which then advances.
    uint8_t nextSequence() { return static_cast<uint8_t>(mSequence++); }
    // The 64-byte host field for a device ID.
    void fillHostField(uint8_t* field, int16_t deviceID) const;

    // The first page side, printed or blank, opens the document: start of
    // document, start of job, then the set's job set-up.
    int openDocumentOnce(bool blankSide);
    // What a set sends after its start of job (a gray table, the colour
    // control); blankSide when the first side is an inserted blank one.
    virtual int doHostJobSetup(bool /*blankSide*/) { return filter::hostbase::kHBNoErr; }
    // A closing record: kind, 0x01.
    int sendEndRecord(uint8_t kind, bool withHeader = true);

    // Records that sets 00 and 01 share (record_family.cpp).
    // The start of page in set 01's layout, its last byte 0 (set 00 sends
    // the first 25 bytes); k as in offsetDots01, source the paper-source byte.
    std::array<uint8_t, 26> startPageRecord01(uint8_t kind, int32_t k, uint8_t source);
    // A band record: kind, seq, mode, the size sent (4 bytes), the data.
    int sendBandRecord01(uint8_t kind, bool withHeader, char* data, short mode, int size);

    // Records that sets 02 to 04 share (record_family.cpp).
    // The start of document: seq, time code and host field.
    int sendStartDocRecord();
    // A table record; kind is the byte at offset 4.
    int sendTableRecord(char* data, int size, uint8_t kind);
    // A band record. The colour form takes the plane size and the byte-size
    // table from the job (size is not used); the mono form sends size bytes.
    // advanceBand moves the job's band number on after use.
    int sendBandRecord(char* data, short mode, int size, bool colourForm, bool advanceBand);
    // An empty band record for a plane and the job's band number.
    int sendEmptyBandRecord(uint8_t plane);
    // The colour module's gray table for handle 3 as a table record; 0
    // without a record when the module cannot give it.
    int sendGrayTable();
    // The colour data version through the bound entry of the module's
    // calling form; 0 when the entry or the decision table is missing.
    uint16_t colourDataVersion();

public:
    uint16_t colourDataVersionForRecords() { return colourDataVersion(); }

protected:
    int32_t mDocStarted = 0;
    uint16_t mSequence = 0;
    std::optional<platform::bundle::Bundle> mCMMBundle;

private:
    // Why a write was dropped in a mode that writes: the relay's error flag.
    int relayAnswer() const;

    filter::job::GlobalVPParams& params_;
    ferlay::HostBaseSet set_;
    filter::hostbase::CMMProcTable cmmProcs_;
    // The plane coders' work line of at least bytes, kept from band to band;
    // null when memory runs out.
    uint8_t* coderWork(size_t bytes);
    std::vector<uint8_t> coderWork_;
};

// Big-endian field writers of the records.
namespace filter::hostbase {
inline void putBE16(uint8_t* at, int32_t value)
{
    at[0] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> 8);
    at[1] = static_cast<uint8_t>(value);
}
inline void putBE32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}
}  // namespace filter::hostbase
