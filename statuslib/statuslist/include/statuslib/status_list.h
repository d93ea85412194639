#pragma once
// The status list of a model's printer data bundle (models whose VPW
// version is 5): the reader that loads a language's three list parts and
// chooses the row of a status, and the texts and codes built from that row.
// The status string library and the status monitor both read lists through
// this one reader.
//
// A list is three spreadsheet parts in one language folder: "sheet1.xml"
// (one row per status), "sheet2.xml" (one text per status and bit) and
// "sharedStrings.xml". They are walked by position, never by element name:
// shared string n is the whole text of the n-th child of the strings root;
// a sheet's rows are the children of the sixth child of its root, a row's
// cells its children, and a cell's text is the shared string whose number
// is the text of the cell's first child's first child. Absent rows, cells
// and strings read "".
//
// Lists inside a cell (bits, trouble numbers, arrows) hold one item a line:
// a line ends at LF, and one CR just before the LF is dropped, so a list
// stored with CR LF and with LF reads the same. Cells are returned as
// stored; the composed texts read their lines by the same rule.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/zrk_status.h"
#include "platform/cf/value.h"
#include "platform/cf/xml_tree.h"

namespace statlet {

// The printer data bundles, "Printer<ID>Data.bundle".
inline constexpr std::string_view kPrinterDataFolder =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/VPWPrinterData/";

// Models whose VPW version (mVPWVersion) is this keep their statuses in
// the status list of their printer data bundle.
inline constexpr int8_t kStatusListVersion = 5;

// A list part larger than this is not read.
inline constexpr size_t kMaxStatusListPartSize = size_t{8} << 20;

// st_parse: the list could not be found or read.
inline constexpr int32_t kStatusListUnreadable = -1;

// Sheet1 values by index, and the Sheet2 values.
inline constexpr int16_t kStatusValue = 0;
inline constexpr int16_t kRangeValue = 1;
inline constexpr int16_t kOutlineValue = 2;
inline constexpr int16_t kMainValue = 3;
inline constexpr int16_t kBitValue = 4;
inline constexpr int16_t kTroubleIDValue = 5;
inline constexpr int16_t kImageValue = 6;
inline constexpr int16_t kIconValue = 7;
inline constexpr int16_t kArrowValue = 8;
inline constexpr int16_t kVoiceValue = 9;
inline constexpr int16_t kMonitoringValue = 10;
inline constexpr int16_t kSheet2StatusValue = 0;
inline constexpr int16_t kSheet2BitValue = 4;
inline constexpr int16_t kSheet2StringValue = 11;
inline constexpr int16_t kSheet2ColorMarkValue = 12;

// The status cell of the row of unknown statuses.
inline constexpr std::string_view kOtherStatusCell = "Other_Status";

// st_GetCurrentReferBitID: the current row tests the warning bits, or the
// error bits.
inline constexpr int16_t kReferWarningBits = 1;
inline constexpr int16_t kReferErrorBits = 2;

// Writes the language folder ("Japanese.lproj/", "English.lproj/", ...) of
// the user's preferred language at index into out, terminated, by the
// identifier's leading characters; "English.lproj/" when there is no such
// language or its folder is not in the table. out holds 256 bytes; NULL
// does nothing.
void getOSLanguages(char* out, int16_t index);

// The reader of one status list. One reader serves one lookup: set the
// status code and bits, parse, then read.
class ST_cca_openXMLParser {
public:
    void st_SetStatusCode(int16_t status) { iCurrentStatus = status; }
    void st_SetBit(uint64_t warningBits, uint64_t errorBits);
    void st_setStatusRemainingTime(int16_t minutes) { iSatusRemainingTime = minutes; }
    int16_t st_getStatusRemainingTime() const { return iSatusRemainingTime; }

    // The model's printer data bundle path below the root when it is a
    // folder; nullopt otherwise.
    static std::optional<std::string> st_GetDependFileName(int16_t printerID);
    // The language folder of the list, ending in "/": the first preferred
    // language whose folder, or else "English.lproj/", is there; nullopt
    // without preferred languages or without the data bundle.
    static std::optional<std::string> st_GetLocalizationPath(int16_t printerID);

    // Loads the list of the printer's language folder and chooses the
    // current rows. 0, or kStatusListUnreadable when a part is missing,
    // larger than kMaxStatusListPartSize or not well-formed, or a sheet's
    // root has no sixth child.
    int32_t st_parse(int16_t printerID);
    // The same from a folder ending in "/", and from the parts' bytes.
    int32_t parseFolder(const std::string& folder);
    int32_t parseParts(std::string sheet1, std::string sheet2, std::string sharedStrings);

    // Sheet1 value of the current row by index (0 "Status", 1 "Range",
    // 2 "Outline", 3 "Main", 4 "bit", 5 "TroubleID", 6 "Image", 7 "Icon",
    // 8 "Arrow", 9 "Voice", 10 "Monitoring"); "" for any other index.
    std::string st_GetCurrentValue(int16_t index) const;
    // Sheet2 value (0 "Status No", 4 "bit", 11 "String", 12 the colour
    // mark) of the row for the current status and that bit text; "" for
    // another index, or when no row has that status and bit.
    std::string st_GetBitValue(int16_t index, std::string_view bit);
    // 1: the current row's bits are warning bits; 2: error bits.
    int16_t st_GetCurrentReferBitID() const { return iCurrentReferBitID; }
    // Shared string n; nullopt before the list is loaded, "" when there is
    // no such string.
    std::optional<std::string> st_GetStr(int32_t n) const;

    // A Sheet1 value (index as st_GetCurrentValue) and a Sheet2 value (0,
    // 4, 11 or 12) of a row; "" for another index or a row not there.
    std::string st_GetValueSheet1(int16_t index, int32_t row) const;
    std::string st_GetValueSheet2(int16_t index, int32_t row) const;
    // Makes the first Sheet2 row of the current status and that bit text
    // current; false, leaving the current row, when there is none.
    bool st_GetCurrentRowSheet2(std::string_view bit);

    // The cell text at a cell position of a row, as stored.
    std::string cellTextSheet1(int32_t row, int32_t position) const;
    std::string cellTextSheet2(int32_t row, int32_t position) const;

    int32_t currentRowSheet1() const { return iRowIndexOfCurrentStatus_s1; }
    int32_t rowCountSheet1() const { return iRowCount_s1; }
    int32_t rowCountSheet2() const { return iRowCount_s2; }

    // Bit b of a list line is set when bit (b mod 64) of bits is; a line
    // that is not a number, or one beyond 64 bits, lists no bit.
    static bool isListedBitSet(std::string_view line, uint64_t bits);

private:
    int32_t adoptParts(std::optional<platform::cf::XmlTree> sheet1, std::optional<platform::cf::XmlTree> sheet2,
                       std::optional<platform::cf::XmlTree> sharedStrings);
    void st_parseSheet1();
    void st_parseSheet2();
    void st_GetCurrentRowSheet1();
    void st_specifyCurrentReferBit();
    bool st_checkIsUnknownBit() const;
    void st_GetRowIndexOfSameStatusRowSheet1();
    int32_t st_IdentifySameStatusRowSheet1();

    int32_t sharedStringNumber(platform::cf::XmlNode cell) const;
    // A sheet's cells as shared-string numbers (-1: no string), by row, so
    // that a cell is read by position at once.
    struct SheetCells {
        std::vector<int32_t> strings;
        std::vector<size_t> rowStarts;  // one more than the rows
        int32_t rowCount() const { return static_cast<int32_t>(rowStarts.size()) - 1; }
        int32_t cellCount(int32_t row) const;
    };
    std::string_view cellView(const SheetCells& sheet, int32_t row, int32_t position) const;
    std::string_view valueSheet1(int16_t index, int32_t row) const;
    std::string_view valueSheet2(int16_t index, int32_t row) const;
    int32_t statusCodeOfRow(int32_t row) const;
    int32_t bitLineCountOfRow(int32_t row) const;

    int16_t iCurrentStatus = 0;
    uint64_t iCurrentBit = 0;
    uint64_t iErrorStatusBit = 0;
    uint64_t iWarningStatusBit = 0;
    int16_t iCurrentReferBitID = 0;

    std::optional<platform::cf::XmlTree> iXMLTree;  // shared strings
    std::optional<platform::cf::XmlTree> XMLTree_s1;
    std::optional<platform::cf::XmlTree> XMLTree_s2;
    platform::cf::XmlNode iRowTree_s1;
    platform::cf::XmlNode iRowTree_s2;
    // The shared strings' texts (in the tree, or joined into iJoinedStrings)
    // and the sheets' cells.
    std::vector<std::string_view> iStrings;
    std::deque<std::string> iJoinedStrings;
    SheetCells iCells_s1;
    SheetCells iCells_s2;

    int32_t iRowCount_s1 = 0;
    int32_t iColumnCount_s1 = 0;
    int32_t iRowIndexOfListStart_s1 = 0;
    int32_t iRowIndexOfCurrentStatus_s1 = 0;
    int32_t iRowIndexOfUnknownStatus = 0;
    int32_t iMaxBitsCountOfSameStatusRow_s1 = 0;
    int32_t iRowIndexOfMaxBitsCount_s1 = 0;
    int32_t iColumnIndexOfStatusCode_s1 = 0;
    int32_t iColumnIndexOfRange_s1 = 0;
    int32_t iColumnIndexOfOutline_s1 = 0;
    int32_t iColumnIndexOfMain_s1 = 0;
    int32_t iColumnIndexOfBit_s1 = 0;
    int32_t iColumnIndexOfTroubleID_s1 = 0;
    int32_t iColumnIndexOfImage_s1 = 0;
    int32_t iColumnIndexOfIcon_s1 = 0;
    int32_t iColumnIndexOfArrow_s1 = 0;
    int32_t iColumnIndexOfVoice_s1 = 0;
    int32_t iColumnIndexOfMonitoring_s1 = 0;

    int32_t iRowCount_s2 = 0;
    int32_t iColumnCount_s2 = 0;
    int32_t iRowIndexOfListStart_s2 = 0;
    int32_t iRowIndexOfCurrentStatus_s2 = 0;
    int32_t iColumnIndexOfStatusCode_s2 = 0;
    int32_t iColumnIndexOfBit_s2 = 0;
    int32_t iColumnIndexOfColorMark_s2 = 0;
    int32_t iColumnIndexOfString_s2 = 0;

    int16_t iSatusRemainingTime = 0;
};

// The status-list questions about a printer status record (class methods
// only). The queries take a parsed reader, the status code and both bit
// sets; "the chosen bits" are the warning bits when the reader's refer-bit
// ID is 1 and the error bits otherwise.
class ST_cca_openXMLCtrl {
public:
    // The record's warning and error bits.
    static void st_getZRKBits(const _ZRKStatus* record, uint64_t* warningBits, uint64_t* errorBits);

    // want 0: the nine values as a dictionary ("status code", "outline
    // string", "main string", "bit list", "image code", "icon code", "arrow
    // code", "voice code", "monitoring code"; the lists as arrays of
    // strings); want 1: the outline text as a string. nullopt for another
    // want, a NULL record, or a list that cannot be read.
    static std::optional<platform::cf::Value> st_GetCurrentStsParams(const _ZRKStatus* record, int16_t want);

    static std::string st_getStatusCode(ST_cca_openXMLParser& reader, int16_t status, uint64_t warningBits,
                                        uint64_t errorBits);
    static std::string st_getImageCode(ST_cca_openXMLParser& reader, int16_t status, uint64_t warningBits,
                                       uint64_t errorBits);
    static std::string st_getIconCode(ST_cca_openXMLParser& reader, int16_t status, uint64_t warningBits,
                                      uint64_t errorBits);
    static std::string st_getVoiceCode(ST_cca_openXMLParser& reader, int16_t status, uint64_t warningBits,
                                       uint64_t errorBits);
    static std::string st_getMonitoringCode(ST_cca_openXMLParser& reader, int16_t status, uint64_t warningBits,
                                            uint64_t errorBits);
    // The bit cell's lines; an empty cell gives one empty line.
    static std::vector<std::string> st_getBitList(ST_cca_openXMLParser& reader, int16_t status, uint64_t warningBits,
                                                  uint64_t errorBits);
    // The arrow lines of the set bits in bit order, each once.
    static std::vector<std::string> st_getArrowCode(ST_cca_openXMLParser& reader, int16_t status, uint64_t warningBits,
                                                    uint64_t errorBits);
    // The outline cell with its placeholder filled.
    static std::string st_getOutlineString(ST_cca_openXMLParser& reader, int16_t status, uint64_t warningBits,
                                           uint64_t errorBits);
    // The main cell composed with the bit texts of the set bits.
    static std::string st_getMainString(ST_cca_openXMLParser& reader, int16_t status, uint64_t warningBits,
                                        uint64_t errorBits);
};

}  // namespace statlet
