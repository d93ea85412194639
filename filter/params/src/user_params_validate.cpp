// UserParams: the settings brought into line with what the model can do.

#include <cstring>

#include "filter/params/bounded.h"
#include "filter/params/job_options.h"
#include "filter/params/option_keywords.h"
#include "filter/params/ticket.h"
#include "filter/params/user_params.h"

namespace filter::params {

namespace {

// Brings the stored settings record into line with the model's capabilities, in place, through a
// numbered chain of steps. The steps are order-dependent: paper is settled before the duplex and
// fine-mode checks read it, and the print mode before the output-rate and direction steps test it.
// Job options are consulted midway and can overwrite the two-sided choice made earlier. The list
// helpers treat capability lists as starting at place 1 and stop at the array's end, so a zero or
// negative count matches nothing.
bool inList(const int32_t* list, int32_t count, int32_t value)
{
    for (int32_t i = 1; i <= count && i < kListPlaces; ++i) {
        if (list[i] == value) {
            return true;
        }
    }
    return false;
}

bool inBytes(const uint8_t* list, int32_t count, int32_t value)
{
    for (int32_t i = 1; i <= count && i < kByteListPlaces; ++i) {
        if (list[i] == value) {
            return true;
        }
    }
    return false;
}

// Fixed set of paper type codes that step 10 falls back on when the model supplies no list of its
// own for this.
bool specialMediaType(int type)
{
    return (type >= 9 && type <= 18) || (type >= 22 && type <= 25) || (type >= 28 && type <= 33) || type == 38 ||
           type == 39 || type == 40 || type == 42;
}

// Leaves method and gammaRevision alone, so a caller that also needs those reset must set them
// itself, as step 23 does.
void zeroAdjustments(_ColorCorrectionParam& cc)
{
    cc.brightness = 0;
    cc.contrast = 0;
    cc.chroma = 0;
    cc.cyan = 0;
    cc.magenta = 0;
    cc.yellow = 0;
}

}  // namespace

// Needs a non-null env, since it is read at once. The record is edited directly through
// references, so a later step sees what an earlier one wrote; moving a step can change the result.
void UserParams::validateUserParamRecord(DependEnvParams* env)
{
    const ModelCapabilities& c = env->caps();
    auto& pc = vp_.printCommon;
    auto& ps = vp_.printSetting;
    auto& cc = vp_.colorCorrection;

    // 1
    if (env->isHostbase()) {
        if (env->isColor()) {
            if (!(pc.printingMode == 3 || pc.colorMode != 0 || pc.printModeMono == 2)) {
                pc.printModeMono = 2;
            }
        } else if (env->isSuperLowMonoPrinter() && pc.printModeMono == 3) {
            pc.printModeMono = 2;
        }
    }
    // 2
    if (!env->is1200DPI() && pc.drawingMode == 3) {
        // Mode 3 survives without 1200 dpi only if the model's own default is 3. A default of 5 or
        // 2 gives mode 2, and other defaults give 1.
        const int32_t d = env->resolutionDefault();
        pc.drawingMode = d == 3 ? 3 : (d == 5 || d == 2) ? 2 : 1;
    }
    // 3
    if (env->isSuperLowMonoPrinter()) {
        // Replaces whatever step 2 or the user chose: these printers get just mode 1 or 2, decided
        // by avoidMemory.
        pc.drawingMode = ps.avoidMemory != 0 ? 1 : 2;
    }
    // 4
    if (!env->isColor()) {
        pc.colorMode = 0;
    }
    // 5
    if (vp_.pageSetup.paper != -1 && !inList(c.paperSizeList, c.paperSizeCount, vp_.pageSetup.paper)) {
        // Paper -1 stands for a custom size and is exempt from the list check; step 7 has a
        // separate duplex test for it.
        vp_.pageSetup.paper = static_cast<int16_t>(env->defaultPaperSize());
    }
    // 6
    if (pc.drawingMode == 3 && pc.colorMode != 0) {
        if (inBytes(c.cantSuperFineSizeList, c.cantSuperFineSizeCount, vp_.pageSetup.paper) ||
            inBytes(c.cantSuperFineTypeList, c.cantSuperFineTypeCount, pc.paperType)) {
            pc.drawingMode = 2;
        }
    }
    // 7
    if (pc.bothside != 0) {
        // Reads the paper after step 5, so a size that was just replaced is judged by its
        // replacement.
        if (inList(c.notDuplexPaperTypeList, c.notDuplexPaperTypeCount, pc.paperType) ||
            inList(c.notDuplexPaperSizeList, c.notDuplexPaperSizeCount, vp_.pageSetup.paper) ||
            (vp_.pageSetup.paper == -1 && c.customPaperDuplex == 0)) {
            pc.bothside = 0;
        }
    }
    // 8
    if (pc.stacker == 2 && inList(c.notFaceUpList, c.notFaceUpCount, pc.paperType)) {
        pc.stacker = 1;
    }
    // 9
    if (c.paperSourceCount < 0) {
        // A negative count forces feeder 1, a positive one demands a listed feeder, and zero
        // leaves the choice untouched.
        pc.feeder = 1;
    } else if (c.paperSourceCount > 0 && !inList(c.paperSourceList, c.paperSourceCount, pc.feeder)) {
        pc.feeder = 1;
    }
    // 10
    const bool specialSource = pc.feeder == 2 || pc.feeder == 17 || pc.feeder == 18;
    // Feeders 2, 17 and 18 may keep any paper type. When the model has its own list, that list
    // decides; otherwise the fixed set does. For example, type 38 from feeder 3 without a model
    // list moves to feeder 2, as does a feeder above 18.
    if (c.paperTypeMode == 2 && c.notCassettePaperTypeCount != 0) {
        if (pc.feeder > 18) {
            pc.feeder = 2;
        } else if (!specialSource && inList(c.notCassettePaperTypeList, c.notCassettePaperTypeCount, pc.paperType)) {
            pc.feeder = 2;
        }
    } else if (!specialSource && (specialMediaType(pc.paperType) || pc.feeder > 18)) {
        pc.feeder = 2;
    }
    // 11
    if (c.outputTrayCount < 0) {
        // Place 1 is the first real entry of the tray list and serves as the fallback. Zero trays
        // means no check.
        pc.stacker = static_cast<int16_t>(c.outputTrayList[1]);
    } else if (c.outputTrayCount > 0 && !inList(c.outputTrayList, c.outputTrayCount, pc.stacker)) {
        pc.stacker = static_cast<int16_t>(c.outputTrayList[1]);
    }
    // 12
    if (env->adjustPictureStep() == 2) {
        adjustImages(env);
    }
    // 13
    if (pc.printingMode == 2 && (!env->isColor() || pc.colorMode == 0)) {
        // Mode 2 without mono support starts from the model default, but mode 3 and then mode 4
        // take precedence if the printer supports them. The colour branch below has no such
        // preference and simply takes the default.
        if (env->voraVersionMono() == 0) {
            pc.printingMode = static_cast<int16_t>(env->printModeDefault());
            if (env->printerPageSupportLevel() != 0) {
                pc.printingMode = 3;
            } else if (env->CMXSupportLevel() != 0) {
                pc.printingMode = 4;
            }
        }
    } else if (pc.printingMode == 2) {
        if (env->voraVersionColor() == 0) {
            pc.printingMode = static_cast<int16_t>(env->printModeDefault());
        }
    } else if ((pc.printingMode == 3 && env->printerPageSupportLevel() == 0) ||
               (pc.printingMode == 4 && env->CMXSupportLevel() == 0)) {
        pc.printingMode = static_cast<int16_t>(env->printModeDefault());
    }
    // Comes last in this step so that the bit overrides every choice above, including the fallback
    // for an unsupported mode 3.
    if ((env->forInformation() & 0x40) != 0) {
        pc.printingMode = 3;
    }
    // 14
    const PMGetTicket plain("", numOptions_, options_);
    long number = 0;
    // Three sources in falling priority; the first one present wins. This one settles only on or
    // off and keeps the existing binding edge.
    if (const char* duplex = plain.value(option::kDuplex, nullptr)) {
        pc.bothside = readInt(duplex) != 0 ? 1 : 0;
    } else if (plain.PMGetTicketSInt32Type(option::kPMDuplexing, 1, &number) == 0) {
        // Values 1 and 4 mean one-sided. The rest turn duplex on, with 3 binding on edge 1 and
        // others on edge 0.
        if (number == 1 || number == 4) {
            pc.bothside = 0;
        } else {
            pc.bothside = 1;
            ps.bothSideBind = number == 3 ? 1 : 0;
        }
    } else if (const char* sides = plain.value(option::kSides, nullptr)) {
        const bool longEdge = std::strcmp(sides, "two-sided-long-edge") == 0;
        const bool shortEdge = std::strcmp(sides, "two-sided-short-edge") == 0;
        pc.bothside = longEdge || shortEdge ? 1 : 0;
        if (longEdge || shortEdge) {
            const bool portrait = vp_.pageSetup.orientation == 1;
            // Long edge on a portrait page gives 0, on any other orientation 1; short edge is the
            // reverse. Two or six pages per sheet turn the layout, so the result flips: long edge,
            // portrait, two pages gives 1 - 0 = 1.
            int bind = longEdge ? (portrait ? 0 : 1) : (portrait ? 1 : 0);
            if (vp_.layout.layoutPage == 2 || vp_.layout.layoutPage == 6) {
                bind = 1 - bind;
            }
            ps.bothSideBind = static_cast<int16_t>(bind);
        }
    }
    // 15
    if (env->isBookletSupport() && ps.bookletMode != 0) {
        if (IsBookletPrint(env)) {
            // Booklets need two pages per side, so the layout is overwritten, as is the binding
            // edge step 14 may have set. If the job does not qualify, the mode is cleared instead.
            vp_.layout.layoutPage = 2;
            vp_.layout.layoutMode4Page = 1;
            if (vp_.pageSetup.orientation == 2) {
                vp_.pageSetup.rotate180 = 1;
                ps.bothSideBind = 1;
                ps.bookletOpenForm = 0;
            } else {
                vp_.pageSetup.rotate180 = 0;
                ps.bothSideBind = ps.bookletOpenForm != 0 ? 2 : 0;
            }
            ps.bindingFirstFace = 1;
            ps.bindingFThread = 0;
            ps.bindingBThread = 0;
        } else {
            ps.bookletMode = 0;
        }
    }
    // 16
    if (ps.flip == 1 && pc.printingMode != 4 && pc.colorMode == 0 && (!env->isColor() || !env->isHostbase())) {
        ps.flip = 0;
    }
    // 17
    if (vp_.print.copies > 999) {
        vp_.print.copies = 999;
    }
    if (env->isCoverPage() != 0 && env->getCoverPageMode() != 0) {
        vp_.print.copies = 1;
    }
    // 18
    if (c.trustMarkMessageType == 3 && vp_.layout.security.isTrustMark == 1 && ps.LUTOutRate == 1) {
        ps.LUTOutRate = 0;
    }
    // 19
    if (!(env->isKLXPAGES04() && (pc.printingMode == 2 || pc.printingMode == 4)) && c.lutOutRateSupportMode == 2 &&
        ps.LUTOutRate == 0) {
        // A colour job just gets the rate raised to 1. A mono job is switched to colour mode with
        // neutral adjustments, so steps 21 and 22 see colorMode 1 afterwards.
        if (pc.colorMode != 0) {
            ps.LUTOutRate = 1;
        } else {
            pc.colorMode = 1;
            ps.autoDiscrim = 0;
            ps.halftone = 6;
            cc.colorCorrectionType = 1;
            cc.method = 1;
            cc.chroma = 0;
            cc.cyan = 0;
            cc.magenta = 0;
            cc.yellow = 0;
            cc.gammaRevision = 2;
            vp_.layout.security.trustMarkColor = 0;
        }
    }
    // 20
    if (env->isShortEdgeFeedSupport()) {
        if (pc.outputDirection == 3 && pc.store == 0) {
            pc.outputDirection = 1;
        }
        // Direction 3 gets this far only with a non-zero store, because the test above has already
        // turned the others into 1.
        if (pc.printingMode == 2 && (pc.outputDirection == 2 || pc.outputDirection == 3) &&
            !IsSeparatePaperCode(env, vp_.pageSetup.paper)) {
            pc.outputDirection = 1;
        }
    }
    // 21
    if (c.stampDisableMono == 1 && env->isColor() && pc.colorMode == 0 && vp_.layout.stampMark == 1) {
        vp_.layout.stampColor = 1;
    }
    // 22
    if (c.colorTuningReset != 0 && pc.colorMode == 1 &&
        (cc.colorCorrectionType == 0 || cc.colorCorrectionType == 2 ||
         (cc.colorCorrectionType == 1 && cc.method == 5))) {
        zeroAdjustments(cc);
    }
    // 23
    if (env->isColor() && cc.colorCorrectionType == 0) {
        // Applies in any colorMode, unlike step 22, which is limited to mode 1.
        cc.method = 3;
        cc.gammaRevision = 2;
        zeroAdjustments(cc);
    }
}

}  // namespace filter::params
