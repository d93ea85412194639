// The VORALog_* twins: each logs its operation's name and arguments, calls the entry point and logs the result.

#include <bit>
#include <cstdio>

#include "filter/renderdev/cimmd_log.h"

namespace filter::renderdev {

namespace {
// Turns a function pointer into something the log helpers can print as an address. Fn is deduced,
// so the one template serves the differently typed entry points as well as the ImgDataOut
// callbacks.
template <class Fn>
const void* address(Fn entry)
{
    // Function pointers have no implicit conversion to void pointers, so an explicit
    // reinterpret_cast is required. The result is used as a number to print and is not called
    // through.
    return reinterpret_cast<const void*>(entry);
}
}  // namespace

// One of four VORALog_Init overloads; the type of entry selects which one runs. The job structure
// is dumped field by field, then passed on unchanged, and the value entry returns becomes the
// caller's job handle. entry must be non-null, because it is called without a check.
uint64_t CIMMDLog::VORALog_Init(vora::InitMonoProc entry, vora::JobInfoMono* info)
{
    // The logged name carries a suffix (_M here, _C and _MH below, none for the last overload), so
    // the log tells the four initialisers apart although the C++ method name is the same.
    logFunctionName("VORAInit_M", address(entry));
    // A null info skips the dump but not the call. entry still receives the null pointer, so
    // logging does not change what the caller would have seen without the twin.
    if (info != nullptr) {
        hex("info->cor", info->cor);
        num("info->dpi", info->dpi);
        num("info->pgiType", info->pgiType);
        num("info->memorySize", info->memorySize);
        // The temporary Label lives until the end of this full expression, so the pointer from
        // c_str() can be used during the call but must not be stored for later.
        logParameter(Label("info->overrunLimit").c_str(), static_cast<unsigned long>(info->overrunLimit));
        hex("info->dither", info->dither);
        hex("info->ImgDataOut", address(info->ImgDataOut));
        logParameter(Label("info->lParam").c_str(), static_cast<unsigned long>(info->lParam));
        num("info->pType", info->pType);
        logParameter(Label("info->BandBoundary").c_str(), static_cast<unsigned long>(info->BandBoundary));
    }
    // The call comes after the arguments have been handed to the log, so the parameter lines
    // precede anything entry logs or does, and they have been issued even if entry never returns.
    const uint64_t job = entry(info);
    // The cast affects the logged copy alone. Where unsigned long has 32 bits, as on Windows, a
    // handle of 0x100000005 would be logged as 5, while the return below still gives the caller
    // all 64 bits.
    logReturnValue("VORAInit_M", "JobID", static_cast<unsigned long>(job));
    return job;
}

// This overload takes its settings as plain values instead of a structure, so there is nothing to
// test for null and all five lines are written on each call. The Init/ prefix in the labels stands
// where the other overloads print info->.
uint64_t CIMMDLog::VORALog_Init(vora::InitColorProc entry, int32_t w, int32_t h, int16_t dh, int16_t dpi,
                                uint16_t pType)
{
    logFunctionName("VORAInit_C", address(entry));
    num("Init/w", w);
    num("Init/h", h);
    num("Init/dh", dh);
    num("Init/dpi", dpi);
    num("Init/pType", pType);
    const uint64_t job = entry(w, h, dh, dpi, pType);
    logReturnValue("VORAInit_C", "JobID", static_cast<unsigned long>(job));
    return job;
}

// Same course as the overload taking JobInfoMono, but for JobInfoHB, whose dump has its own set of
// fields. A field added to either structure has to be added to the matching dump by hand, since
// nothing here enumerates them.
uint64_t CIMMDLog::VORALog_Init(vora::DSMInitProc entry, vora::JobInfoHB* info)
{
    logFunctionName("VORAInit_MH", address(entry));
    if (info != nullptr) {
        num("info->dpi", info->dpi);
        num("info->lpi", info->lpi);
        hex("info->cor", info->cor);
        num("info->pgiType", info->pgiType);
        num("info->mxtType", info->mxtType);
        hex("info->ImgDataOut", address(info->ImgDataOut));
        logParameter(Label("info->lParam").c_str(), static_cast<unsigned long>(info->lParam));
        logParameter(Label("info->ulModeSwitch").c_str(), static_cast<unsigned long>(info->ulModeSwitch));
        logParameter(Label("info->Fake_Band_Flag").c_str(), static_cast<unsigned long>(info->Fake_Band_Flag));
    }
    const uint64_t job = entry(info);
    logReturnValue("VORAInit_MH", "JobID", static_cast<unsigned long>(job));
    return job;
}

// The overload with two structures. They are tested separately, so a call with a valid info and a
// null pageInfo still logs the job fields, and both pointers go to entry as given.
uint64_t CIMMDLog::VORALog_Init(vora::VORAInitProc entry, vora::JobInfo* info, vora::PageInfo* pageInfo)
{
    logFunctionName("VORAInit", address(entry));
    if (info != nullptr) {
        hex("info->ImgDataOut", address(info->ImgDataOut));
        logParameter(Label("info->lParam").c_str(), static_cast<unsigned long>(info->lParam));
        num("info->pMode", info->pMode);
        logParamHex_(Label("info->capabilities").c_str(), static_cast<unsigned long>(info->capabilities));
        num("info->dpi", info->dpi);
        num("info->pgiType", info->pgiType);
        num("info->mxtType", info->mxtType);
        num("info->lpi", info->lpi);
        hex("info->cor", info->cor);
        hex("info->dither", info->dither);
        num("info->memorySize", info->memorySize);
        logParameter(Label("info->overrunLimit").c_str(), static_cast<unsigned long>(info->overrunLimit));
        logParameter(Label("info->BandBoundary").c_str(), static_cast<unsigned long>(info->BandBoundary));
        logParameter(Label("info->ulModeSwitch").c_str(), static_cast<unsigned long>(info->ulModeSwitch));
        logParameter(Label("info->Fake_Band_Flag").c_str(), static_cast<unsigned long>(info->Fake_Band_Flag));
    }
    // Written outside both null checks, so the divider appears even when one of the structures is
    // missing, and the lines after it belong to the page, not the job.
    separator();
    if (pageInfo != nullptr) {
        num("pageInfo->w", pageInfo->w);
        num("pageInfo->h", pageInfo->h);
        num("pageInfo->dh", pageInfo->dh);
    }
    const uint64_t job = entry(info, pageInfo);
    logReturnValue("VORAInit", "JobID", static_cast<unsigned long>(job));
    return job;
}

// Twins that print only the job handle.
#define VORA_JOB_TWIN(op, entryName)                                                                                   \
    uint16_t CIMMDLog::VORALog_##op(vora::VORA##op##Proc entry, uint64_t job)                                          \
    {                                                                                                                  \
        logFunctionName(entryName, address(entry));                                                                    \
        jobId(job);                                                                                                    \
        return done(entryName, entry(job));                                                                            \
    }
// The first macro argument is pasted into two names: End yields the method VORALog_End and the
// pointer type vora::VORAEndProc. The string is used for the log alone. In the macro's last line
// entry(job) is an argument of done, so it runs to completion before done starts, which puts the
// result after the handle in the log.
VORA_JOB_TWIN(End, "VORAEnd")
VORA_JOB_TWIN(DisposePage, "VORADisposePage")
VORA_JOB_TWIN(SetReverseSide, "VORASetReverseSide")
VORA_JOB_TWIN(SetQuantization, "VORASetQuantization")
VORA_JOB_TWIN(NewPath, "VORANewPath")
VORA_JOB_TWIN(ClosePath, "VORAClosePath")
VORA_JOB_TWIN(SealedPath, "VORASealedPath")
VORA_JOB_TWIN(PushGState, "VORAPushGState")
VORA_JOB_TWIN(PopGState, "VORAPopGState")
VORA_JOB_TWIN(VoidPushClip, "VORAVoidPushClip")
VORA_JOB_TWIN(Stroke, "VORAStroke")
VORA_JOB_TWIN(ClearImageCacheAll, "VORAClearImageCacheAll")
#undef VORA_JOB_TWIN

uint16_t CIMMDLog::VORALog_ClosePage(vora::VORAClosePageProc entry, uint64_t job)
{
    // Written out by hand with the same steps as the job-handle macro. The name VORALog_ClosePage
    // is overloaded; this form is picked when entry has the type VORAClosePageProc, and a second
    // form further down also takes an output callback.
    logFunctionName("VORAClosePage", address(entry));
    jobId(job);
    return done("VORAClosePage", entry(job));
}

// Twins with one integer argument before the handle.
#define VORA_INT_TWIN(op, entryName, type, arg)                                                                        \
    uint16_t CIMMDLog::VORALog_##op(vora::VORA##op##Proc entry, type arg, uint64_t job)                                \
    {                                                                                                                  \
        logFunctionName(entryName, address(entry));                                                                    \
        this->num(#arg, arg);                                                                                          \
        jobId(job);                                                                                                    \
        return done(entryName, entry(arg, job));                                                                       \
    }
// The argument name is used twice by the macro: as a C++ parameter and, through #arg, as the
// logged label, so renaming space here would change the log text. SetImageCacheInfo names its
// argument num, which hides the member function num; that is why the macro calls this->num. The
// method name and the logged string are independent: SetLogicalFunc2 logs VORASetLogicalFunc.
VORA_INT_TWIN(SelectSpace, "VORASelectSpace", uint16_t, space)
VORA_INT_TWIN(SetLineWidth, "VORASetLineWidth", int32_t, width)
VORA_INT_TWIN(SetLineCap, "VORASetLineCap", uint16_t, cap)
VORA_INT_TWIN(SetLineJoin, "VORASetLineJoin", uint16_t, join)
VORA_INT_TWIN(SetMiterLimit, "VORASetMiterLimit", int32_t, limit)
VORA_INT_TWIN(SetBackground, "VORASetBackground", uint8_t, background)
VORA_INT_TWIN(SetLogicalFunc, "VORASetLogicalFunc", uint16_t, type)
VORA_INT_TWIN(SetLogicalFunc2, "VORASetLogicalFunc", uint16_t, type)
VORA_INT_TWIN(Fill, "VORAFill", uint16_t, rule)
VORA_INT_TWIN(SetImageCacheInfo, "VORASetImageCacheInfo", uint16_t, num)
VORA_INT_TWIN(ClearImageCache, "VORAClearImageCache", uint16_t, no)
VORA_INT_TWIN(AlphaBlend, "VORAAlphaBlend", uint8_t, on)
VORA_INT_TWIN(SetConstAlphaBlend, "VORASetConstAlphaBlend", int32_t, constAlphaBlend)
VORA_INT_TWIN(NextBand, "VORANextBand", int16_t, DBandNum)
#undef VORA_INT_TWIN

uint16_t CIMMDLog::VORALog_NewPage(vora::NewPageMonoProc entry, vora::PageInfo* pageInfo, uint64_t job)
{
    // The _M suffix separates this page start, which takes a PageInfo, from the overload below,
    // which takes a mode and logs plain VORANewPage.
    logFunctionName("VORANewPage_M", address(entry));
    // With a null pageInfo the size lines are left out, but the handle is still logged and the
    // null pointer still reaches entry.
    if (pageInfo != nullptr) {
        num("pageInfo->w", pageInfo->w);
        num("pageInfo->h", pageInfo->h);
        num("pageInfo->dh", pageInfo->dh);
    }
    jobId(job);
    return done("VORANewPage_M", entry(pageInfo, job));
}

uint16_t CIMMDLog::VORALog_NewPage(vora::VORANewPageProc entry, vora::VORAPageMode mode, uint64_t job)
{
    logFunctionName("VORANewPage", address(entry));
    // The mode is logged as a number through the cast to long, while entry gets the original
    // VORAPageMode value.
    num("mode", static_cast<long>(mode));
    jobId(job);
    return done("VORANewPage", entry(mode, job));
}

// Overload of VORALog_ClosePage for entry points that take an output callback and its parameter
// with the call. It logs under the same name as the short form, so the ImgDataOut and lParam lines
// are what distinguish the two in a log.
uint16_t CIMMDLog::VORALog_ClosePage(vora::ClosePageOutputProc entry, vora::VORAOutputProc ImgDataOut, uint64_t lParam,
                                     uint64_t job)
{
    logFunctionName("VORAClosePage", address(entry));
    // Only the callback's address is recorded. The twin neither calls nor wraps it, so whatever
    // entry does with the callback happens outside this log record.
    hex("ImgDataOut", address(ImgDataOut));
    logParameter(Label("lParam").c_str(), static_cast<unsigned long>(lParam));
    jobId(job);
    return done("VORAClosePage", entry(ImgDataOut, lParam, job));
}

// Counterpart of the NextBand twin generated by the integer macro, with a callback and parameter
// added. Both log VORANextBand, and the overload is chosen by the type of entry.
uint16_t CIMMDLog::VORALog_NextBand(vora::NextBandOutputProc entry, int16_t DBandNum, vora::VORAOutputProc ImgDataOut,
                                    uint64_t lParam, uint64_t job)
{
    logFunctionName("VORANextBand", address(entry));
    num("DBandNum", DBandNum);
    hex("ImgDataOut", address(ImgDataOut));
    // lParam is narrowed to unsigned long for printing alone; the call below passes the full
    // 64-bit value.
    logParameter(Label("lParam").c_str(), static_cast<unsigned long>(lParam));
    jobId(job);
    return done("VORANextBand", entry(DBandNum, ImgDataOut, lParam, job));
}

// Shared body of the three VORALog_GetPageInfo overloads. As a free function it reaches the handle
// and structure printers through two callables built inside the member functions, and takes the
// log object for the rest. Fn and Info are deduced, so the pointer type of entry must accept the
// given Info pointer.
template <class Fn, class Info>
static uint16_t pageInfoTwin(CIMMDLog& log, Fn entry, Info* info, uint64_t job, auto&& printJob, auto&& printInfo)
{
    log.logFunctionName("VORAGetPageInfo", address(entry));
    printJob(job);
    // info is filled by this call, so it has to come before printInfo. Printing first would show
    // whatever the caller's structure held beforehand instead of the answer.
    const uint16_t result = entry(info, job);
    // Runs whatever result is, so after a failing call the log shows the structure in the state
    // entry left it. The pointer is not tested here; handling null is up to the printer.
    printInfo(info);
    log.logReturnValue("VORAGetPageInfo", "err", result);
    return result;
}

// Supplies two lambdas to pageInfoTwin. They capture this through [&], which lets them name jobId
// and pageInfo directly, and they are used before this method returns, so the captured references
// stay valid. The auto* parameter lets the compiler choose the pageInfo overload for the structure
// type in question.
uint16_t CIMMDLog::VORALog_GetPageInfo(vora::GetPageInfoColorProc entry, vora::VORAReturnColorPageInfo* info,
                                       uint64_t job)
{
    return pageInfoTwin(
        *this, entry, info, job, [&](uint64_t j) { jobId(j); }, [&](auto* i) { pageInfo(i); });
}

// Differs from its neighbours in the entry and structure types alone; the control flow is that of
// pageInfoTwin, so a change there applies to all three overloads.
uint16_t CIMMDLog::VORALog_GetPageInfo(vora::DSMGetPageInfoProc entry, vora::DSMReturnPageInfo* info, uint64_t job)
{
    return pageInfoTwin(
        *this, entry, info, job, [&](uint64_t j) { jobId(j); }, [&](auto* i) { pageInfo(i); });
}

uint16_t CIMMDLog::VORALog_GetPageInfo(vora::VORAGetPageInfoProc entry, vora::VORAReturnPageInfo* info, uint64_t job)
{
    return pageInfoTwin(
        *this, entry, info, job, [&](uint64_t j) { jobId(j); }, [&](auto* i) { pageInfo(i); });
}

// width and height are outputs, so the usual order is changed: entry runs first, its result is
// kept, the two values are logged, and the result line comes last.
uint16_t CIMMDLog::VORALog_GetPageResource(vora::VORAGetPageResourceProc entry, int32_t* width, int32_t* height,
                                           uint64_t job)
{
    logFunctionName("VORAGetPageResource", address(entry));
    jobId(job);
    const uint16_t result = entry(width, height, job);
    // Both pointers must be non-null for either value to be printed. If only width is given, entry
    // still receives it, but neither Width nor Height appears in the log.
    if (width != nullptr && height != nullptr) {
        num("Width", *width);
        num("Height", *height);
    }
    // result is passed here instead of a nested call to entry, because entry has already run.
    // Writing the call inside done, as the other twins do, would execute the operation twice.
    return done("VORAGetPageResource", result);
}

// The plain pattern for value arguments: log the name, the arguments in the order entry takes
// them, the handle, then call and log the result. Keeping the log order equal to the parameter
// order makes a record easy to match with the call.
uint16_t CIMMDLog::VORALog_MoveTo(vora::VORAMoveToProc entry, int32_t x, int32_t y, uint64_t job)
{
    logFunctionName("VORAMoveTo", address(entry));
    num("x", x);
    num("y", y);
    jobId(job);
    return done("VORAMoveTo", entry(x, y, job));
}

// The 16-bit form keeps its own entry type and int16_t arguments. They are widened, if at all, for
// the log and reach entry in their original width.
uint16_t CIMMDLog::VORALog_MoveTo16(vora::VORAMoveTo16Proc entry, int16_t x, int16_t y, uint64_t job)
{
    logFunctionName("VORAMoveTo16", address(entry));
    num("x", x);
    num("y", y);
    jobId(job);
    return done("VORAMoveTo16", entry(x, y, job));
}

uint16_t CIMMDLog::VORALog_DotPaint(vora::VORADotPaintProc entry, int32_t x, int32_t y, uint64_t job)
{
    logFunctionName("VORADotPaint", address(entry));
    num("x", x);
    num("y", y);
    jobId(job);
    return done("VORADotPaint", entry(x, y, job));
}

// Logs the offsets as given and keeps no running total, so a log reader has to follow successive
// calls to know what is in effect.
uint16_t CIMMDLog::VORALog_SetTranslation(vora::VORASetTranslationProc entry, int32_t dtx, int32_t dty, uint64_t job)
{
    logFunctionName("VORASetTranslation", address(entry));
    num("dtx", dtx);
    num("dty", dty);
    jobId(job);
    return done("VORASetTranslation", entry(dtx, dty, job));
}

// Point-array twins; the count is fixed by the operation or given.
#define VORA_POINTS_TWIN(op, entryName, type, count)                                                                   \
    uint16_t CIMMDLog::VORALog_##op(vora::VORA##op##Proc entry, type* pts, uint64_t job)                               \
    {                                                                                                                  \
        logFunctionName(entryName, address(entry));                                                                    \
        points("pts", pts, count);                                                                                     \
        jobId(job);                                                                                                    \
        return done(entryName, entry(pts, job));                                                                       \
    }
// The last macro argument is the number of points to log, fixed by the operation: 3 for the
// Bezier3To forms, 2 for EllipsePath, 4 for the rest. The caller passes no count, so the array
// behind pts must hold at least that many entries, and changing the number here changes how much
// of it is logged.
VORA_POINTS_TWIN(Bezier3To, "VORABezier3To", vora::VORAPoint, 3)
VORA_POINTS_TWIN(Bezier3To16, "VORABezier3To16", vora::VORAPoint16, 3)
VORA_POINTS_TWIN(ArcTo, "VORAArcTo", vora::VORAPoint, 4)
VORA_POINTS_TWIN(EllipsePath, "VORAEllipsePath", vora::VORAPoint, 2)
VORA_POINTS_TWIN(FanPath, "VORAFanPath", vora::VORAPoint, 4)
VORA_POINTS_TWIN(BowPath, "VORABowPath", vora::VORAPoint, 4)
VORA_POINTS_TWIN(SetColorCorrection, "VORASetColorCorrection", vora::VORAPoint, 4)
#undef VORA_POINTS_TWIN

#define VORA_COUNTED_POINTS_TWIN(op, entryName, type)                                                                  \
    uint16_t CIMMDLog::VORALog_##op(vora::VORA##op##Proc entry, type* pts, uint32_t num, uint64_t job)                 \
    {                                                                                                                  \
        logFunctionName(entryName, address(entry));                                                                    \
        points("pts", pts, num);                                                                                       \
        this->num("num", static_cast<long>(num));                                                                      \
        jobId(job);                                                                                                    \
        return done(entryName, entry(pts, num, job));                                                                  \
    }
VORA_COUNTED_POINTS_TWIN(LinesTo, "VORALinesTo", vora::VORAPoint)
VORA_COUNTED_POINTS_TWIN(LinesTo16, "VORALinesTo16", vora::VORAPoint16)
VORA_COUNTED_POINTS_TWIN(GroupBezier3To, "VORAGroupBezier3To", vora::VORAPoint)
VORA_COUNTED_POINTS_TWIN(GroupBezier3To16, "VORAGroupBezier3To16", vora::VORAPoint16)
#undef VORA_COUNTED_POINTS_TWIN

uint16_t CIMMDLog::VORALog_RectPath(vora::VORARectPathProc entry, int32_t x, int32_t y, int32_t width, int32_t height,
                                    uint64_t job)
{
    // Unlike the point-array twins, the rectangle comes as four separate values, so nothing has to
    // be dereferenced or tested for null.
    logFunctionName("VORARectPath", address(entry));
    num("x", x);
    num("y", y);
    num("width", width);
    num("height", height);
    jobId(job);
    return done("VORARectPath", entry(x, y, width, height, job));
}

// The same record as VORALog_RectPath with rx and ry added after the size, which is also their
// place in the call.
uint16_t CIMMDLog::VORALog_RoundRectPath(vora::VORARoundRectPathProc entry, int32_t x, int32_t y, int32_t width,
                                         int32_t height, int32_t rx, int32_t ry, uint64_t job)
{
    logFunctionName("VORARoundRectPath", address(entry));
    num("x", x);
    num("y", y);
    num("width", width);
    num("height", height);
    num("rx", rx);
    num("ry", ry);
    jobId(job);
    return done("VORARoundRectPath", entry(x, y, width, height, rx, ry, job));
}

// Walks an array of spans for both scan-line twins. Being a template, it reads sx and ex from
// either the 32-bit or the 16-bit structure and hands them to print as long, so the callbacks can
// be the same. Labels and output are left to print.
template <class Span>
static void spans(CIMMDLog& log, const Span* x, uint32_t count, auto&& print)
{
    (void)log;
    // The null test sits in the loop condition, so a null array with a non-zero count yields no
    // lines instead of a read, and a count of 0 yields none either. With count 2 the callback runs
    // for i = 0 and i = 1.
    for (uint32_t i = 0; x != nullptr && i < count; ++i) {
        print(static_cast<int>(i), static_cast<long>(x[i].sx), static_cast<long>(x[i].ex));
    }
}

// Logs the start and end of the spans on one row y, then the row and the count. num must not
// exceed the number of entries in x, since that many are read for the log.
uint16_t CIMMDLog::VORALog_ScanLines(vora::VORAScanLinesProc entry, vora::IMMDXPoint* x, int32_t y, uint32_t num,
                                     uint64_t job)
{
    logFunctionName("VORAScanLines", address(entry));
    // The lambda makes two lines per span. For num = 2 the labels are x[0]->sx, x[0]->ex, x[1]->sx
    // and x[1]->ex. The callback is used while spans runs, so capturing by reference is enough.
    spans(*this, x, num, [&](int i, long sx, long ex) {
        logParameter(Label("x[%d]->sx", i).c_str(), sx);
        logParameter(Label("x[%d]->ex", i).c_str(), ex);
    });
    // The parameter num hides the member function of the same name throughout this method, so the
    // helper has to be reached through this.
    this->num("y", y);
    this->num("num", static_cast<long>(num));
    jobId(job);
    return done("VORAScanLines", entry(x, y, num, job));
}

uint16_t CIMMDLog::VORALog_ScanLines16(vora::VORAScanLines16Proc entry, vora::IMMDXPoint16* x, int16_t y, uint32_t num,
                                       uint64_t job)
{
    logFunctionName("VORAScanLines16", address(entry));
    // spans has already widened the 16-bit ends to long, which is why this callback has the same
    // signature as the one in VORALog_ScanLines.
    spans(*this, x, num, [&](int i, long sx, long ex) {
        logParameter(Label("x[%d]->sx", i).c_str(), sx);
        logParameter(Label("x[%d]->ex", i).c_str(), ex);
    });
    this->num("y", y);
    this->num("num", static_cast<long>(num));
    jobId(job);
    return done("VORAScanLines16", entry(x, y, num, job));
}

uint16_t CIMMDLog::VORALog_SetLineDash(vora::VORASetLineDashProc entry, int32_t* segments, uint32_t num,
                                       uint32_t offset, uint64_t job)
{
    logFunctionName("VORASetLineDash", address(entry));
    // Null segments or num = 0 produce no segment lines, yet num and offset are still logged and
    // the call is still made. A dash array of two entries gives segments[0] and segments[1].
    for (uint32_t i = 0; segments != nullptr && i < num; ++i) {
        logParameter(Label("segments[%d]", static_cast<int>(i)).c_str(), static_cast<long>(segments[i]));
    }
    this->num("num", static_cast<long>(num));
    this->num("offset", static_cast<long>(offset));
    jobId(job);
    return done("VORASetLineDash", entry(segments, num, offset, job));
}

// Overload for a single gray value. The other VORALog_SetColor takes a colour structure; both log
// VORASetColor, so the gray line or the colour lines show which one was used.
uint16_t CIMMDLog::VORALog_SetColor(vora::SetColorGrayProc entry, uint8_t gray, uint16_t position, uint64_t job)
{
    logFunctionName("VORASetColor", address(entry));
    num("gray", gray);
    // The parameter position hides the member helper position, hence the explicit this.
    this->position(position);
    jobId(job);
    return done("VORASetColor", entry(gray, position, job));
}

uint16_t CIMMDLog::VORALog_SetColor(vora::VORASetColorProc entry, vora::VORAColor* color, uint16_t position,
                                    uint64_t job)
{
    logFunctionName("VORASetColor", address(entry));
    // Here the parameter color also hides a member helper. The pointer is given to that helper as
    // it is, without a null test in this method.
    this->color("color", color);
    this->position(position);
    jobId(job);
    return done("VORASetColor", entry(color, position, job));
}

// Overload for DSMImage patterns. It logs the name DSMSetScreen, so the log keeps it apart from
// the VORAImage overload that follows.
uint16_t CIMMDLog::VORALog_SetScreen(vora::DSMSetScreenProc entry, vora::DSMImage* pattern, uint8_t background,
                                     uint64_t job)
{
    logFunctionName("DSMSetScreen", address(entry));
    image("pattern", pattern);
    // background is written as a boolean here, whereas the VORAImage overload writes the same kind
    // of argument as a number. Anything that parses the log has to accept both forms.
    logParamBool(Label("background").c_str(), background);
    jobId(job);
    return done("DSMSetScreen", entry(pattern, background, job));
}

uint16_t CIMMDLog::VORALog_SetScreen(vora::VORASetScreenProc entry, vora::VORAImage* pattern, uint8_t background,
                                     uint64_t job)
{
    logFunctionName("VORASetScreen", address(entry));
    image("pattern", pattern);
    num("background", background);
    jobId(job);
    return done("VORASetScreen", entry(pattern, background, job));
}

uint16_t CIMMDLog::VORALog_ColorAttribute(vora::VORAColorAttributeProc entry, int16_t photo, int16_t graph,
                                          int16_t font, uint64_t job)
{
    logFunctionName("VORAColorAttribute", address(entry));
    num("photo", photo);
    num("graph", graph);
    num("font", font);
    jobId(job);
    return done("VORAColorAttribute", entry(photo, graph, font, job));
}

// Takes the three values of VORALog_ColorAttribute plus line. The two are separate methods with
// separate entry types, not overloads, so a caller picks one by name.
uint16_t CIMMDLog::VORALog_ColorAttributeEx(vora::VORAColorAttributeExProc entry, int16_t photo, int16_t graph,
                                            int16_t font, int16_t line, uint64_t job)
{
    logFunctionName("VORAColorAttributeEx", address(entry));
    num("photo", photo);
    num("graph", graph);
    num("font", font);
    num("line", line);
    jobId(job);
    return done("VORAColorAttributeEx", entry(photo, graph, font, line, job));
}

uint16_t CIMMDLog::VORALog_SetMatrix(vora::VORASetMatrixProc entry, vora::VORAMatrix* matrix, uint64_t job)
{
    logFunctionName("VORASetMatrix", address(entry));
    // The six coefficients are read only when matrix is non-null. With a null pointer the record
    // consists of the name, the handle and the result.
    if (matrix != nullptr) {
        num("matrix->a", matrix->a);
        num("matrix->b", matrix->b);
        num("matrix->c", matrix->c);
        num("matrix->d", matrix->d);
        num("matrix->tx", matrix->tx);
        num("matrix->ty", matrix->ty);
    }
    jobId(job);
    return done("VORASetMatrix", entry(matrix, job));
}

// Logs the exact bits of the scale instead of a rounded decimal, so two scales that differ in the
// last bit can be told apart in the log.
uint16_t CIMMDLog::VORALog_SetScale(vora::VORASetScaleProc entry, float scale, uint64_t job)
{
    logFunctionName("VORASetScale", address(entry));
    // bit_cast reinterprets the 32 bits of the float; a plain conversion would turn 1.5 into 1 and
    // lose the fraction. With IEEE 754 floats, 1.0 is logged as 3F800000 and 1.5 as 3FC00000.
    // entry still receives the float itself.
    logParamHex_(Label("scale").c_str(), static_cast<unsigned long>(std::bit_cast<uint32_t>(scale)));
    jobId(job);
    return done("VORASetScale", entry(scale, job));
}

// The form with a combine mode, logged as VORAClip_New. The overload below, without that mode,
// logs VORAClip.
uint16_t CIMMDLog::VORALog_Clip(vora::VORAClipProc entry, uint16_t rule, uint16_t combine, uint64_t job)
{
    logFunctionName("VORAClip_New", address(entry));
    num("rule", rule);
    // The longest possible text is VORA_INTERSECT (65535), 22 characters plus the terminator, so
    // 32 bytes are enough. A longer name added below must keep within this size, or snprintf will
    // cut it off.
    char text[32];
    // Zero is named VORA_REPLACE and any other value VORA_INTERSECT, with the number alongside. A
    // combine of 1 gives VORA_INTERSECT (1), and an unexpected 7 would still be recognisable as
    // VORA_INTERSECT (7).
    std::snprintf(text, sizeof text, "%s (%d)", combine == 0 ? "VORA_REPLACE" : "VORA_INTERSECT", combine);
    logParamStr_(Label("combine").c_str(), text);
    jobId(job);
    return done("VORAClip_New", entry(rule, combine, job));
}

uint16_t CIMMDLog::VORALog_Clip(vora::ClipRuleProc entry, uint16_t rule, uint64_t job)
{
    logFunctionName("VORAClip", address(entry));
    num("rule", rule);
    jobId(job);
    return done("VORAClip", entry(rule, job));
}

// PushPopCount is shared by this method, VORALog_PushClip and VORALog_PopClip. It counts calls for
// the log and is not consulted to decide whether an operation runs. The job handle plays no part
// in it, so calls for different jobs through this object change the same count.
uint16_t CIMMDLog::VORALog_ClearClip(vora::VORAClearClipProc entry, uint64_t job)
{
    logFunctionName("VORAClearClip", address(entry));
    jobId(job);
    // The balance is logged before it is cleared. After three pushes and one pop this line shows
    // 2; after the reset below it would show 0 in all cases.
    num("PushPopCount", PushPopCount);
    logParameter("PushPopCount Crelar !!");
    // Cleared before entry is called and regardless of what entry returns, so a failed clear also
    // restarts the count.
    PushPopCount = 0;
    return done("VORAClearClip", entry(job));
}

uint16_t CIMMDLog::VORALog_PushClip(vora::VORAPushClipProc entry, uint64_t job)
{
    logFunctionName("VORAPushClip", address(entry));
    jobId(job);
    // Raised before the call, so the logged number includes this push, and a push that entry
    // rejects is counted too. VORALog_VoidPushClip, generated by the job-handle macro, leaves the
    // count alone.
    ++PushPopCount;
    num("PushPopCount", PushPopCount);
    return done("VORAPushClip", entry(job));
}

uint16_t CIMMDLog::VORALog_PopClip(vora::VORAPopClipProc entry, uint64_t job)
{
    logFunctionName("VORAPopClip", address(entry));
    jobId(job);
    // Lowered before logging, so a matched push and pop bring the logged number back to where it
    // was before the push. Nothing stops the count at zero and the call goes ahead whatever its
    // value.
    --PushPopCount;
    num("PushPopCount", PushPopCount);
    return done("VORAPopClip", entry(job));
}

// Overload for DSMImage, logged as DSMPutImage. The position and the dw and dh values are logged
// after the image description, in the order entry takes them.
uint16_t CIMMDLog::VORALog_PutImage(vora::DSMPutImageProc entry, vora::DSMImage* image, int32_t x, int32_t y,
                                    int32_t dw, int32_t dh, uint64_t job)
{
    logFunctionName("DSMPutImage", address(entry));
    // The parameter image hides the member helper image, so this is needed. The method does not
    // look inside the structure itself; describing it is left to the helper.
    this->image("image", image);
    num("x", x);
    num("y", y);
    num("dw", dw);
    num("dh", dh);
    jobId(job);
    return done("DSMPutImage", entry(image, x, y, dw, dh, job));
}

uint16_t CIMMDLog::VORALog_PutImage(vora::VORAPutImageProc entry, vora::VORAImage* image, int32_t x, int32_t y,
                                    int32_t dw, int32_t dh, uint64_t job)
{
    logFunctionName("VORAPutImage", address(entry));
    this->image("image", image);
    num("x", x);
    num("y", y);
    num("dw", dw);
    num("dh", dh);
    jobId(job);
    return done("VORAPutImage", entry(image, x, y, dw, dh, job));
}

// Same arguments and log layout as the VORAImage form of PutImage, so in a log only the operation
// name and the entry address separate the two.
uint16_t CIMMDLog::VORALog_FitImage(vora::VORAFitImageProc entry, vora::VORAImage* image, int32_t x, int32_t y,
                                    int32_t dw, int32_t dh, uint64_t job)
{
    logFunctionName("VORAFitImage", address(entry));
    this->image("image", image);
    num("x", x);
    num("y", y);
    num("dw", dw);
    num("dh", dh);
    jobId(job);
    return done("VORAFitImage", entry(image, x, y, dw, dh, job));
}

// The mask form for DSMImage takes a storageMode in place of dw and dh. The mode is logged as a
// bare number and passed on without being checked.
uint16_t CIMMDLog::VORALog_PutImageMask(vora::DSMPutImageMaskProc entry, vora::DSMImage* image, int32_t x, int32_t y,
                                        uint16_t storageMode, uint64_t job)
{
    logFunctionName("DSMPutImageMask", address(entry));
    this->image("image", image);
    num("x", x);
    num("y", y);
    num("storageMode", storageMode);
    jobId(job);
    return done("DSMPutImageMask", entry(image, x, y, storageMode, job));
}

uint16_t CIMMDLog::VORALog_PutImageMask(vora::VORAPutImageMaskProc entry, vora::VORAImage* image, int32_t x, int32_t y,
                                        uint16_t storageMode, uint64_t job)
{
    logFunctionName("VORAPutImageMask", address(entry));
    this->image("image", image);
    num("x", x);
    num("y", y);
    num("storageMode", storageMode);
    jobId(job);
    return done("VORAPutImageMask", entry(image, x, y, storageMode, job));
}

// Overload for one-byte table entries. The log shows num, the entries and the tablekey pointer;
// the key's target is not read here, neither before nor after the call.
uint16_t CIMMDLog::VORALog_SetImageTable(vora::SetImageTableGrayProc entry, int16_t num, uint8_t* table,
                                         uint32_t* tablekey, uint64_t job)
{
    logFunctionName("VORAImageTable", address(entry));
    this->num("num", num);
    // num is signed, so zero or a negative value gives no entry lines, as does a null table.
    // Otherwise table must hold at least num entries; 256 of them make 256 lines.
    for (int i = 0; table != nullptr && i < num; ++i) {
        logParamHex_(Label("ctable[%d]", i).c_str(), static_cast<unsigned long>(table[i]));
    }
    hex("tablekey", tablekey);
    jobId(job);
    return done("VORAImageTable", entry(num, table, tablekey, job));
}

// Overload for VORAColor tables, under the same logged name as the gray one. The entry labels
// differ: ctable[0] there, ctable[0]->red and so on here.
uint16_t CIMMDLog::VORALog_SetImageTable(vora::VORASetImageTableProc entry, int16_t num, vora::VORAColor* table,
                                         uint32_t* tablekey, uint64_t job)
{
    logFunctionName("VORAImageTable", address(entry));
    this->num("num", num);
    // Four lines are written per entry, pad included, so a 16-entry table adds 64 lines to the
    // log. The bounds and null handling match those of the gray overload.
    for (int i = 0; table != nullptr && i < num; ++i) {
        logParamHex_(Label("ctable[%d]->red", i).c_str(), static_cast<unsigned long>(table[i].red));
        logParamHex_(Label("ctable[%d]->green", i).c_str(), static_cast<unsigned long>(table[i].green));
        logParamHex_(Label("ctable[%d]->blue", i).c_str(), static_cast<unsigned long>(table[i].blue));
        logParamHex_(Label("ctable[%d]->pad", i).c_str(), static_cast<unsigned long>(table[i].pad));
    }
    hex("tablekey", tablekey);
    jobId(job);
    return done("VORAImageTable", entry(num, table, tablekey, job));
}

// Logs two images through the same helper, with a divider so that their fields do not run
// together. No parameter is called image here, so the helper can be named without this.
uint16_t CIMMDLog::VORALog_PutImageWithMask(vora::VORAPutImageWithMaskProc entry, vora::VORAImage* srcImage,
                                            vora::VORAImage* maskImage, int32_t x, int32_t y, int32_t dw, int32_t dh,
                                            uint64_t job)
{
    logFunctionName("VORAPutImageWithMask", address(entry));
    image("srcImage", srcImage);
    separator();
    image("maskImage", maskImage);
    num("x", x);
    num("y", y);
    num("dw", dw);
    num("dh", dh);
    jobId(job);
    return done("VORAPutImageWithMask", entry(srcImage, maskImage, x, y, dw, dh, job));
}

// Logs the gradient as two groups, start point with cs and end point with ce, split by a divider.
// That is also the order of the arguments of entry, which alternate between point and colour.
uint16_t CIMMDLog::VORALog_GradientFill(vora::VORAGradientFillProc entry, vora::VORAPoint* start, vora::VORAColor* cs,
                                        vora::VORAPoint* end, vora::VORAColor* ce, int32_t width, uint64_t job)
{
    logFunctionName("VORAGradientFill", address(entry));
    // start and end are tested because their fields are read right here. The colour pointers cs
    // and ce are handed to the color helper untested.
    if (start != nullptr) {
        num("start->x", start->x);
        num("start->y", start->y);
    }
    color("cs", cs);
    separator();
    if (end != nullptr) {
        num("end->x", end->x);
        num("end->y", end->y);
    }
    color("ce", ce);
    num("width", width);
    jobId(job);
    return done("VORAGradientFill", entry(start, cs, end, ce, width, job));
}

uint16_t CIMMDLog::VORALog_SetImageCache(vora::VORASetImageCacheProc entry, uint16_t type, int16_t w, int16_t h,
                                         uint16_t size, uint8_t* src, uint16_t no, uint64_t job)
{
    logFunctionName("VORASetImageCache", address(entry));
    num("type", type);
    num("w", w);
    num("h", h);
    num("size", size);
    // Only the pointer is logged. size and src are not used to read the data, so a large image
    // adds no more to the log than a small one.
    hex("src", src);
    num("no", no);
    jobId(job);
    return done("VORASetImageCache", entry(type, w, h, size, src, no, job));
}

uint16_t CIMMDLog::VORALog_PutImageCache(vora::VORAPutImageCacheProc entry, int32_t x, int32_t y, uint16_t no,
                                         uint64_t job)
{
    logFunctionName("VORAPutImageCache", address(entry));
    num("x", x);
    num("y", y);
    num("no", no);
    jobId(job);
    return done("VORAPutImageCache", entry(x, y, no, job));
}

// Returns a 32-bit result, unlike the 16-bit twins around it. It therefore writes the result with
// logReturnValue itself and returns the stored value, so no bits are dropped on the way back to
// the caller.
uint32_t CIMMDLog::VORALog_AdditionalInfo(vora::VORAAdditionalInfoProc entry, vora::VORAAddInfo* info, uint64_t job)
{
    logFunctionName("VORAAdditionalInfo", address(entry));
    if (info != nullptr) {
        // The labels here carry no info-> prefix, unlike those in the VORALog_Init overloads, so a
        // search of the log for info->pType will not find this record.
        logParameter(Label("AddInfoVer").c_str(), static_cast<unsigned long>(info->AddInfoVer));
        logParamHex_(Label("pType").c_str(), static_cast<unsigned long>(info->pType));
        logParameter(Label("BandBoundary").c_str(), static_cast<unsigned long>(info->BandBoundary));
    }
    jobId(job);
    const uint32_t result = entry(info, job);
    logReturnValue("VORAAdditionalInfo", "err", static_cast<unsigned long>(result));
    return result;
}

uint16_t CIMMDLog::VORALog_SetAlphaBlendTable(vora::VORASetAlphaBlendTableProc entry, vora::VORAColorMask* cmTable,
                                              uint8_t alpha, uint16_t position, uint64_t job)
{
    logFunctionName("VORASetAlphaBlendTable", address(entry));
    hex("cmTable", cmTable);
    // The table length is fixed at 3 and is not passed by the caller, so a non-null cmTable must
    // hold at least three entries. They give six lines, low and high for each index from 0 to 2.
    for (int i = 0; cmTable != nullptr && i < 3; ++i) {
        logParameter(Label("cmTable[%d]->low", i).c_str(), static_cast<long>(cmTable[i].low));
        logParameter(Label("cmTable[%d]->high", i).c_str(), static_cast<long>(cmTable[i].high));
    }
    num("alpha", alpha);
    num("position", position);
    jobId(job);
    return done("VORASetAlphaBlendTable", entry(cmTable, alpha, position, job));
}

uint16_t CIMMDLog::VORALog_SetGammaCorrection(vora::VORASetGammaCorrectionProc entry, uint8_t* table, uint64_t job)
{
    logFunctionName("VORASetGammaCorrection", address(entry));
    // No length comes with the table, so its address is logged and its contents are not.
    hex("table", table);
    jobId(job);
    return done("VORASetGammaCorrection", entry(table, job));
}

// Logs the dimensions and the address of the matrix but none of its cells. Two calls with the same
// pointer look alike in the log even if the cells were changed in between.
uint16_t CIMMDLog::VORALog_SetDither(vora::VORASetDitherProc entry, int16_t width, int16_t height, uint8_t* matrix,
                                     uint64_t job)
{
    logFunctionName("VORASetDither", address(entry));
    num("width", width);
    num("height", height);
    hex("matrix", matrix);
    jobId(job);
    return done("VORASetDither", entry(width, height, matrix, job));
}

uint16_t CIMMDLog::VORALog_SetBandLayer(vora::VORASetBandLayerProc entry, vora::VORAImage* tintimage,
                                        vora::VORAColor* rgbTable, uint8_t bForeground, uint8_t threshold, uint64_t job)
{
    logFunctionName("VORASetBandLayer", address(entry));
    image("tintimage", tintimage);
    // rgbTable is logged as a pointer because no entry count accompanies it; tintimage, by
    // contrast, is described by the image helper.
    hex("rgbTable", rgbTable);
    num("bForeground", bForeground);
    num("threshold", threshold);
    jobId(job);
    return done("VORASetBandLayer", entry(tintimage, rgbTable, bForeground, threshold, job));
}

// The pattern is logged before its x and y position and the background value, matching the call.
// No adjustment is made to the position on the way through.
uint16_t CIMMDLog::VORALog_SetTintBlock(vora::VORASetTintBlockProc entry, vora::VORAImage* pattern, int32_t x,
                                        int32_t y, uint8_t background, uint64_t job)
{
    logFunctionName("VORASetTintBlock", address(entry));
    image("pattern", pattern);
    num("x", x);
    num("y", y);
    num("background", background);
    jobId(job);
    return done("VORASetTintBlock", entry(pattern, x, y, background, job));
}

// An extended form of VORALog_SetBandLayer that takes usPosition in place of bForeground and adds
// a width and height. Here job is not the last parameter, so the usual habit of passing the handle
// at the end does not apply.
uint16_t CIMMDLog::VORALog_SetBandLayerEx(vora::VORASetBandLayerExProc entry, vora::VORAImage* tintimage,
                                          vora::VORAColor* rgbTable, uint16_t usPosition, uint8_t threshold,
                                          uint64_t job, int32_t nWidth, int32_t nHeight)
{
    logFunctionName("VORASetBandLayerEx", address(entry));
    image("tintimage", tintimage);
    hex("rgbTable", rgbTable);
    num("usPosition", usPosition);
    num("threshold", threshold);
    jobId(job);
    // nWidth and nHeight are logged after the handle because they follow it in the parameter list.
    // job has a different type from them, but integers convert silently, so a reordered call could
    // still compile and pass wrong values.
    num("nWidth", nWidth);
    num("nHeight", nHeight);
    return done("VORASetBandLayerEx", entry(tintimage, rgbTable, usPosition, threshold, job, nWidth, nHeight));
}

}  // namespace filter::renderdev
