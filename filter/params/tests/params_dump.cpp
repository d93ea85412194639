// The dumps: one "section.name=value" line per field, in a fixed order.

#include "params_dump.h"

#include <cstring>
#include <set>
#include <sstream>

#include "filter/params/option_keywords.h"

namespace filter::params {

namespace {

// Turns user settings, print parameters and model capabilities into plain text that can be
// compared line by line. User settings are read straight from the record by the offsets and slot
// types of the keyword table, then followed by accessor results; the other two dumps go through
// accessors and capability fields. Shared helpers escape text and join lists so that one value
// stays on one line. Field order is part of the output, so moving or renaming a line changes every
// stored dump.
template <typename T>
T readAt(const _VP4Param& vp, uint16_t offset)
{
    // Copying the bytes avoids both the alignment and the aliasing rules that a cast pointer would
    // have to meet. The offset plus the size of T must stay inside the record, as nothing checks
    // it here.
    T v{};
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&vp) + offset, sizeof(T));
    return v;
}

// Text shown with its non-printing bytes as \xNN.
std::string printable(const char* text, size_t size)
{
    std::string out;
    // Stops at a zero byte or at size, whichever comes first, so a field without a terminator is
    // still read within its bounds. The text pointer itself must not be null.
    for (size_t i = 0; i < size && text[i] != '\0'; ++i) {
        // Without the unsigned type, a byte such as 0xE3 could turn negative and print as eight
        // hex digits instead of two.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7F) {
            // Four characters such as \xE3 plus the terminator fill the five bytes exactly.
            char hex[5];
            std::snprintf(hex, sizeof(hex), "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Joins count values from place first on, separated by commas, without running past the array. The
// caller picks the first place because the capability lists do not use place 0.
template <typename T, size_t N>
std::string list(const T (&values)[N], int32_t count, size_t first)
{
    std::ostringstream out;
    // With first 1 and count 3 the places 1, 2 and 3 are printed. The comparison is done in signed
    // numbers so that a negative count gives an empty list; unsigned, it would become a huge
    // limit.
    for (size_t i = first; i < N && static_cast<int32_t>(i) < count + static_cast<int32_t>(first); ++i) {
        // The unary plus widens byte-sized values to int, which would otherwise be written as
        // characters.
        out << (i == first ? "" : ",") << +values[i];
    }
    return out.str();
}

}  // namespace

std::string dumpUserParams(const UserParams& user)
{
    std::ostringstream out;
    const _VP4Param& vp = user.record();
    std::set<uint16_t> seen;
    for (const SettingKeyword& row : settingKeywords()) {
        // Several keywords may set the same field. Only the first row for an offset is printed, so
        // the name shown depends on the order of the keyword table.
        if (!seen.insert(row.offset).second) {
            continue;
        }
        out << "user." << row.field << "=";
        // The slot must match the field's real type, since it decides how many bytes are read and
        // how they are interpreted. A new slot kind needs a case here, or its line will have
        // nothing after the equals sign.
        switch (row.slot) {
        case Slot::U8:
            out << +readAt<uint8_t>(vp, row.offset);
            break;
        case Slot::I8:
            out << +readAt<int8_t>(vp, row.offset);
            break;
        case Slot::I16:
            out << readAt<int16_t>(vp, row.offset);
            break;
        case Slot::U16:
            out << readAt<uint16_t>(vp, row.offset);
            break;
        case Slot::U32:
            out << readAt<uint32_t>(vp, row.offset);
            break;
        case Slot::Double:
            out << readAt<double>(vp, row.offset);
            break;
        case Slot::Chars:
            // Here row.size is the limit that keeps an unterminated field from being read into its
            // neighbour.
            out << printable(reinterpret_cast<const char*>(&vp) + row.offset, row.size);
            break;
        }
        out << "\n";
    }
    // From here on the values come from the accessors rather than the raw bytes, so a difference
    // between the two can show up in a dump.
    out << "user.copies=" << user.getCopies() << "\n";
    out << "user.drawingMode=" << user.getDrawingMode() << "\n";
    out << "user.printingMode=" << user.getPrintingMode() << "\n";
    out << "user.orientation=" << user.getOrientation() << "\n";
    out << "user.rotate180=" << user.isRotate180() << "\n";
    out << "user.store=" << user.isStore() << "\n";
    out << "user.layoutPage=" << user.getLayoutPage() << "\n";
    return out.str();
}

std::string dumpPrintParams(const PrintParams& p)
{
    std::ostringstream out;
    const auto pair = [](std::pair<int32_t, int32_t> v) {
        return std::to_string(v.first) + "," + std::to_string(v.second);
    };
    out << "print.resolutionClass=" << p.getResolutionClass() << "\n";
    out << "print.resolution=" << p.getResolution() << "\n";
    out << "print.minimumUnit=" << p.getMinimumUnit() << "\n";
    out << "print.isLandScape=" << p.isLandScape() << "\n";
    out << "print.isSideTransport=" << p.isSideTransport() << "\n";
    out << "print.paper=" << p.getPaper() << "\n";
    // The name is a length-prefixed string: byte 0 holds the length and the characters start at
    // byte 1. The length is capped at 31 so that a bad length byte cannot lead the read past the
    // name.
    out << "print.paperName="
        << printable(reinterpret_cast<const char*>(p.paperInfo().paperName + 1),
                     std::min<size_t>(p.paperInfo().paperName[0], 31))
        << "\n";
    // Rectangles are written as top, left, bottom, right, not as x before y.
    out << "print.rPage=" << p.paperInfo().rPage.top << "," << p.paperInfo().rPage.left << ","
        << p.paperInfo().rPage.bottom << "," << p.paperInfo().rPage.right << "\n";
    out << "print.rPaper=" << p.paperInfo().rPaper.top << "," << p.paperInfo().rPaper.left << ","
        << p.paperInfo().rPaper.bottom << "," << p.paperInfo().rPaper.right << "\n";
    out << "print.table=" << p.tableHDPI() << "," << p.tableVDPI() << "\n";
    out << "print.pageSize=" << pair(p.getPageSize()) << "\n";
    out << "print.paperSize=" << pair(p.getPaperSize()) << "\n";
    out << "print.truePaperSize=" << pair(p.getTruePaperSize()) << "\n";
    // The same two variables serve three calls, so each pair has to be written out before the next
    // call replaces it.
    int a = 0, b = 0;
    p.getPaperSizeCalc(&a, &b);
    out << "print.paperSizeCalc=" << a << "," << b << "\n";
    p.getPageSizeCalc(&a, &b);
    out << "print.pageSizeCalc=" << a << "," << b << "\n";
    p.getPaperSizeForVORA(&a, &b);
    out << "print.paperSizeForVORA=" << a << "," << b << "\n";
    out << "print.monoFormat=" << p.getMonoFormat() << "\n";
    out << "print.colorFormat=" << p.getColorFormat() << "\n";
    out << "print.currentPrintMode=" << p.getCurrentPrintMode() << "\n";
    out << "print.curPageColor=" << p.isCurPageColor() << "\n";
    out << "print.document=" << printable(p.getDocument(), 256) << "\n";
    out << "print.displayPrinterName=" << printable(p.getDisplayPrinterNamePtr(), 256) << "\n";
    out << "print.longPrinterName=" << printable(p.getLongPrinterName(), 256) << "\n";
    out << "print.modelName=" << printable(p.getModelName(), 64) << "\n";
    out << "print.driverName=" << p.getDriverName() << "\n";
    out << "print.osName=" << p.getOSName() << "\n";
    out << "print.vpwRunning=" << p.getVPWRunning() << "\n";
    out << "print.endUnitCount=" << p.getEndUnitCount() << "\n";
    out << "print.printerMemorySize=" << p.getPrinterMemorySize() << "\n";
    out << "print.isDriverCollate=" << p.isDriverCollate() << "\n";
    out << "print.hasHDDUnit=" << p.getHasHDDUnit() << "\n";
    out << "print.hasDuplexUnit=" << p.getHasDuplexUnit() << "\n";
    out << "print.finisherMode=" << p.getFinisherMode() << "\n";
    out << "print.morePagesStatusSheet=" << p.getMorePagesStatusSheet() << "\n";
    out << "print.optionPrintMode=" << p.getOptionPrintMode() << "\n";
    out << "print.systemEncoding=" << p.getSystemEncoding() << "\n";
    out << "print.pageToPaperMappingType=" << p.getPageToPaperMappingType() << "\n";
    out << "print.hasRAMDisk=" << p.getHasRAMDisk() << "\n";
    out << "print.firstPage=" << p.getFirstPage() << "\n";
    out << "print.lastPage=" << p.getLastPage() << "\n";
    // Every range ends in a semicolon, including the last: ranges 3 to 5 and 1 to 1 print as
    // "3-5;1-1;".
    out << "print.pageRanges=";
    for (const auto& [first, last] : p.getPageRangesTbl()) {
        out << first << "-" << last << ";";
    }
    out << "\n";
    // Six flags without separators, told apart by position alone: 010000 means that only
    // isCreateKLXPAGEFile is set. Insert a new flag at the end to keep old positions readable.
    out << "print.debug=" << p.isCreateCMFile() << p.isCreateKLXPAGEFile() << p.isCreatePDFFile() << p.isCreateXMLFile()
        << p.isCreateVORADebugFile() << p.isPrintSharing() << "\n";
    // Shows dimensions only, for example 8x4, or "none" when there is no matrix. A change in the
    // cells does not show in the dump.
    const auto matrix = [](const std::optional<DitherMatrix>& m) {
        return m ? std::to_string(m->width) + "x" + std::to_string(m->height) : std::string("none");
    };
    out << "print.dither=" << matrix(p.getDither()) << "\n";
    out << "print.pgiDither=" << matrix(p.getPGIDither()) << "\n";
    // Filled through the four pointers and printed in the same order as the parameters.
    int16_t m[4] = {};
    p.getMargin(&m[0], &m[1], &m[2], &m[3]);
    out << "print.margin=" << m[0] << "," << m[1] << "," << m[2] << "," << m[3] << "\n";
    return out.str();
}

std::string dumpDependEnvParams(const DependEnvParams& env)
{
    std::ostringstream out;
    const ModelCapabilities& c = env.caps();
    out << "model.loaded=" << env.loaded() << "\n";
    out << "model.printerID=" << c.printerID << "\n";
    out << "model.printerName=" << printable(c.printerName, sizeof(c.printerName)) << "\n";
    out << "model.isColor=" << +c.isColor << "\n";
    out << "model.isHostbase=" << +c.isHostbase << "\n";
    out << "model.is1200DPI=" << +c.is1200DPI << "\n";
    // Four digits in the order S00, S02, S03, S04, so 0010 stands for S03 alone.
    out << "model.klxpageS=" << +c.klxpageS00 << +c.klxpageS02 << +c.klxpageS03 << +c.klxpageS04 << "\n";
    out << "model.superLowMono=" << +c.superLowMono << "\n";
    out << "model.resolutionDefault=" << c.resolutionDefault << "\n";
    out << "model.printModeDefault=" << c.printModeDefault << "\n";
    out << "model.defaultPaperSize=" << c.defaultPaperSize << "\n";
    out << "model.collateMemory=" << c.collateMemory << "\n";
    out << "model.printerMemoryDefault=" << c.printerMemoryDefault << "\n";
    out << "model.manualFeed=" << +c.manualFeed << "\n";
    out << "model.manualDuplexMode=" << c.manualDuplexMode << "\n";
    out << "model.shortEdgeFeed=" << +c.shortEdgeFeed << "\n";
    out << "model.collateSeparateMode=" << +c.collateSeparateMode << "\n";
    out << "model.forInformation=" << c.forInformation << "\n";
    out << "model.trustMarkSupportMode=" << c.trustMarkSupportMode << "\n";
    out << "model.voraVersion=" << c.voraVersionColor << "," << c.voraVersionMono << "\n";
    out << "model.paperTable=" << c.paperRecord.ihDPI << "," << c.paperRecord.ivDPI << ","
        << c.paperRecord.paperSizeCount << "\n";
    // The lists start at place 1, matching how the validation code searches them.
    out << "model.paperSizeList=" << list(c.paperSizeList, c.paperSizeCount, 1) << "\n";
    out << "model.paperSourceList=" << list(c.paperSourceList, c.paperSourceCount, 1) << "\n";
    out << "model.outputTrayList=" << list(c.outputTrayList, c.outputTrayCount, 1) << "\n";
    out << "model.notDuplexPaperSizeList=" << list(c.notDuplexPaperSizeList, c.notDuplexPaperSizeCount, 1) << "\n";
    out << "model.customPaper=" << c.customWidthMin << "," << c.customHeightMin << "," << c.customWidthMax << ","
        << c.customHeightMax << "\n";
    out << "model.filterPaperSizeCount=" << c.filterPaperSizeCount << "\n";
    // Entry counts of the three tables, not their contents.
    out << "model.tables=" << env.getGammaDataTable().size() << "," << env.getTHmAtTablePtr().size() << ","
        << env.getDcmCMTDTable().size() << "\n";
    return out.str();
}

}  // namespace filter::params
