#pragma once
// PageCommand, the base of every command writer of the job filter: the
// job's named pipe, the relay thread on its other end, the write
// discipline, and the virtual interface the output devices call, with
// neutral defaults for what only some writers do.

#include <pthread.h>
#include <sys/types.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "filter/pagelang/cm_proc_table.h"
#include "filter/pagelang/job_language.h"
#include "filter/pagelang/zrk_job_settings.h"
#include "platform/core/unique_fd.h"
#include "platform/gfx/color_space.h"
#include "relay/ferlay.h"

class GfxState;
class GString;
struct CGRect;
namespace codec {
struct HuffmanTable;
}
using codec::HuffmanTable;
struct _KLXPAGEParams;
namespace filter::job {
class GlobalVPParams;
}
struct _ScaleImage;
struct _MagnificationBalance;
class GfxPath;
namespace vora {
struct Rect;
}

// What the writer takes from the job and tells it back.
struct PageCommandJob {
    int32_t cupsJobID = 0;
    int16_t printerID = 0;
    bool launchMonitor = false;         // the status monitor is to be started
    bool capture = false;               // the stream goes to a capture file
    bool printSharing = false;          // the queue is shared (OS 10.6 on)
    bool dataToStandardOutput = false;  // run by the scheduler: the backend carries the data
    std::string queueName;
    std::string printName;
    std::string hostName;
    std::string userName;
    std::string documentName;
    std::string driverName;
    std::string displayPrinterName;
    std::string reserveUserName;  // at most 15 bytes are kept
    std::string reserveJobName;   // at most 15 bytes are kept
    std::string reservePassword;  // at most 17 bytes are kept
};

// The writer's job as a job object gives it: ids, the queue, the model name
// of the queue's PPD as the printer name, host, user and document names,
// the dialog's display name for the relay (vorna_filter_pagelang_job).
PageCommandJob pageCommandJobOf(const filter::job::GlobalVPParams& params);

// The job's flags the writer sets and reads.
class PageCommandJobLink {
public:
    virtual ~PageCommandJobLink() = default;
    virtual void setCreateThread(int value) = 0;
    virtual int isCreateThread() const = 0;
    // The relay ended with an I/O error.
    virtual void setCIOErr() = 0;
};

// The system calls the writer makes, replaceable to test their failures.
struct PageCommandSystem {
    int (*makeFifo)(const char* path, mode_t mode);
    int (*startThread)(pthread_t* thread, void* (*entry)(void*), void* argument);
    void* (*relayEntry)(void* info);
    // The defaults: mkfifo, pthread_create with default attributes, Ferlay.
    static PageCommandSystem standard();
};

class PageCommand {
public:
    // The stream buffer of the pipe: its capacity, so each write fills it.
    static constexpr size_t kPipeBufferBytes = 64 * 1024;
    // The pipe's capacity asked for (the unprivileged limit).
    static constexpr int kPipeCapacityBytes = 1024 * 1024;
    static constexpr int kRelayPipeMode = 2;
    // writePageASCII takes its length as 16 bits: longer texts are refused.
    static constexpr size_t kPageASCIILimit = 32768;

    // Makes the pipe (0600, in a private folder), starts the relay on it and
    // copies the job's values. A failure writes one "ERROR:" line and leaves
    // failed() true with nothing started.
    PageCommand(const PageCommandJob& job, PageCommandJobLink& link,
                const PageCommandSystem& system = PageCommandSystem::standard());
    // Closes the pipe's write end, joins the relay and records its I/O error;
    // removes the pipe. Nothing is waited for but the relay's end: the
    // writer's own read end keeps the stream until the relay has read it.
    virtual ~PageCommand();
    PageCommand(const PageCommand&) = delete;
    PageCommand& operator=(const PageCommand&) = delete;

    // The colour space pages are rendered in for the printer: the model's
    // device profile when colour correction is off and the profile opens,
    // else nullopt, which stands for device RGB. The caller owns the result.
    static std::optional<platform::gfx::ColorSpace> GetColorSpaceRef(const filter::job::GlobalVPParams& params);
    // The same for a profile path; nullopt for device RGB.
    static std::optional<platform::gfx::ColorSpace> colorSpaceForProfile(std::string_view path);

    bool failed() const { return failed_; }

    // Bytes written to the stream so far.
    uint64_t bytesWritten() const { return written_; }
    // Bounds the output of the side that starts now: limit bytes from here
    // on (0: no bound). A side may never take more than its raster would.
    void setPageOutputBound(uint64_t limit, int page);
    // Whether count bytes more fit the side's bound. The first refusal of a
    // side writes one "DEBUG:" line naming what (and the page); everything
    // asked after it on that side is refused too.
    bool admitPageBytes(uint64_t count, const char* what);
    int getTransMode() const { return transMode_; }
    // The stream the job travels through (not owned); null before it opens.
    FILE* getFilePtr() const { return output_; }
    void setTransMode(int mode) { transMode_ = mode; }
    const char* pipePath() const { return pipePath_.c_str(); }
    FerlayInfo& ferlayInfo() { return ferlayInfo_; }
    const uint8_t* getGammaTbl() const { return gammaTable_; }
    HuffmanTable* getHuffmanTablePtr() const { return huffmanTable_.get(); }
    // The colour-module entries the band output calls.
    CMProcTable& cmProcTable() { return cmProcs_; }
    // Fills table with the value code of the colour coders.
    static void MakeHufmanTable30(HuffmanTable* table);

    // Host-based band numerics (band_numerics.cpp, band_quantise.cpp,
    // band_continuity.cpp, gamma_table.cpp).
    static constexpr int kGammaPointsRefused = 1;
    // The 256-entry tone curve of the cubic through (x0..x3, y0..y3), read
    // through input (256 bytes) or, without it, at i/255. 0, or
    // kGammaPointsRefused unless 0 <= x0 <= x1 <= x2 <= x3 <= 1, x0 < x3.
    static int makeGammaTable(const float x[4], const float y[4], const uint8_t* input, uint8_t* output);
    // t with X(t) = y for X(t) = c0 + c1 t + c2 t^2 + c3 t^3, from t = y.
    // Stops on a step below 1/255, a zero or non-finite slope, or after 64
    // steps, so a curve that does not converge still ends.
    static float Newton_Raphson(const float coefficients[4], float y);
    // The writer's gamma table for a monochrome job, the value-code table
    // for a colour job: 0 when set or left alone, kGammaPointsRefused when
    // the chosen curve is refused.
    int gammaTableSet(const filter::job::GlobalVPParams& params);
    // Luminance test of a 2x2 cell of XRGB words (two pixels of each row):
    // 1 all equal, 0 apart by more than threshold, else 2.
    static int Check2x2(const uint32_t* firstPair, const uint32_t* secondPair, int32_t threshold);
    // Flatten similar cells of an XRGB band in place; whole cells only.
    static void Quant2x2_XRGB(int32_t width, int32_t lines, uint32_t* pixels, int32_t threshold);
    static void Quant4x4_XRGB(int32_t width, int32_t lines, uint32_t* pixels, int32_t threshold);
    // Run-continuity marks over the drawn area (page dots, clipped to the
    // band) of an RGBX band of width x lines words.
    static void VPCMContinuity(int32_t width, int32_t lines, uint32_t* pixels, const vora::Rect* bandRect,
                               const vora::Rect* drawnRect, uint8_t attribute);
    // Every byte of a plane of lines rows of width padded to 8 bytes,
    // reduced modulo 4.
    static void EffectiveBits4X(uint8_t* buffer, int32_t width, int32_t lines);
    // Reverses the order of the width x lines words.
    static void RGBQUADRotate180(uint32_t* pixels, int32_t width, int32_t lines);
    // One straight subpath of at most two distinct points.
    static bool isStrokeFillPath(const GfxPath* path);

    // The virtual interface with the base's neutral behaviour.
    // Both give what they wrote (characters, items) or why they did not.
    virtual int writeKLXPage(const char* format, ...);
    virtual int writeKLXPAGEData(char* data, int length);
    virtual void writePageASCII(char* text);
    virtual int hostBaseWriteCommand(char* data, int length);
    virtual void preparePrintSub(int, short, unsigned char*, long, const CGRect&);
    virtual void printColorSpase(int);
    virtual void setFeedEdgeCommand(int, long, long);
    virtual int endPageCommand(int, int);
    virtual void writeKLXPAGE(const char*, _KLXPAGEParams*, int);
    virtual void getScale(GfxState*, double*, double*, long*, long*);
    virtual void cvtUserToKLXPage(GfxState*, double, double, int*, int*);
    virtual void cvtUserToKLXPageForClip(GfxState*, double, double, int*, int*);
    virtual void cvtUserToKLXPageDouble(GfxState*, double, double, double*, double*);
    virtual int doPrintHBpre();
    virtual int doPrintHBpost(long, unsigned char);
    virtual int doPrintHBDummyPage(unsigned char);
    virtual int doHostEndPage();
    virtual int hostBaseSendBand(char*, short, int);
    virtual int GetCMMProc(long);
    virtual void ReleaseCMMProc();
    virtual void flushBuffer();
    virtual int manualDuplexPassCommand(int);
    virtual int checkReversePrint();
    virtual int getRotate(int);
    // Image scaling: only a page-language writer scales; these forms
    // return 0 and do nothing.
    virtual int LppSetDimensions(_ScaleImage*, int32_t, int32_t, uint32_t, int32_t, uint8_t*);
    virtual int LppBiLinearInterpolate(const _ScaleImage*, _ScaleImage*, uint8_t*, int32_t, int32_t, int32_t);
    virtual int LppNearestNeighborInterpolate(const _ScaleImage*, _ScaleImage*, uint8_t*, int32_t, int32_t, int32_t);
    virtual int LppDivideMagnification(const _ScaleImage*, _MagnificationBalance*);

    // The job language. The builders assemble one or more lines into buf
    // (size bytes, NUL-terminated) and return the pointer to the NUL; a
    // line that does not fit is refused: buf is left empty and the result
    // is null. Values have bytes below 0x20 written as blanks and, in the
    // quoted form, '"' as %22, so a value never starts a line of its own.
    void setZRKJobSettings(const ZRKJobSettings& settings) { zrkJob_ = settings; }
    ZRKJobSettings& zrkJobSettings() { return zrkJob_; }
    const ZRKJobSettings& zrkJobSettings() const { return zrkJob_; }
    char* setZRKReset(char* buf, size_t size);
    char* setZRKReset1(char* buf, size_t size);
    char* setZRKEnter(char* buf, size_t size, const char* language);
    char* setZRKStartJob2(char* buf, size_t size, const char* identifier);
    char* setZRKEndJob(char* buf, size_t size);
    char* setZRKMoreStatusSheet(char* buf, size_t size);
    char* setZRKSelect(char* buf, size_t size, const char* language);
    char* setZRKSet(char* buf, size_t size);
    char* setZRKSetHB(char* buf, size_t size);
    char* setZRKCommand(char* buf, size_t size, const char* command, const _ZRKOptions* options, int count);
    char* setZRKCommand2(char* buf, size_t size, const char* command, const _ZRKOptions* options, int count);
    static const char* zrkPageSize(int16_t paperCode);
    // The tray keyword into buf (at most 32 bytes are needed).
    static void zrkPaperUnit(int16_t source, char* buf, size_t size);
    static void zrkPaperUnitOversea(int16_t source, char* buf, size_t size);
    void zrkPaperType(char* buf, size_t size) const;
    const char* zrkBind() const;
    static const char* zrkStaplePosition(uint8_t kind, int16_t position);
    static const char* zrkBindPosition(int16_t orientation, int16_t position);
    // Flag 0: the job-information block, else the pages line; zrk::kDone or
    // zrk::kPasswordRefused.
    int zrkComment(int16_t flag);
    int writeZRKJobControl();
    int writeZRKStartJob();

    // Job information, the submission ID and the document information.
    void setSubmissionID();
    // The same at a given local time and its microseconds (tm_gmtoff gives
    // the time zone).
    void setSubmissionIDAt(const struct tm& local, int32_t microseconds);
    const char* submissionID() const { return reinterpret_cast<const char*>(zrkWork_); }
    int writeJobSubmissionID();
    virtual void getJobInfo();
    virtual int writeZRKComment(int16_t flag);
    void writeDocInformation();
    bool isPrintJob() const;
    int16_t getJobType() const;
    virtual void checkDocName();
    // Escapes text in place; capacity is the bytes text may take with its
    // NUL (at most zrk::kEscapeBufferSize are used). A text whose escaped
    // form does not fit is cut before the first escape or byte that does
    // not fit whole.
    virtual void checkASCIICode(char* text, size_t capacity);
    const char* documentName() const { return documentName_.c_str(); }

    // The framing the devices write: the job's start and end, for the
    // page-language job and for host-based models. The starts give
    // zrk::kPasswordRefused (and write nothing) for a password that
    // cannot be sent.
    int writeZRKJobStart();
    // On older host-based models each line can be preceded by its length
    // (4 bytes, host order) through hostBaseWriteCommand.
    int writeZRKJobStartHB(bool lengthPrefix = false);
    void writeZRKJobEnd();
    void writeZRKJobEndHB(bool lengthPrefix = false);

protected:
    // The write discipline: only in modes 0 and 2, and dropped while the
    // relay reports that the device cannot be reached.
    bool mayWrite() const;
    void writeBytes(const void* data, size_t length);
    void writeByte(uint8_t byte);
    void writeFormatted(const char* format, va_list arguments);
    // zrk::kPasswordRefused, with an "ERROR:" line naming the option, when a
    // password the job would send holds a byte that cannot be sent.
    // A password the printer cannot take fails the writer (failed()).
    int checkPasswords();
    void writeJobStartCommon();
    void writeLengthPrefixed(const char* line, bool lengthPrefix);
    // One quoted "JI" line; asData sends it with its length, not as text.
    void writeInfoLine(const char* name, const char* value, bool asData);

    int32_t cupsJobID_ = 0;
    FILE* output_ = nullptr;
    uint64_t written_ = 0;
    std::vector<char> outputBuffer_;
    int transMode_ = kRelayPipeMode;
    char queueName_[256]{};
    char printName_[256]{};
    char hostName_[256]{};
    char userName_[256]{};
    std::string documentName_;
    char reserveUserName_[16]{};
    char reserveJobName_[16]{};
    char reservePassword_[18]{};
    std::string driverName_;
    uint8_t zrkWork_[128]{};
    uint8_t gammaTable_[256]{};
    std::unique_ptr<HuffmanTable> huffmanTable_;
    void* mDataOutParam_p = nullptr;
    CMProcTable cmProcs_;
    // Job-language state.
    ZRKJobSettings zrkJob_;
    char zrkDriverName_[64]{};
    char zrkOSName_[64]{};
    char zrkDate_[64]{};
    int16_t zrkPriority_ = 0;
    // Year, month, day, hour, minute, second, millisecond; year 0: none yet.
    int16_t submissionTime_[7]{};

private:
    void fail(const char* what);

    PageCommandJobLink& link_;
    std::string folder_;
    std::string pipePath_;
    // A read end held from the pipe's making until the relay is joined.
    platform::core::UniqueFd pipeHold_;
    std::string queueForRelay_;
    std::string displayForRelay_;
    FerlayInfo ferlayInfo_{};
    pthread_t relayThread_{};
    bool threadStarted_ = false;
    bool failed_ = false;
    // The side's output bound: where it ends (in bytesWritten), and whether
    // it has refused something.
    uint64_t boundEnd_ = 0;
    uint64_t boundLimit_ = 0;
    int boundPage_ = 0;
    bool bounded_ = false;
    bool boundRefused_ = false;
};
