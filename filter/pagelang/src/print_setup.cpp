// KLXPageCommand: the job's set-up block, the per-page feed-edge, colour
// space and end-of-page commands, and the manual-duplex pass.

#include <algorithm>
#include <limits>
#include <utility>

#include "filter/job/global_vp_params.h"
#include "filter/pagelang/klxpage_command.h"
#include "klxpage_emit.h"
#include "platform/base/saturate.h"

using filter::job::GlobalVPParams;
using klxpage::emit;
using klxpage::I;
using klxpage::R;

namespace {

// Modes 1 and 2 give 300 and 600 dots per inch; any other value, 0 included, falls through to
// 1200. originMinimum and offsetDots branch the same way, so a new mode has to be added to all
// three together.
double resolutionOf(int drawingMode)
{
    return drawingMode == 1 ? 300.0 : drawingMode == 2 ? 600.0 : 1200.0;
}

// The minimum is the same distance in each mode: 60/300, 120/600 and 240/1200 are all a fifth of
// an inch. Changing one value alone would move the loE origin in that mode only.
int32_t originMinimum(int drawingMode)
{
    return drawingMode == 1 ? 60 : drawingMode == 2 ? 120 : 240;
}

// Command parameters are 32-bit, while long may be 64-bit. Clamping before the cast turns
// 3000000000 into 2147483647 instead of letting it wrap to a negative number.
int32_t clampToInt(long value)
{
    return static_cast<int32_t>(
        std::clamp<long>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool isOneOf(int value, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

// The two settings occupy separate bits, so all four combinations stay distinct: landscape alone
// is 1, a half turn alone is 2, and both together are 3.
int32_t orientationCode(const GlobalVPParams& g, bool rotate180)
{
    return (g.isLandScape() ? 1 : 0) + (rotate180 ? 2 : 0);
}

// Both values must be non-zero: the device setting alone does not make the job a manual-duplex
// one, and neither do the pages alone.
bool manualDuplexJob(const GlobalVPParams& g)
{
    return g.getDependManualDuplexMode() != 0 && g.getManualDuplexPages() != 0;
}

// The paper type "ptE" takes for paper type p; p - 1 unless listed.
int32_t paperTypeCode(const GlobalVPParams& g)
{
    const int p = g.getPDEpaperType();
    const bool colour = g.isDependColor() != 0;
    if (g.getDependPaperTypeMode() == 0) {
        if (!colour) {
            return isOneOf(p, {11, 12, 13}) ? 0 : p == 26 ? 10 : p - 1;
        }
        // The paper code is tested before the paper type, so these four codes yield 15 whatever p
        // holds. This applies only to colour devices in mode 0.
        if (isOneOf(g.getPaperCode(), {36, 37, 38, 39})) {
            return 15;
        }
        if (g.isDependCdbJE() == 0) {
            return isOneOf(p, {13, 17}) ? 0 : p - 1;
        }
        // The zero group is tested first, and the remaining exceptions follow. For example, type
        // 17 gives 0, type 21 gives 1, type 26 gives 10, and type 20 drops through to 19.
        if ((p >= 12 && p <= 19) || isOneOf(p, {22, 23, 24, 38, 39}) || (p >= 28 && p <= 33)) {
            return 0;
        }
        return p == 21 ? 1 : isOneOf(p, {25, 26, 27}) ? 10 : p - 1;
    }
    // Each pair is (paper type, code), used when the paper type mode is not 0. A type is listed
    // only where its code differs from p - 1, so the order of entries has no effect as long as no
    // type appears twice.
    static constexpr std::pair<int, int> kMono[] = {{15, 13}, {26, 10}, {32, 20}, {37, 14},
                                                    {38, 14}, {40, 15}, {41, 18}, {42, 17}};
    static constexpr std::pair<int, int> kColour[] = {{13, 12}, {14, 12}, {15, 13}, {16, 13}, {21, 1},  {34, 1},
                                                      {23, 16}, {24, 16}, {26, 10}, {27, 10}, {35, 6},  {45, 6},
                                                      {36, 11}, {37, 0},  {38, 14}, {39, 14}, {40, 15}, {41, 18},
                                                      {47, 18}, {42, 17}, {43, 2},  {44, 3},  {46, 7}};
    if (colour) {
        for (const auto& [from, to] : kColour) {
            if (p == from) {
                return to;
            }
        }
    } else {
        for (const auto& [from, to] : kMono) {
            if (p == from) {
                return to;
            }
        }
    }
    // Reached by types missing from the table in use: type 17 becomes 16 on both kinds of device,
    // while type 13 becomes 12 from either the colour table or this fallback.
    return p - 1;
}

// Millimetres to dots of the drawing mode, limited to 16 bits.
long offsetDots(float millimetres, int drawingMode)
{
    // Both factors are ten times their usual value, resolution times 10 over 25.4 times 10, so the
    // scale cancels. In mode 2, 10 mm is 10 * 6000 / 254, or about 236 dots at 600 per inch.
    const double perInch = drawingMode == 2 ? 6000.0 : drawingMode == 1 ? 3000.0 : 12000.0;
    const int32_t dots = platform::base::truncSaturated(static_cast<double>(millimetres) * perInch / 254.0);
    return std::clamp<int32_t>(dots, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
}

}  // namespace

// Writes the set-up commands in a fixed sequence, ending with the colour or mono block. pattern,
// kind and page matter only for a colour page, where they are handed on to klxpageColorCommand.
// Without job parameters nothing is written.
void KLXPageCommand::preparePrintSub(int colour, short reset, unsigned char* pattern, long kind, const CGRect& page)
{
    if (jobParams_ == nullptr) {
        return;
    }
    GlobalVPParams& g = *jobParams_;
    const int printMode = g.getCurrentPrintMode();
    const int drawingMode = g.getPDEdrawingMode();
    const bool dumbViaKLX = g.isDependDumbModeUsesKLXPAGE() != 0;
    const bool rotate180 = g.isPDErotate180() != 0;

    if (reset == 0) {
        emit(*this, "rhE");
    }

    if (colour == 0) {
        if (printMode == 2) {
            emit(*this, "mmE", {I(2), I(g.isDependDumbModeUsesDriverPage() != 0 ? 1 : 0)});
        } else {
            emit(*this, "mmE", {I(1)});
        }
    } else {
        // Print mode 4 outside the KLX path takes 12 even on a colour device in drawing mode 3,
        // because it is tested first. Only then does colour with drawing mode 3 give 11, and
        // everything else 10.
        const int32_t c = printMode == 4 && !dumbViaKLX ? 12 : g.isDependColor() != 0 && drawingMode == 3 ? 11 : 10;
        emit(*this, "pmE", {I(c), I(0)});
        if (printMode == 4 && !dumbViaKLX) {
            emit(*this, "mmE", {I(2)});
        } else if (printMode == 2) {
            emit(*this, "mmE", {I(1), I(10)});
        } else {
            emit(*this, "mmE", {I(0)});
        }
    }

    // With this support poE is sent in every print mode; without it only mode 3 sends one. The
    // binding offsets further down depend on the same split, so the two conditions must change
    // together.
    if (g.isDependCMXReverseSupport() != 0) {
        bool turned = rotate180;
        if (manualDuplexJob(g)) {
            // The back pass of manual duplex may have to come out the other way up, so a non-zero
            // checkReversePrint inverts the half turn: an upright landscape job goes from code 1
            // to code 3.
            turned = checkReversePrint() != 0 ? !turned : turned;
        } else if (g.isDependSupport5100Q() != 0 && g.isLandScape()) {
            // On these landscape jobs the half turn survives only when the job is in colour; a
            // mono one is sent as plain landscape, code 1.
            turned = turned && g.isPDEcolor() != 0;
        }
        emit(*this, "poE", {I(orientationCode(g, turned))});
    } else if (printMode == 3) {
        emit(*this, "poE", {I(orientationCode(g, rotate180))});
    }

    emit(*this, "muE", {R(0.0), R(g.getMinimumUnit())});
    emit(*this, "alfP", {I(0)});

    if (g.isDependOverseas() != 0) {
        // The flag is cleared before the tests so that a value left by an earlier set-up cannot
        // survive when this job has no manual feed or no feed count.
        g.setmfeedCntCmd(0);
        if (g.isPDEmfeed() != 0) {
            emit(*this, "mfO", {I(1)});
            if (g.isPDEmfeedCnt() != 0) {
                g.setmfeedCntCmd(1);
            }
        }
    }
    // endPageCommand tests these same three conditions, plus the feed count, before it sends mfO 0
    // to end what is started here. Keep the two tests in step.
    if (g.isDependManualFeedSupport() != 0 && g.isDependManualFeedAllPage() == 0 && g.isPDEmfeed() != 0) {
        emit(*this, "mfO", {I(1)});
    }

    emit(*this, "affP", {I(0)});

    const int paperCode = g.getPaperCode();
    // These paper codes are sent as -1 with explicit dimensions. getPaperSizeCalc fills the height
    // first, but the command takes the width first.
    if (isOneOf(paperCode, {-1, 36, 37, 38, 39, 40, 47})) {
        int height = 0, width = 0;
        g.getPaperSizeCalc(&height, &width);
        emit(*this, "psE", {I(-1), I(width), I(height)});
    }

    if (g.isDependSupport5100Q() == 0 && g.isDependSupportClassicPrinter() == 0) {
        setPaperTypeCommand();
    }

    int32_t copies = g.getPDEcopies();
    int32_t quantity = 1;
    // A stored job moves its copy count from coO to quO. Five copies go out as coO 1 and quO 5, or
    // as coO 1 and quO 1 when the driver collates; an unstored job sends coO 5 and quO 1.
    if (g.isPDEstore() != 0) {
        quantity = g.isDriverCollate() ? 1 : copies;
        copies = 1;
    }
    emit(*this, "coO", {I(copies)});
    emit(*this, "quO", {I(quantity)});

    if (g.isDependStackerCmd() != 0) {
        switch (g.getPDEstacker()) {
        case 2:
            emit(*this, "ouE", {I(2)});
            break;
        case 3:
            emit(*this, "ouE", {I(3), I(g.getPDEmailBinNo())});
            break;
        case 4:
        case 7:
            emit(*this, "ouE", {I(4)});
            break;
        case 5:
        case 6:
            emit(*this, "ouE", {I(5)});
            break;
        default:
            emit(*this, "ouE", {I(1)});
            break;
        }
    }

    emit(*this, "cfmO", {I(1)});
    if (g.isPDEautoDiscrim() != 0 && g.isPDEmonoPriority() != 0) {
        emit(*this, "pcsmO", {I(1)});
    }

    // Print mode 2 gets no resolution, origin or cursor commands here, and setFeedEdgeCommand
    // likewise returns before loE in that mode.
    if (printMode != 2) {
        const double r = resolutionOf(drawingMode);
        for (int32_t which : {0, 2, 9}) {
            emit(*this, "drE", {I(which), R(r), R(r)});
        }
        emit(*this, "boP", {I(0)});
        emit(*this, "abP", {I(0)});
        if (colour == 0) {
            emit(*this, "tsE", {I(2)});
            emit(*this, "owE", {I(1)});
        }
        const int32_t m = originMinimum(drawingMode);
        int32_t a = m, b = m;
        if (paperCode == -1) {
            int16_t top = 0, left = 0, bottom = 0, right = 0;
            g.getMargin(&top, &left, &bottom, &right);
            // For paper code -1 the opposite margins are added and the sum is held to the minimum.
            // In drawing mode 2, left 50 and right 50 give 100, which is raised to 120. The shorts
            // are added as int, so the sum cannot overflow.
            a = std::max(left + right, m);
            b = std::max(top + bottom, m);
        }
        emit(*this, "loE", {I(a), I(b)});
        emit(*this, "X", {I(0)});
        emit(*this, "Y", {I(0)});
    }

    const bool firstFace = g.isPDEbindingFirstFace() != 0;
    if (g.isDependDuplexAdjustmentUnsupport() != 0) {
        emit(*this, "dpsE", {I(firstFace ? 1 : 2)});
    } else {
        const bool bothSides = g.isPDEbothside() != 0;
        // Manual duplex prints the two sides in separate passes, so duplex printing is switched
        // off here even though the job is two-sided. The binding commands below still follow.
        emit(*this, "sdE", {I(bothSides && !manualDuplexJob(g) ? 1 : 0)});
        if (bothSides) {
            const int orientation = g.getPDEorientation();
            const int nUp = g.getPDElayoutPage();
            const int bind = g.getPDEbothSideBind();
            if ((orientation == 1 || orientation == 2) && isOneOf(nUp, {1, 2, 4, 6, 9, 16}) && bind >= 0 && bind <= 2) {
                // Orientation 2, a 2-up or 6-up layout and bind 1 each swap the binding edge, so
                // two swaps cancel and only the parity counts. Orientation 2 with 2-up and bind 0
                // gives 2, hence 0; adding bind 1 gives 3, hence 1.
                const int odd = (orientation == 2) + (nUp == 2 || nUp == 6) + (bind == 1);
                emit(*this, "bdE", {I(odd % 2)});
            } else {
                // Values outside the known ranges send bdE without a parameter rather than a
                // computed edge.
                emit(*this, "bdE");
            }
            if (g.getDependManualDuplexMode() != 0 && g.gethasDuplexUnit() == 0) {
                long first = 0, second = 0;
                // Pass 1 asks for the back-side offsets; manualDuplexPassCommand asks for pass 0.
                // The left-based offset comes back in second and the top-based one in first, so
                // they are swapped when written to fsoO.
                getDuplexBindWidth(&first, &second, 1);
                emit(*this, "fsoO", {I(3), I(clampToInt(second)), I(clampToInt(first))});
            } else {
                emit(*this, "dpsE", {I(firstFace ? 1 : 2)});
                const int32_t front = getOffsetValue1200(g.getPDEbindingFThread(), static_cast<int16_t>(drawingMode));
                const int32_t back = getOffsetValue1200(g.getPDEbindingBThread(), static_cast<int16_t>(drawingMode));
                // Index 0 holds the shift for binds 0 and 2, index 1 the shift for bind 1. The
                // back takes the opposite sign to the front: with 30 on both threads, bind 0 gives
                // fso 30,0 and bso -30,0, and bind 2 gives -30,0 and 30,0.
                int32_t fso[2] = {front, 0};
                int32_t bso[2] = {-back, 0};
                if (bind == 1) {
                    fso[0] = 0, fso[1] = front;
                    bso[0] = 0, bso[1] = -back;
                } else if (bind == 2) {
                    fso[0] = -front;
                    bso[0] = back;
                }
                // This is exactly the case in which no poE was sent above, so the half turn has to
                // be applied by negating the offsets. Where poE carried the turn, negating as well
                // would apply it twice.
                if (g.isDependCMXReverseSupport() == 0 && rotate180 && printMode != 3) {
                    for (int32_t* v : {&fso[0], &fso[1], &bso[0], &bso[1]}) {
                        *v = -*v;
                    }
                }
                emit(*this, "fsoO", {I(3), I(fso[0]), I(fso[1])});
                emit(*this, "bsoO", {I(3), I(bso[0]), I(bso[1])});
            }
        }
    }

    if (colour == 0) {
        emit(*this, "csE", {I(1)});
        emit(*this, "tsE", {I(2)});
        initMonoParams();
    } else {
        klxpageColorCommand(pattern, kind, page);
    }

    if (printMode == 3) {
        emit(*this, g.isPDEcolor() != 0 ? "bcF" : "bcI", {I(1)});
    }
}

// Sends the mono raster format, halftone value and tone curve. The raw bytes must directly follow
// the command that announces their count, so nothing may be written between an emit and its
// writeKLXPAGEData.
void KLXPageCommand::initMonoParams()
{
    if (jobParams_ == nullptr) {
        return;
    }
    GlobalVPParams& g = *jobParams_;
    const int drawingMode = g.getPDEdrawingMode();
    const int monoMode = g.getPDEprintModeMono();
    const int quality = g.getPDEPGIQuality();
    const int imageAdjust = g.getPDEHalftoneImageAdjust();

    if (g.isDepend1200DPI() != 0) {
        emit(*this, "raE", {I(1), I(drawingMode != 3 ? 0 : imageAdjust == 2 ? 2 : 1)});
    }

    char bytes[3] = {1, 1, 0};
    int count = 2;
    int16_t format = 10;
    // Format 10 has two data bytes and format 11 a third. With mono mode 3, quality 3 makes that
    // byte 2 in any drawing mode. Otherwise it is 1, but only outside drawing modes 2 and 3 and
    // not for quality 1.
    if (monoMode == 3 && quality == 3) {
        format = 11, bytes[2] = 2, count = 3;
    } else if (monoMode == 3 && drawingMode != 2 && drawingMode != 3 && quality != 1 && quality != 3) {
        format = 11, bytes[2] = 1, count = 3;
    }
    // The chosen format is also stored in the job parameters, so it must be the same value that is
    // sent in bct{I.
    g.setMonoFormat(format);
    emit(*this, "bct{I", {I(count), I(format)});
    writeKLXPAGEData(bytes, count);

    int32_t v = 106;
    // Mono mode 3 takes this branch even in drawing mode 3. There, image adjust 1 gives 141, but
    // in drawing mode 1 it gives 106. In drawing mode 3 with another mono mode, the next branch
    // gives 151 for the same setting.
    if (monoMode == 3 || drawingMode == 2) {
        v = imageAdjust == 3                                             ? 71
            : imageAdjust == 4                                           ? 53
            : imageAdjust == 1 && (drawingMode == 2 || drawingMode == 3) ? 141
                                                                         : 106;
    } else if (drawingMode == 3) {
        v = imageAdjust == 2 ? 121 : 151;
    } else {
        v = imageAdjust == 3 ? 71 : imageAdjust == 4 ? 53 : 106;
    }
    emit(*this, "htmE", {I(1), I(45), I(v)});

    // Only the middle four bytes vary; the ends stay 0,0 and 100,100. Settings 1 and 5 mirror each
    // other with the two values of each pair swapped, 20,40 against 40,20, and so do 2 and 4.
    // Other settings keep the straight 40,40 and 60,60.
    char curve[8] = {0, 0, 40, 40, 60, 60, 100, 100};
    switch (g.getPDEHalftoneBrightnessAdjust()) {
    case 1:
        curve[2] = 20, curve[3] = 40, curve[4] = 60, curve[5] = 80;
        break;
    case 2:
        curve[2] = 30, curve[3] = 40, curve[4] = 60, curve[5] = 70;
        break;
    case 4:
        curve[2] = 40, curve[3] = 30, curve[4] = 70, curve[5] = 60;
        break;
    case 5:
        curve[2] = 40, curve[3] = 20, curve[4] = 80, curve[5] = 60;
        break;
    default:
        break;
    }
    emit(*this, "ccr{E", {I(8), I(1)});
    writeKLXPAGEData(curve, 8);
}

void KLXPageCommand::setPaperTypeCommand()
{
    if (jobParams_ != nullptr) {
        emit(*this, "ptE", {I(paperTypeCode(*jobParams_))});
    }
}

void KLXPageCommand::printColorSpase(int flag)
{
    if (jobParams_ == nullptr) {
        return;
    }
    const GlobalVPParams& g = *jobParams_;
    // This test comes before the automatic colour check, so the command is sent even when that is
    // off. PrinterCStatus uses the same pair of values to turn page colours into gray.
    if (g.getDependLUTOutRateSupportMode() == 2 && g.getPDELutOutRate() == 0) {
        emit(*this, "pcsO", {I(1), I(0)});
        return;
    }
    const int printMode = g.getCurrentPrintMode();
    const bool dumbViaKLX = g.isDependDumbModeUsesKLXPAGE() != 0;
    if (g.isPDEautoDiscrim() == 0 || (printMode == 4 && !dumbViaKLX)) {
        return;
    }
    if (g.isPDEcolor() == 0) {
        emit(*this, "pcsO", {I(1), I(0)});
    } else if (flag == 1 || (printMode == 4 && dumbViaKLX)) {
        emit(*this, "pcsO", {I(2)});
    } else {
        emit(*this, "pcsO", {I(1), I(1)});
    }
}

// Sends the per-page feed edge and origin. Unlike the set-up block, loE uses the bare minimum on
// both axes here, even for paper code -1 where the set-up added the margins.
void KLXPageCommand::setFeedEdgeCommand(int feed, long width, long height)
{
    if (jobParams_ == nullptr) {
        return;
    }
    const GlobalVPParams& g = *jobParams_;
    emit(*this, "feE", {I(feed == 0 ? 1 : 0)});
    const int printMode = g.getCurrentPrintMode();
    if (printMode == 2) {
        emit(*this, "cmE", {I(2)});
        return;
    }
    const int32_t m = originMinimum(g.getPDEdrawingMode());
    emit(*this, "loE", {I(m), I(m)});
    if (printMode == 3) {
        emit(*this, "cmE", {I(3)});
        emit(*this, "caE", {I(0), I(0), I(clampToInt(width)), I(clampToInt(height)), I(0)});
    }
}

// The result is 1 when at least one command was written and 0 when none was. A two-sided job that
// starts on the first face, for instance, writes no dpsE after an even page.
int KLXPageCommand::endPageCommand(int page, int duplex)
{
    if (jobParams_ == nullptr) {
        return 0;
    }
    const GlobalVPParams& g = *jobParams_;
    int result = 0;
    if (g.isDependManualFeedSupport() != 0 && g.isDependManualFeedAllPage() == 0 && g.isPDEmfeed() != 0 &&
        g.isPDEmfeedCnt() != 0) {
        emit(*this, "mfO", {I(0)});
        result = 1;
    }
    if (g.isPDEbothside() != 0 && duplex != 0) {
        const bool odd = page % 2 != 0;
        if (g.isPDEbindingFirstFace() != 0) {
            if (odd) {
                emit(*this, "dpsE", {I(1)});
                result = 1;
            }
        } else {
            // Without first-face binding, an even page sends dpsE 1 and then dpsE 2, while an odd
            // page sends only dpsE 2. Page 4 therefore writes two commands and page 5 one.
            if (!odd) {
                emit(*this, "dpsE", {I(1)});
            }
            emit(*this, "dpsE", {I(2)});
            result = 1;
        }
    }
    return result;
}

// Prepares the front pass: the orientation is used without the checkReversePrint flip, and the
// offsets are those of pass 0. It returns 0 on every path, so the result does not tell whether
// anything was written.
int KLXPageCommand::manualDuplexPassCommand(int flag)
{
    if (jobParams_ == nullptr || flag != 0 || jobParams_->getManualDuplexPages() == 0) {
        return 0;
    }
    const GlobalVPParams& g = *jobParams_;
    emit(*this, "poE", {I(orientationCode(g, g.isPDErotate180() != 0))});
    long first = 0, second = 0;
    getDuplexBindWidth(&first, &second, 0);
    emit(*this, "fsoO", {I(3), I(clampToInt(second)), I(clampToInt(first))});
    if (g.getCurrentPrintMode() == 4) {
        // getRotate yields 0, 90, 180 or 270, so the parameter is a quarter-turn count from 0 to
        // 3. Argument 0 leaves out the reversal meant for the back pass.
        emit(*this, "lbdI", {I(getRotate(0) / 90)});
    }
    return 0;
}

int KLXPageCommand::checkReversePrint()
{
    if (jobParams_ == nullptr || jobParams_->getManualDuplexPages() == 0) {
        return 0;
    }
    const GlobalVPParams& g = *jobParams_;
    const bool landscape = g.isLandScape();
    const bool side = g.isSideTransport() != 0;
    const bool mode2 = g.getDependManualDuplexMode() == 2;
    const bool bind1 = g.getPDEbothSideBind() == 1;
    // The answer is a parity: changing any one of mode 2, side transport, landscape or bind 1
    // flips it. Portrait with bind 0, no side transport and another mode than 2 gives 1; switching
    // to bind 1 gives 0.
    if (mode2 == side) {
        return landscape ? bind1 : !bind1;
    }
    return landscape ? !bind1 : bind1;
}

int KLXPageCommand::getRotate(int flag)
{
    if (jobParams_ == nullptr) {
        return 0;
    }
    const GlobalVPParams& g = *jobParams_;
    const bool turned = g.isPDErotate180() != 0;
    const bool side = g.isSideTransport() != 0;
    const bool landscape = g.isLandScape();
    int angle = 0;
    // Side transport and landscape each turn the page a quarter, in opposite directions, so having
    // both is the same as having neither. Rotate180 then adds a half turn: 90 becomes 270 and 270
    // becomes 90.
    if (!side && landscape) {
        angle = turned ? 270 : 90;
    } else if (side && !landscape) {
        angle = turned ? 90 : 270;
    } else {
        angle = turned ? 180 : 0;
    }
    if (flag != 0 && g.getManualDuplexPages() != 0 && checkReversePrint() != 0) {
        angle = (angle + 180) % 360;
    }
    return angle;
}

// Picks a (first, second) pair in millimetres from the rows below, limits it to the device range
// and converts it to dots. Pass 0 uses the front values T, L and F; any other pass uses the back
// values BT, BL and B.
void KLXPageCommand::getDuplexBindWidth(long* first, long* second, int pass)
{
    // Both outputs are set to zero here, so a caller can use them without checking for job
    // parameters itself.
    if (jobParams_ == nullptr) {
        *first = *second = 0;
        return;
    }
    const GlobalVPParams& g = *jobParams_;
    int T = 0, L = 0, BT = 0, BL = 0;
    // Panel priority leaves the four page offsets at zero, so only the binding width counts.
    // Otherwise the integer division drops tenths of a millimetre toward zero: 57 becomes 5 and
    // -57 becomes -5. F and B below are taken undivided.
    if (g.isPDEpanelPriority() == 0) {
        T = g.getPDEtopOffset() / 10;
        L = g.getPDEleftOffset() / 10;
        BT = g.getPDEtopbackTopOffset() / 10;
        BL = g.getPDEbackLeftOffset() / 10;
    }
    const int F = g.getPDEbindingFThread();
    const int B = g.getPDEbindingBThread();
    const bool mode2 = g.getDependManualDuplexMode() == 2;
    const bool side = g.isSideTransport() != 0;
    const bool landscape = g.isLandScape();
    const int bind = g.getPDEbothSideBind();
    // Column of the binding position: 0, 2, or 1 for every other.
    const int col = bind == 0 ? 0 : bind == 2 ? 2 : 1;
    // One row: the three (first, second) pairs by column.
    using Row = std::pair<int, int>[3];
    auto pick = [col](const Row& row) { return row[col]; };
    // Rows by side transport and landscape: both on reads as both off,
    // except in the back pass of manual duplex mode 2.
    std::pair<int, int> mm;
    if (pass == 0) {
        if (!mode2) {
            if (side == landscape) {
                // With T 5, L 3 and F 10, bind 1 picks T + F and L, giving 15 and 3. In drawing
                // mode 2 these become about 354 and 70 dots.
                const Row row = {{T, L + F}, {T + F, L}, {T, L - F}};
                mm = pick(row);
            } else if (landscape) {
                const Row row = {{-T, T - F}, {-T + F, T}, {-T, T + F}};
                mm = pick(row);
            } else {
                const Row row = {{-T + F, -T}, {-T, -T - F}, {-T - F, -T}};
                mm = pick(row);
            }
        } else {
            if (side == landscape) {
                const Row row = {{T, L + F}, {T + F, L}, {T, L - F}};
                mm = pick(row);
            } else if (landscape) {
                const Row row = {{T, T + F}, {T + F, T}, {T, T - F}};
                mm = pick(row);
            } else {
                const Row row = {{T + F, T}, {T, T - F}, {T - F, T}};
                mm = pick(row);
            }
        }
    } else if (!mode2) {
        // Outside mode 2 the back pass may also be reversed, which selects a second set of rows
        // with the signs of the page offsets changed. preparePrintSub flips the orientation by the
        // same check, so both must agree.
        if (checkReversePrint() == 0) {
            if (side == landscape) {
                const Row row = {{BT, BL + B}, {BT - B, BL}, {BT, BL - B}};
                mm = pick(row);
            } else if (landscape) {
                const Row row = {{-BT, BT + B}, {-BT + B, BT}, {-BT, BT - B}};
                mm = pick(row);
            } else {
                const Row row = {{-BT - B, -BT}, {-BT, -BT - B}, {-BT + B, -BT}};
                mm = pick(row);
            }
        } else {
            if (side == landscape) {
                const Row row = {{-BT, -BL + B}, {-BT - B, -BL}, {-BT, -BL - B}};
                mm = pick(row);
            } else if (landscape) {
                const Row row = {{-BT, -BT + B}, {-BT + B, -BT}, {-BT, -BT - B}};
                mm = pick(row);
            } else {
                const Row row = {{-BT - B, BT}, {-BT, BT - B}, {-BT + B, BT}};
                mm = pick(row);
            }
        }
    } else {
        // All four combinations need their own row here. With BT 2, BL 4, B 10 and bind 1, both
        // off gives -8 and 4, while both on gives 12 and 4.
        if (!side && !landscape) {
            const Row row = {{BT, BL - B}, {BT - B, BL}, {BT, BL + B}};
            mm = pick(row);
        } else if (!side) {
            const Row row = {{BT, BT - B}, {BT - B, BT}, {BT, BT + B}};
            mm = pick(row);
        } else if (!landscape) {
            const Row row = {{BT + B, BT}, {BT, BT + B}, {BT - B, BT}};
            mm = pick(row);
        } else {
            const Row row = {{BT, BL - B}, {BT + B, BL}, {BT, BL + B}};
            mm = pick(row);
        }
    }
    // The device limits are in millimetres and so apply before the conversion to dots. The lower
    // limit is tested last, so it would win if the two ever crossed.
    const auto limit = [&g](int v) {
        float value = static_cast<float>(v);
        const auto high = static_cast<float>(g.getDependOffsetMax());
        const auto low = static_cast<float>(g.getDependOffsetMin());
        if (value > high) {
            value = high;
        }
        if (value < low) {
            value = low;
        }
        return value;
    };
    const int drawingMode = g.getPDEdrawingMode();
    *first = offsetDots(limit(mm.first), drawingMode);
    *second = offsetDots(limit(mm.second), drawingMode);
}
