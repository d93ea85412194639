// The host-based page printers of the bitmap path: colour bands through the
// band callback, mono bands coded with REP3 after toner save and memory
// protect, with every buffer allocated before the page starts.

#include "filter/bitmap/cmx_hb_printers.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "codec/rep3.h"
#include "filter/bitmap/bilevel_band.h"
#include "filter/bitmap/halftone.h"
#include "filter/bitmap/pixel_conversion.h"
#include "filter/bitmap/results.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/page_command.h"
#include "filter/renderdev/band_output.h"
#include "render/vora_records.h"

namespace filter::bitmap {
namespace {

// Prints one sheet on a host-based printer in bands of 64 output lines. doPrintPageHostbase sizes
// the page with hostColourPage, stores that geometry in the job parameters, then converts each
// band and passes it to the band callback; doPrintMonoHB turns each band into dots, codes it with
// REP3 and sends it through the writer. Both allocate their working buffers before the page is
// started, so a lack of memory there leaves no half-begun page. Once a page has started, a failed
// or stopped band loop ends it with doPrintHBpost before returning.
constexpr int kBand = 64;

int roundup8(int n)
{
    // Adding 7 and clearing the low three bits gives the next multiple of 8: 9 becomes 16, 16
    // stays 16.
    return (n + 7) & ~7;
}

bool allocate(std::vector<uint8_t>& buffer, uint64_t bytes, uint8_t fill = 0, const CmxPrinterSettings* s = nullptr)
{
    // The settings' gate is asked first and can refuse any size. A size of 0 counts as a failure
    // too, and the upper bound is 2 to the power of 40 bytes. A refusal here leaves the buffer as
    // it was.
    if ((s != nullptr && s->mayAllocate && !s->mayAllocate()) || bytes == 0 || bytes > (uint64_t{1} << 40)) {
        return false;
    }
    try {
        buffer.assign(static_cast<size_t>(bytes), fill);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Whether rows y0 to y0 + rows - 1 of the sheet are white over their first
// w dots.
bool paperRows(const CmxSheetPixels& sheet, int y0, int rows, int w)
{
    for (int r = 0; r < rows; ++r) {
        const uint8_t* p = sheet.data + static_cast<size_t>(y0 + r) * sheet.bytesPerRow;
        if (sheet.bytesPerPixel == 4) {
            for (int x = 0; x < w; ++x, p += 4) {
                if (!whitePixel(p)) {
                    return false;
                }
            }
        } else if (std::any_of(p, p + w, [](uint8_t v) { return v != 0xFF; })) {
            // One-byte pixels count as white at exactly 0xFF. Both forms stop at the first dot
            // that is not white, so a drawn band is usually settled early.
            return false;
        }
    }
    return true;
}

}  // namespace

HostColourPage hostColourPage(int W, int H, int margin, bool quarterTurn, bool colourPage, bool pageProtect,
                              bool planeREP, int16_t halftone)
{
    HostColourPage p;
    p.dotWidth = (quarterTurn ? H : W) + 2 * margin;
    p.lines = (quarterTurn ? W : H) + 2 * margin;
    p.rowBytes = colourPage ? roundup8(4 * p.dotWidth) : roundup8(p.dotWidth);
    p.bandCount = (p.lines + kBand - 1) / kBand;
    // Rounds up to a multiple of 8 within 17 bits. Colour rows are already multiples of 8, so the
    // rounding shows mainly in bandDotWidth, where 108 becomes 112.
    p.bandWidth = planeREP ? (p.rowBytes + 7) & 0x1FFF8 : p.rowBytes;
    p.bandDotWidth = planeREP ? (p.dotWidth + 7) & 0x1FFF8 : p.dotWidth;
    p.nbit = pageProtect ? 5 : 8;
    const int mode = colourPage ? 3 : 2;
    p.allBandNum = colourPage ? 5 * p.bandCount : p.bandCount;
    p.pageDataMode = static_cast<uint8_t>((mode << 4) | (p.nbit != 8 ? p.nbit : 0));
    p.kindOfScreen = colourPage ? (halftone == 7 ? 7 : 0) : 4;
    // The last dot's index, forced odd: a width of 108 gives 107, a width of 109 gives 109.
    p.rectRight = (p.dotWidth - 1) | 1;
    return p;
}

int doPrintPageHostbase(PageCommand& writer, filter::job::GlobalVPParams& params, const CmxPrinterSettings& s,
                        const CmxSheetPixels& sheet, bool endOfPrint)
{
    uint8_t attribute = 0;
    if (auto* getAttribute = writer.cmProcTable().CMGetAttributeX___; getAttribute != nullptr) {
        // The three controls are queried from 2 down to 0, but just the byte of control 0 is kept.
        // Without a procedure in the table the attribute stays 0.
        for (short i = 2; i >= 0; --i) {
            uint8_t byte = 0;
            getAttribute(static_cast<CMControl*>(params.getDCMParamCMControlPtr(i)), &byte);
            if (i == 0) {
                attribute = byte;
            }
        }
    }
    // True when exactly one of side transport and landscape is set; width and height then change
    // places in the geometry.
    const bool q = s.sideTransport ? !s.landscape : s.landscape;
    const bool colourPage = params.iscurPageColor() != 0;
    const HostColourPage page =
        hostColourPage(s.pageWidth, s.pageHeight, s.bandShift, q, colourPage, params.isPDEpageProtect() != 0,
                       params.isDependCompressPlaneREP() != 0, params.getPDEhalftone());
    std::vector<uint8_t> band;
    if (!allocate(band, uint64_t(page.rowBytes) * kBand + 16, 0, &s)) {
        return kBitmapNoBuffer;
    }
    const vora::VORAReturnColorPageInfo info{static_cast<uint16_t>(page.rowBytes),
                                             static_cast<uint16_t>(page.bandCount),
                                             static_cast<uint16_t>(page.dotWidth),
                                             static_cast<uint16_t>(page.lines),
                                             0,
                                             0};
    // The scope installs these globals for the length of the function, and the loop reads errCode
    // back from them after each band. From the transform buffer call below onwards, every way out
    // has to call VoraFreeTransformBuffer.
    filter::renderdev::HBBandGlobals globals;
    globals.pcmd = &writer;
    globals.params = &params;
    filter::renderdev::ScopedBandGlobals scope(globals);
    filter::renderdev::VoraGetTransformBuffer(&info);
    params.setHBtransmissionMode(0);
    params.setHBNbitCompress(static_cast<int16_t>(page.nbit));
    params.setHBSPbandWidth(page.bandWidth);
    params.setHBSPbandDotWidth(page.bandDotWidth);
    params.setHBSPleftSkip(0);
    params.setHBSPtopSkip(0);
    params.setHBSPeffectiveLineOfPage(page.lines);
    params.setHBSPallBandNum(page.allBandNum);
    params.setHBSPpageDataMode(page.pageDataMode);
    params.setHBSPkindOfScreen(page.kindOfScreen);
    params.setHBcurrentBandNum(0);
    const int pre = writer.doPrintHBpre();
    // The page did not start, so the buffer is released but doPrintHBpost is not called.
    if (pre != 0) {
        filter::renderdev::VoraFreeTransformBuffer();
        return pre;
    }
    BandSetup setup;
    setup.margin = s.bandShift;
    setup.reverseTransfer = params.isHBisReverseTransfer() != 0;
    // The rectangle's fields are 16 bits wide, so the line count is capped at 32767 before the
    // cast.
    vora::Rect rect{0, 0, static_cast<int16_t>(std::min(page.lines, 32767)), static_cast<int16_t>(page.rectRight)};
    int last = 0;
    for (int b = 0; b * kBand < page.lines; ++b) {
        // Stopping between bands still ends the page, passing on the answer of the last band sent,
        // or 0 when none was.
        if (s.shouldStop && s.shouldStop()) {
            const int post = writer.doPrintHBpost(last, endOfPrint ? 1 : 0);
            filter::renderdev::VoraFreeTransformBuffer();
            return post;
        }
        convertData(setup, colourPage, params.isDependUseDependCMM() != 0, sheet.bytesPerPixel == 4, sheet.data,
                    band.data(), b * kBand, static_cast<int>(sheet.bytesPerRow), sheet.width, sheet.height,
                    page.rowBytes, page.dotWidth, page.lines, static_cast<char>(attribute), q ? 1 : 0);
        const uint32_t r =
            filter::renderdev::VoraImgDataOutHB(vora::kVoraKindColourBand, static_cast<uint16_t>(b), band.data(),
                                                static_cast<uint32_t>(page.rowBytes) * kBand, 0, &rect, nullptr);
        // A band the colour module could not convert is dropped by the
        // callback, which answers 0: the page is not sent short of it.
        if (r == vora::kVoraCallbackFailure || globals.errCode != 0) {
            // The page that started is ended before the printer stops.
            writer.doPrintHBpost(kBitmapNoBuffer, endOfPrint ? 1 : 0);
            writer.flushBuffer();
            filter::renderdev::VoraFreeTransformBuffer();
            return kBitmapNoBuffer;
        }
        // Holds the latest band's answer, which decides after the loop whether the page is ended
        // here: doPrintHBpost runs for an answer of 0, and any other answer is returned as it is.
        last = static_cast<int>(r);
    }
    int result = last;
    if (last == 0) {
        result = writer.doPrintHBpost(0, endOfPrint ? 1 : 0);
    }
    writer.flushBuffer();
    filter::renderdev::VoraFreeTransformBuffer();
    return result;
}

int doPrintMonoHB(PageCommand& writer, const CmxPrinterSettings& s, const CmxSheetPixels& sheet, int monoMode,
                  bool endOfPrint, const std::function<int()>& startPage)
{
    const bool pgi = monoMode == 3;
    const bool portrait = !s.landscape;
    // Portrait with side transport, or landscape without it, lays the page's height across the
    // band. Both sizes are then cut to the sheet, so rows and dots outside it are not read.
    int w = s.sideTransport == portrait ? s.pageHeight : s.pageWidth;
    int h = s.sideTransport == portrait ? s.pageWidth : s.pageHeight;
    w = std::min(w, sheet.width);
    h = std::min(h, sheet.height);
    const bool protect = !pgi && s.memoryProtect;
    const bool toner = !pgi && s.tonerSave;
    // Memory protect takes 32 sheet rows at a time, because Interpolation doubles them in both
    // directions to the 64 rows the coder is given. The multi-level form turns both protect and
    // toner save off.
    const int step = protect ? kBand / 2 : kBand;
    // With w = 100, rb is 13 bytes and w8 is 104 dots. The coder row is then 104 bits in the plain
    // form, 208 with memory protect and 200 in the multi-level form, which are 13, 26 and 25
    // bytes.
    const int rb = (std::max(w, 0) + 7) / 8;
    const int w8 = roundup8(std::max(w, 1));
    // Bit rows: 1 bit a dot, or 2 for the multi-level form.
    // Work rows hold whole groups of eight dots (the 1-bit converters read
    // them), the multi-level form's rows exactly w gray bytes.
    const int workPx = pgi ? std::max(w, 1) : w8;
    const int bitRow = pgi ? (2 * workPx + 7) / 8 : rb;
    const int coderBits = protect ? 16 * rb : (pgi ? roundup8(2 * w) : w8);
    const uint64_t coderRowBytes = static_cast<uint64_t>(coderBits) / 8;
    // An empty page is still started and ended, so the printer sees a complete page without bands.
    if (w <= 0 || h <= 0) {
        if (startPage) {
            startPage();
        }
        writer.doPrintHBpost(0, endOfPrint ? 1 : 0);
        return kBitmapOk;
    }
    std::vector<uint8_t> bits;
    std::vector<uint8_t> out;
    std::vector<uint8_t> magnified;
    std::vector<uint8_t> work;
    std::vector<uint8_t> gray;
    std::vector<uint8_t> scratch;
    std::vector<uint8_t> zeros;
    // Rows in work: the band plus the one below for toner save; the output
    // holds the REP3 coder's worst case for 64 rows.
    const uint64_t workRows = static_cast<uint64_t>(step) + 1;
    const size_t wpx = s.forceRGB ? 4 : 1;
    const size_t workRow = static_cast<size_t>(workPx) * wpx;
    // The chain stops at the first refusal. The bit buffer has more than 65 rows because toner
    // save reads or clears the row just below a full band of 64.
    const bool ok = allocate(bits, uint64_t(bitRow) * (kBand + 1) * 2, 0, &s) &&
                    allocate(out, codec::rep3RowMargin(coderRowBytes) * kBand + 16, 0, &s) &&
                    allocate(work, uint64_t(workRow) * workRows, 0xFF, &s) &&
                    allocate(gray, uint64_t(workPx) * workRows, 0, &s) && allocate(scratch, uint64_t(rb) + 8, 0, &s) &&
                    allocate(zeros, uint64_t(rb) + 8, 0, &s) &&
                    (!protect || allocate(magnified, uint64_t(rb) * 2 * kBand + 16, 0, &s));
    if (!ok) {
        return kBitmapNoBuffer;
    }
    // Runs after the last allocation: from here on, each return has to end the page, either
    // directly or through the band's answer.
    if (startPage) {
        startPage();
    }
    // White paper makes no dot in the bi-level forms, nor in the halftone
    // when the gamma leaves white white.
    const bool paperMakesNoDot = !pgi && (monoMode == 1 || s.gamma == nullptr || s.gamma[255] == 255);
    int lastSend = 0;
    for (int y0 = 0; y0 < h; y0 += step) {
        if (s.shouldStop && s.shouldStop()) {
            writer.doPrintHBpost(lastSend, endOfPrint ? 1 : 0);
            return kBitmapOk;
        }
        const int bh = std::min(step, h - y0);
        const bool lastBand = y0 + bh >= h;
        // Toner save needs the row below the band to judge the band's lowest edge. With h = 100
        // and a step of 64, the first band converts 65 rows; the last has 36 and uses a row of
        // zeros instead.
        const bool extra = toner && !lastBand && !(monoMode == 1 && !s.forceRGB);
        const int rows = bh + (extra ? 1 : 0);
        auto copyRows = [&] {
            // The white fill covers what the copy leaves out: the dots from w up to the rounded
            // row width, and rows past the band. Mirroring works on the whole work row and so
            // moves that padding to the other side.
            std::fill(work.begin(), work.end(), 0xFF);
            for (int r = 0; r < rows; ++r) {
                const uint8_t* src = sheet.data + static_cast<size_t>(y0 + r) * sheet.bytesPerRow;
                std::memcpy(work.data() + static_cast<size_t>(r) * workRow, src,
                            std::min(static_cast<size_t>(w) * sheet.bytesPerPixel, workRow));
            }
            if (s.mirror) {
                flipData(work.data(), rows, static_cast<int>(workRow), s.forceRGB ? 1 : 0);
            }
        };
        // The coder is given 64 rows even for a short last band, so rows that are not converted
        // must be empty.
        std::fill(bits.begin(), bits.end(), 0);
        bool made = true;
        // Converted straight from the sheet (below), paper costs little: no
        // scan ahead for it beyond the rows the page drew on.
        const bool direct = monoMode != 1 && s.forceRGB && !s.mirror && sheet.bytesPerPixel == 4;
        // The row flags are asked first because they cost least. The pixel scan in paperRows is
        // for bands whose rows were drawn on but may still be white.
        if (paperMakesNoDot && (!mayHoldInk(sheet, y0, rows) || (!direct && paperRows(sheet, y0, rows, w)))) {
            // A band the page did not draw on: no dots, nothing to convert
            // (the halftone's record still has to be one).
            made = monoMode == 1 || isValidDitherRecord(s.dither, false);
        } else if (monoMode == 1) {
            copyRows();
            if (s.forceRGB) {
                convertRGBtoBit(work.data(), bits.data(), workRow, w8, rows);
            } else {
                convertGrayToBit(work.data(), bits.data(), workRow, rb, rows);
            }
        } else {
            const uint8_t* grayRows = work.data();
            if (direct) {
                // Converted where the sheet holds them; the dots past the
                // page's width are paper.
                static const uint8_t paperInk = [] {
                    const uint8_t whiteDot[4] = {0xFF, 0xFF, 0xFF, 0xFF};
                    uint8_t ink = 0;
                    convertRGBtoGray(whiteDot, &ink, 4, 1, 1);
                    return ink;
                }();
                for (int r = 0; r < rows; ++r) {
                    uint8_t* grayRow = gray.data() + static_cast<size_t>(r) * workPx;
                    convertRGBtoGray(sheet.data + static_cast<size_t>(y0 + r) * sheet.bytesPerRow, grayRow,
                                     sheet.bytesPerRow, w, 1);
                    std::fill(grayRow + w, grayRow + workPx, paperInk);
                }
                grayRows = gray.data();
            } else if (s.forceRGB) {
                copyRows();
                convertRGBtoGray(work.data(), gray.data(), workRow, workPx, rows);
                grayRows = gray.data();
            } else {
                copyRows();
            }
            made = pgi ? MakePGIImage(s.pgiDither, s.forceRGB, workPx, rows, grayRows, bits.data(), 0, y0, s.gamma)
                       : MakeBareImage(s.dither, s.forceRGB, w8, rows, grayRows, bits.data(), 0, y0, s.gamma);
        }
        if (toner) {
            const uint8_t* next = extra ? bits.data() + static_cast<size_t>(bh) * rb : zeros.data();
            if (!extra) {
                std::memset(bits.data() + static_cast<size_t>(bh) * rb, 0, rb);
            }
            // Thins the dots of bh rows, with next standing for the row underneath. A borrowed row
            // belongs to the following band and is cleared again afterwards; that band converts it
            // anew.
            GetEdgeBand(rb, bh, bits.data(), static_cast<size_t>(rb) * (bh + 1), scratch.data(), next);
            if (extra) {
                std::memset(bits.data() + static_cast<size_t>(bh) * rb, 0, rb);
            }
        }
        size_t size = 0;
        // Starts as a failure, so a band that could not be converted takes the same way out as one
        // that could not be coded.
        int32_t coded = codec::kRep3HostFailed;
        if (made) {
            if (protect) {
                // The target is cleared first because a short band fills just part of it: 10
                // source rows become 20, and the other 44 of the 64 coded rows must hold no dots.
                std::fill(magnified.begin(), magnified.end(), 0);
                const vora::DSMImage src{bits.data(), rb * 8, bh, static_cast<int16_t>(rb), 1};
                const vora::DSMImage dst{magnified.data(), rb * 16, 2 * bh, static_cast<int16_t>(2 * rb), 1};
                Interpolation(src, dst);
                coded = codec::compressREP3(magnified.data(), static_cast<uint32_t>(coderBits), kBand, out.data(),
                                            out.size(), &size);
            } else {
                coded = codec::compressREP3(bits.data(), static_cast<uint32_t>(coderBits), kBand, out.data(),
                                            out.size(), &size);
            }
        }
        if (coded != codec::kRep3HostDone) {
            // The page that started is ended before the printer stops.
            writer.doPrintHBpost(kBitmapNoBuffer, endOfPrint ? 1 : 0);
            return kBitmapNoBuffer;
        }
        lastSend = writer.hostBaseSendBand(reinterpret_cast<char*>(out.data()), 1, static_cast<int>(size));
    }
    // A page whose last band answered 0 is ended here; a non-zero answer skips this call.
    if (lastSend == 0) {
        writer.doPrintHBpost(0, endOfPrint ? 1 : 0);
    }
    return kBitmapOk;
}

}  // namespace filter::bitmap
