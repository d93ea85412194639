// The job's settings lines: the page-language settings line with its
// position block and paper-type table, and the host-based settings line.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "filter/pagelang/page_command.h"

namespace {

// The options of one line and the texts of the values it formats; both
// live until the line is built.
class OptionList {
public:
    // Once all 40 places are taken, a further option is dropped without any sign to the caller, so
    // the array is never overrun.
    void add(const char* name, const char* value)
    {
        if (count_ < options_.size()) {
            options_[count_++] = _ZRKOptions{name, value};
        }
    }
    // A formatted value kept in the list's own storage.
    char* text() { return texts_[textCount_ < texts_.size() ? textCount_++ : texts_.size() - 1].data(); }
    // Size of one text including its terminator. Code that formats into a slot from text() has to
    // pass this as the limit.
    static constexpr size_t kTextSize = 32;

    const _ZRKOptions* data() const { return options_.data(); }
    int count() const { return static_cast<int>(count_); }

private:
    // The fullest line setZRKSet can build stays below this capacity. Check that again when adding
    // options there.
    std::array<_ZRKOptions, 40> options_{};
    size_t count_ = 0;
    // text() hands these out in order, and after the twelfth it returns the last one again, which
    // would overwrite a value already listed. setZRKSet needs at most seven: four offsets, the
    // density, the paper type and the paper unit.
    std::array<std::array<char, kTextSize>, 12> texts_{};
    size_t textCount_ = 0;
};

// Tenths of a millimetre as millimetres: the whole part toward zero, ".5"
// for any tenths, "MM" on models that want it. A value between -9 and -1
// keeps its minus sign.
void offsetText(char* out, int32_t tenths, int32_t whole, bool millimetres)
{
    const bool half = tenths % 10 != 0;
    // Integer division turns -7 tenths into a whole part of 0, and %d prints that without a sign.
    // The minus is therefore put in separately, giving "-0.5". For -23 the whole part is -2 and
    // carries its own sign, giving "-2.5".
    const char* sign = tenths < 0 && whole == 0 ? "-" : "";
    std::snprintf(out, OptionList::kTextSize, "%s%d%s%s", sign, whole, half ? ".5" : "", millimetres ? "MM" : "");
}

// The text goes into a slot of the list and not into a local buffer, because the option must stay
// readable after this function returns. The value is not limited here.
void addOffset(OptionList& list, const char* name, int32_t tenths, bool millimetres)
{
    char* text = list.text();
    offsetText(text, tenths, tenths / 10, millimetres);
    list.add(name, text);
}

bool isOneOf(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Gives the DC value, or nullptr when the model's mode is not 1, 2 or 3, and the callers then
// leave the option out. Modes 1 and 2 read the on/off setting, while mode 3 reads the multi-way
// one, where any value other than 1 and 2 means "ON".
const char* dotCorrection(const ZRKJobSettings& job)
{
    const uint8_t mode = job.getDependDotCorrectionMode;
    if (mode == 1 || mode == 2) {
        return job.isPDEDotCorrection ? "ON" : "OFF";
    }
    if (mode == 3) {
        switch (job.getPDEDotCorrectionMulti) {
        case 2:
            return "OFF";
        case 1:
            return "OFF2";
        default:
            return "ON";
        }
    }
    return nullptr;
}

// Gives the MF value for both settings lines. The model must have both manual-feed flags,
// otherwise the result is nullptr and no MF is written, not even "OFF".
const char* manualFeed(const ZRKJobSettings& job)
{
    if (!job.isDependManualFeedSupport || !job.isDependManualFeedAllPage) {
        return nullptr;
    }
    if (!job.isPDEmfeed) {
        return "OFF";
    }
    return job.isPDEmfeedCnt ? "ALL" : "FIRST";
}

// The trust mark is tested first, so it forces level 3 even when the panel has priority. Without
// it, panel priority leaves DL out and the chosen level is not sent.
void addDensity(OptionList& list, const ZRKJobSettings& job)
{
    if (job.isPDEtrustMark) {
        list.add("DL", "3");
    } else if (!job.isPDEpanelPriority) {
        char* text = list.text();
        std::snprintf(text, OptionList::kTextSize, "%d", job.getPDEdensityLevel);
        list.add("DL", text);
    }
}

// Gives the FC value, or nullptr for no option. Only models with isDependCdbJE that are also
// colour or KLXPAGES04 models get one.
const char* faceCommand(const ZRKJobSettings& job)
{
    if (!(job.isDependColor || job.isDependKLXPAGES04) || !job.isDependCdbJE) {
        return nullptr;
    }
    const int type = job.getPDEpaperType;
    // This list has to be tested before the front one: type 14 gives "BA" even on a model with
    // isDependAllPaperfaceFront, which would otherwise turn it into "FR".
    if (isOneOf(type, {14, 16, 18, 20, 21, 22, 24, 27, 29, 31, 33, 39, 43, 44, 45, 46, 47})) {
        return "BA";
    }
    if (job.isDependAllPaperfaceFront || isOneOf(type, {12, 13, 15, 17, 23, 26, 32, 38})) {
        return "FR";
    }
    return nullptr;
}

// Models with duplex position adjustment: the chosen offsets as they are.
void positionWithAdjustment(OptionList& list, const ZRKJobSettings& job)
{
    if (job.isPDEpanelPriority) {
        return;
    }
    const bool mm = job.isDependWantOffsetMM;
    const int16_t left = job.getPDEleftOffset;
    const int16_t top = job.getPDEtopOffset;
    // A model without back offsets of its own uses the front ones for the back too.
    const int16_t backLeft = job.isDependBackOffset ? job.getPDEbackLeftOffset : left;
    const int16_t backTop = job.isDependBackOffset ? job.getPDEtopbackTopOffset : top;
    // Both-sided printing on a manual-duplex model without a duplex unit, where reverse is
    // supported: all four offsets go out as zero and the chosen ones are ignored.
    if (job.isDependCMXReverseSupport && job.getDependManualDuplexMode != 0 && job.gethasDuplexUnit == 0 &&
        job.isPDEbothside) {
        for (const char* name : {"LO", "TO", "LB", "TB"}) {
            addOffset(list, name, 0, mm);
        }
        return;
    }
    addOffset(list, "LO", left, mm);
    addOffset(list, "TO", top, mm);
    // A model with back offsets gets LB and TB even for a one-sided job. Other models get them
    // only when both sides are printed.
    if (job.isDependBackOffset || job.isPDEbothside) {
        addOffset(list, "LB", backLeft, mm);
        addOffset(list, "TB", backTop, mm);
    }
}

// Models without it: the duplex switch, the binding edge, and the offsets
// with the binding margins added, limited to 30 mm either way.
void positionWithoutAdjustment(OptionList& list, const ZRKJobSettings& job, const char* bindingEdge)
{
    list.add("DX", job.isPDEbothside ? "ON" : "OFF");
    int32_t leftFront = 0, leftBack = 0, topFront = 0, topBack = 0;
    if (job.isPDEbothside) {
        list.add("BD", bindingEdge);
        const int32_t front = job.getPDEbindingFThread;
        const int32_t back = job.getPDEbindingBThread;
        // The back margin always has the opposite sign to the front one. Bind value 1 moves the
        // top, 2 moves the left with a negative front, and any other value moves the left with a
        // positive front.
        if (job.getPDEbothSideBind == 1) {
            topFront = front;
            topBack = -back;
        } else if (job.getPDEbothSideBind == 2) {
            leftFront = -front;
            leftBack = back;
        } else {
            leftFront = front;
            leftBack = -back;
        }
    }
    // DX and BD are already in the list at this point, so panel priority suppresses only the four
    // offsets.
    if (job.isPDEpanelPriority) {
        return;
    }
    // Widened from 16 bits, so that the negation below and the added margin cannot overflow.
    int32_t left = job.getPDEleftOffset;
    int32_t top = job.getPDEtopOffset;
    // The sign change comes before the margins are added, so rotation turns the user's offsets but
    // not the binding margins.
    if (!job.isDependCMXReverseSupport && job.isPDErotate180 && job.getCurrentPrintMode != 3) {
        left = -left;
        top = -top;
    }
    const auto add = [&](const char* name, int32_t offset, int32_t margin) {
        // Offsets are in tenths and margins in whole millimetres. A left offset of 15 with front
        // and back margins of 10 gives 115 and -85, written as "11.5" and "-8.5". A sum of 400 has
        // its whole part limited from 40 to 30.
        const int32_t value = offset + 10 * margin;
        char* text = list.text();
        offsetText(text, value, std::clamp(value / 10, -30, 30), job.isDependWantOffsetMM);
        list.add(name, text);
    };
    add("LO", left, leftFront);
    add("LB", left, leftBack);
    add("TO", top, topFront);
    add("TB", top, topBack);
}

}  // namespace

// Writes the two-letter PK keyword into the caller's buffer. A null buffer or a size of zero
// leaves everything untouched, and a short buffer gets a cut but terminated text.
void PageCommand::zrkPaperType(char* buf, size_t size) const
{
    if (buf == nullptr || size == 0) {
        return;
    }
    const ZRKJobSettings& job = zrkJob_;
    const int type = job.getPDEpaperType;
    const bool colourKind = job.isDependColor || job.isDependColorModelDistinction;
    // The result for every type that the tables for modes 0 and 1 do not name.
    const char* keyword = "NM";
    switch (job.getDependPaperTypeMode) {
    case 0:
        // Mode 0 has three tables: mono, colour without isDependCdbJE, and colour with it. Type 12
        // shows the difference: "TN", "NM" and "TN" in that order.
        if (!colourKind) {
            keyword = type == 9 ? "TR" : isOneOf(type, {11, 13}) ? "TH" : type == 12 ? "TN" : type == 26 ? "HQ" : "NM";
        } else if (!job.isDependCdbJE) {
            keyword = type == 9 ? "TR" : isOneOf(type, {10, 13, 25}) ? "TH" : "NM";
        } else if (type == 9) {
            keyword = "TR";
        } else if (type == 10) {
            keyword = job.labelPaperTypeMode ? "ET" : "TH";
        } else if (isOneOf(type, {13, 14, 25})) {
            keyword = "TH";
        } else if (isOneOf(type, {12, 19, 22})) {
            keyword = "TN";
        } else if (isOneOf(type, {15, 16})) {
            keyword = "ET";
        } else if (isOneOf(type, {17, 18, 23, 24, 30, 31})) {
            keyword = "CT";
        } else if (isOneOf(type, {26, 27, 28, 29})) {
            keyword = "HQ";
        } else if (isOneOf(type, {32, 33})) {
            keyword = "UT";
        }
        break;
    case 1:
        // A mono model has no table of its own in this mode: plain paper.
        if (colourKind) {
            keyword = isOneOf(type, {1, 3, 4, 8, 37}) ? "UN"
                      : type == 9                     ? "TR"
                      : type == 10                    ? "LA"
                      : type == 13                    ? "TH"
                      : type == 15                    ? "ET"
                      : type == 26                    ? "HQ"
                      : type == 35                    ? "R2"
                      : type == 36                    ? "R3"
                                                      : "NM";
        }
        break;
    default:
        // In any other mode the paper type is not looked at.
        keyword = "UM";
        break;
    }
    std::snprintf(buf, size, "%s", keyword);
}

// Collects the options from the job in a fixed order, leaving out those the model or job does not
// call for, and touches buf only in the final setZRKCommand call.
char* PageCommand::setZRKSet(char* buf, size_t size)
{
    const ZRKJobSettings& job = zrkJob_;
    OptionList list;
    if (const char* face = faceCommand(job)) {
        list.add("FC", face);
    }
    if (job.isDependDuplexAdjustmentUnsupport) {
        positionWithoutAdjustment(list, job, zrkBind());
    } else {
        positionWithAdjustment(list, job);
    }
    if (const char* dc = dotCorrection(job)) {
        list.add("DC", dc);
    }
    if (job.isDependShortEdgeFeedSupport && job.getPDEseparateMode == 2) {
        list.add("FE", "SEF");
    }
    addDensity(list, job);
    list.add("OR", job.isLandScape ? "LA" : "PO");
    list.add("PS", zrkPageSize(job.getPaper));
    if (job.isDependOverseas) {
        list.add("WA", "OFF");
    }
    if (const char* mf = manualFeed(job)) {
        list.add("MF", mf);
    }
    char* paperType = list.text();
    // The slot is claimed first and filled in place, so the list can refer to it without a copy.
    zrkPaperType(paperType, OptionList::kTextSize);
    list.add("PK", paperType);
    char* unit = list.text();
    if (job.isDependOverseas) {
        zrkPaperUnitOversea(job.getPDEfeeder, unit, OptionList::kTextSize);
    } else {
        zrkPaperUnit(job.getPDEfeeder, unit, OptionList::kTextSize);
    }
    list.add("PU", unit);
    const int16_t drawing = job.getPDEdrawingMode;
    list.add("RS", drawing == 3 ? "1200" : drawing == 2 ? "FN" : "QK");
    if (drawing != 3) {
        // A colour job on an isDependSupport5100Q model gets "OFF" whatever isPDEuseMXT says. At
        // drawing mode 3 the option is absent altogether.
        const bool off = (job.isDependSupport5100Q && job.isPDEcolor) || !job.isPDEuseMXT;
        list.add("RI", off ? "OFF" : "ON");
    }
    // SN is left out only when bit 0x40 is set and the drawing mode is 3 as well.
    if ((job.getDependPDEItemDisplayMode & 0x40) == 0 || drawing != 3) {
        list.add("SN", job.isPDEtonerSave ? "ON" : "OFF");
    }
    if (job.isPDEshift) {
        list.add("OS", "ON");
    }
    list.add("FO", "OFF");
    list.add("EC", "ON");
    list.add("ZO", "OFF");
    if (!job.isPDEpanelPriority) {
        list.add("SZ", job.isPDEpaperSizeFree ? "ON" : "OFF");
        list.add("SL", job.isPDEskipBlankPage ? "YES" : "NO");
    }
    if (job.getDependPrintFunctions != 0) {
        list.add("SG", job.isPDEpageProtect ? "ON" : "OFF");
    }
    if (job.getFinisherMode == 2) {
        const int16_t position = job.getPDEstaplepos;
        list.add("FI", job.isPDEstaple ? zrkStaplePosition(1, position) : "NN");
        // Position 2 gets a BD below but no SO, position 4 gets both, and position 0 gets neither.
        if (position != 0 && position != 2) {
            list.add("SO", zrkStaplePosition(0, position));
        }
        if (isOneOf(position, {2, 4, 5})) {
            list.add("BD", zrkBindPosition(job.isLandScape ? 1 : 0, position));
        }
    }
    // A value of 2 writes OU on every model, 0 only on colour models, and other values leave it
    // out.
    if (job.getOutputFaceUpSelect == 2 || (job.getOutputFaceUpSelect == 0 && job.isDependColor)) {
        list.add("OU", job.getPDEstacker == 2 ? "FU" : "FD");
    }
    if (job.getCurrentPrintMode == 3 && !job.isPDEcolor) {
        // A mono print mode outside 1 to 3 has no value: the option stays out.
        const int16_t mono = job.getPDEprintModeMono;
        if (mono == 1 || mono == 2) {
            list.add("PGIMODE", "OFF");
        } else if (mono == 3) {
            list.add("PGIMODE", "ON");
        }
    }
    if (job.isPDEcolor && job.getPDEcolorCorrectionType == 1) {
        list.add("GAMMAMODE", "NORMAL");
    }
    if (job.getCurrentPrintMode == 4 && job.isPDEcolor && job.isDependCMXProcessModeSupport) {
        list.add("PROCESSMODE", "2");
    }
    return setZRKCommand(buf, size, "SET", list.data(), list.count());
}

// Other models than KLXPAGES04 get at most the MF option here, so the list can be empty and
// setZRKCommand is still called with a count of 0.
char* PageCommand::setZRKSetHB(char* buf, size_t size)
{
    const ZRKJobSettings& job = zrkJob_;
    OptionList list;
    if (const char* mf = manualFeed(job)) {
        list.add("MF", mf);
    }
    if (job.isDependKLXPAGES04) {
        // The copy count goes out only for a stored job whose copies the driver does not collate
        // itself.
        if (job.isPDEstore && !job.isDriverCollate) {
            char* text = list.text();
            std::snprintf(text, OptionList::kTextSize, "%d", job.getPDEcopies);
            list.add("QT", text);
        }
        if (const char* dc = dotCorrection(job)) {
            list.add("DC", dc);
        }
        addDensity(list, job);
    }
    return setZRKCommand(buf, size, "SET", list.data(), list.count());
}
