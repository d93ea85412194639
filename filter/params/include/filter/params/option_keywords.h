#pragma once
// Every ticket key, Klxpage keyword and CUPS option the job parameters read,
// as data: the user settings' passes walk these tables, the print
// parameters read the named keys, and the PPD generator lists the keywords.

#include <cstddef>
#include <cstdint>
#include <span>

namespace filter::params {

// Prefix of the filter's own ticket keys.
inline constexpr const char* kSettingPrefix = "com.vorna.laser.setting.";

// How a value is read and stored.
enum class ValueRule : uint8_t {
    Number,       // atoi rules
    Flag,         // 1 when the number is non-zero
    Text,         // copied unchanged, cut to the field
    TextIfSet,    // copied when non-empty
    NibbleIfSet,  // option pass: nibble text decoded, copied when non-empty
    Decimal,      // atof into the stamp rectangle
};

// Where the value lands in the job record.
enum class Slot : uint8_t { U8, I8, I16, U16, U32, Chars, Double };

// When a row is read.
enum class Guard : uint8_t {
    Always,
    TintScreen,   // skipped while the model's tint mode is non-zero and the tint block is on
    ColourGroup,  // read only under the tint-block condition of the colour group
    DuplexGroup,  // read only when the two-sided key of the same pass is present
};

// Rows with a rule of their own.
enum class Special : uint8_t {
    None,
    PrinterNameAsUser,     // option pass, first: "KlxpagePrinterName" into passwordUserName
    UseRecommended,        // ticket pass stores 0 when absent
    DrawingMode,           // option pass: 2 or 5 give 2, 3 gives 3, else 1
    TrustMark,             // followed by the tint-block forcing
    ZeroWhenAbsent,        // each pass stores 0 when absent
    Duplex,                // opens the duplex group
    AvoidMemory,           // non-zero also sets drawingMode 1
    Luminosity,            // 0 while tint bit 0 is set and the tint block is on
    DotMulti,              // 1, 2, 3 kept, else 0
    TextBlack,             // ticket pass: 0 unless the model's value is 1
    Yellow,                // the pass then negates cyan, magenta, yellow
    StampName,             // by stampType
    OptionZeroWhenAbsent,  // option pass stores 0 (or empty) when absent
};

struct SettingKeyword {
    const char* field;          // the record field, as dumps name it
    const char* ticketKey;      // sub-key after kSettingPrefix, or null
    bool ticketIsText;          // read under the plain name, not "..n."
    const char* dialogKeyword;  // Klxpage keyword, or null
    ValueRule rule;
    Slot slot;
    uint16_t offset;   // in _VP4Param
    uint16_t size;     // bytes of a Chars slot
    uint16_t offset2;  // a second field that takes the same value, or 0
    Guard guard;
    Special special;
    const char* ppdChoices;  // choices a PPD offers, "a,b,..." ("" for free text); null: not in PPDs
};

// The rows in the order of the option pass.
std::span<const SettingKeyword> settingKeywords();

// Installable defaults of the queue's PPD read by the user settings.
struct InstallableKeyword {
    const char* keyword;
    const char* field;
    Slot slot;
    uint16_t offset;
    bool onlyOne;  // on only for 1
};
std::span<const InstallableKeyword> installableKeywords();

// Standard options and print-system tickets of the user settings.
namespace option {
inline constexpr const char* kOrientation = "orientation-requested";
inline constexpr const char* kPMCopies = "com.apple.print.PrintSettings.PMCopies";
inline constexpr const char* kNumberUp = "number-up";
inline constexpr const char* kNumberUpLayout = "number-up-layout";
inline constexpr const char* kPageBorder = "page-border";
inline constexpr const char* kPMCopyCollate = "com.apple.print.PrintSettings.PMCopyCollate";
inline constexpr const char* kCollate = "Collate";
inline constexpr const char* kOutputOrder = "OutputOrder";
inline constexpr const char* kPageSet = "page-set";
inline constexpr const char* kFitToPage = "fit-to-page";
inline constexpr const char* kPMDuplexing = "com.apple.print.PrintSettings.PMDuplexing";
inline constexpr const char* kSides = "sides";
inline constexpr const char* kPaperSorce = "KlxpagePaperSorce";
inline constexpr const char* kPaperType = "KlxpagePaperType";
inline constexpr const char* kColor = "KlxpageColor";
inline constexpr const char* kResolution = "KlxpageResolution";
inline constexpr const char* kDuplex = "KlxpageDuplex";
inline constexpr const char* kColorMatchingMode = "AP_ColorMatchingMode";
inline constexpr const char* kApplicationColorMatching = "AP_ApplicationColorMatching";
inline constexpr const char* kMirror = "mirror";
inline constexpr const char* kStampType = "KlxpageStampType";
inline constexpr const char* kStampText = "KlxpageStampTextString";
inline constexpr const char* kStampFile = "KlxpageStampMarkFile";
// A tiling text stamp's own keywords; the string keywords end in 1, 2 or 3.
inline constexpr const char* kStampStringCount = "KlxpageStampStringCount";
inline constexpr const char* kStampDrawStringNum = "KlxpageStampDrawStringNum";
inline constexpr const char* kStampDrawString = "KlxpageStampDrawString";
inline constexpr const char* kStampTextEncoding = "KlxpageStampMarkTextEncoding";
inline constexpr const char* kStampAlpha = "KlxpageStampMarkAlpha";
inline constexpr const char* kStampMovePointX = "KlxpageStampMovePointX";
inline constexpr const char* kStampMovePointY = "KlxpageStampMovePointY";
inline constexpr const char* kStampUserTextRectX = "KlxpageStampUserTextRectX";
inline constexpr const char* kStampUserTextRectY = "KlxpageStampUserTextRectY";
inline constexpr const char* kStampUserTextRectW = "KlxpageStampUserTextRectW";
inline constexpr const char* kStampUserTextRectH = "KlxpageStampUserTextRectH";

// Print parameters, in the order of reading.
inline constexpr const char* kJobName = "com.apple.print.JobInfo.PMJobName";
inline constexpr const char* kPageToPaper = "com.apple.print.PageToPaperMappingType";
inline constexpr const char* kMedia = "media";
inline constexpr const char* kPageSize = "PageSize";
inline constexpr const char* kPageRanges = "page-ranges";
inline constexpr const char* kPrinterSharing = "KlxpagePrinterSharing";
// The host a job came from, as the scheduler adds it to the job's options.
inline constexpr const char* kOriginatingHost = "job-originating-host-name";
}  // namespace option

// The text choices "KlxpageResolution" is read with at the end of the
// ticket pass, and their drawing modes.
struct ResolutionText {
    const char* text;
    int16_t drawingMode;
};
std::span<const ResolutionText> resolutionTexts();

// Sub-keys (after kSettingPrefix) and Klxpage keywords of the print
// parameters' names and installed options.
struct PrintKey {
    const char* ticketKey;      // or null
    const char* dialogKeyword;  // or null
    const char* installable;    // "Installable*" option, or null
};
namespace printkey {
inline constexpr PrintKey kLongPrinterName{"LongPrinterName", "KlxpageLongPrinterName", nullptr};
inline constexpr PrintKey kPrinterName{"PrinterName", "KlxpagePrinterName", nullptr};
inline constexpr PrintKey kModelName{"Modelname", nullptr, nullptr};
inline constexpr PrintKey kMachineName{"MachineName", "KlxpageMachineName", nullptr};
inline constexpr PrintKey kUserName{"UserName", "KlxpageUserName", nullptr};
inline constexpr PrintKey kVPWRunning{"VPWRunning", "KlxpageVPWRunning", nullptr};
inline constexpr PrintKey kMorePages{"isMorePagesStatusSheet", "KlxpageIsMorePagesStatusSheet", nullptr};
inline constexpr PrintKey kSystemEncoding{"SystemEncoding", "KlxpageSystemEncoding", nullptr};
inline constexpr PrintKey kMemorySize{"MemorySize", nullptr, "InstallableMemorySize"};
inline constexpr PrintKey kBothSideUnit{"BothSideUnit", nullptr, "InstallableDuplex"};
inline constexpr PrintKey kHDDUnit{"HDDUnit", nullptr, "InstallableHDDUnit"};
inline constexpr PrintKey kFinisherMode{"FinisherMode", nullptr, "InstallableFinisherMode"};
inline constexpr PrintKey kOptionPrintMode{"OptionPrintMode", nullptr, "InstallableColorMonoMode"};
inline constexpr PrintKey kRAMDisk{"RAMDisk", nullptr, "InstallableRAMDisk"};
inline constexpr PrintKey kOutputDataFile{"OutputDataFile", "KlxpageOutputDataFile", nullptr};
inline constexpr PrintKey kOutputCMDFile{"OutputCMDFile", "KlxpageOutputCMDFile", nullptr};
inline constexpr PrintKey kOutputXMLFile{"OutputXMLFile", "KlxpageOutputXMLFile", nullptr};
inline constexpr PrintKey kOutputPDFFile{"OutputPDFFile", "KlxpageOutputPDFFile", nullptr};
}  // namespace printkey

// The Klxpage keywords of the print parameters a PPD may offer, with
// their choices (free text when empty).
struct PrintKeyword {
    const char* keyword;
    const char* ppdChoices;
};
std::span<const PrintKeyword> printKeywords();

}  // namespace filter::params
