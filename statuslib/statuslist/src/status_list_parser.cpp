// ST_cca_openXMLParser: loads a status list and chooses the rows that
// describe a status and its bits.

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

#include "list_text.h"
#include "platform/bundle/bundle.h"
#include "platform/core/root.h"
#include "platform/locale/preferred_languages.h"
#include "statuslib/status_list.h"

namespace statlet {

namespace {

using platform::cf::XmlNode;
using platform::cf::XmlTree;

constexpr std::string_view kResources = "/Contents/Resources/";
constexpr std::string_view kEnglishFolder = "English.lproj/";
// The order matters: parseFolder() reads the parts by this index and hands them to adoptParts() as
// first sheet, second sheet and shared strings.
constexpr const char* kPartNames[] = {"sheet1.xml", "sheet2.xml", "sharedStrings.xml"};

// A cell that names no shared string.
constexpr int32_t kNoSharedString = -1;

// The sheet's row container is its root's sixth child.
constexpr size_t kRowContainerIndex = 5;

constexpr std::string_view kCommunicationError = "Communication_Error";
// The two word cells get numbers so that they can be compared like codes: a status of -1 selects
// the Communication_Error row, and 0 is the code of the Other_Status row.
constexpr int16_t kCommunicationErrorCode = -1;
constexpr int16_t kOtherStatusCode = 0;

// Sheet1 header words by value index.
constexpr std::array<std::string_view, 11> kSheet1Headers = {
    "Status", "Range", "Outline", "Main", "bit", "TroubleID", "Image", "Icon", "Arrow", "Voice", "Monitoring",
};

constexpr std::string_view kStatusNoHeader = "Status No";
constexpr std::string_view kBitHeader = "bit";
constexpr std::string_view kStringHeader = "String";

bool isThere(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// There is at least one part, even for an empty text, so callers may read the first without a
// check. The parts are views into the text.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + 1);
    }
}

// A Sheet2 status cell: one code, "first-last" or "a,b,...".
bool sheet2StatusMatches(std::string_view cell, int32_t status)
{
    // Both ends are included: "4023-4029" matches 4023, 4025 and 4029.
    const std::vector<std::string_view> range = split(cell, '-');
    if (range.size() >= 2 && textIntValue(range[0]) <= status && status <= textIntValue(range[1])) {
        return true;
    }
    const std::vector<std::string_view> list = split(cell, ',');
    // A cell without a comma gives one part and is left to the plain comparison at the end.
    if (list.size() > 1 &&
        std::any_of(list.begin(), list.end(), [&](std::string_view code) { return textIntValue(code) == status; })) {
        return true;
    }
    return textIntValue(cell) == status;
}

// The rows of a sheet are the children of its root's sixth child.
XmlNode rowContainer(const XmlTree& sheet)
{
    return sheet.root().child(kRowContainerIndex);
}

}  // namespace

// Call this before parsing. The parse picks one of the two sets by the matched row's monitoring
// value and uses it to choose between rows, so bits set later do not change the current row.
void ST_cca_openXMLParser::st_SetBit(uint64_t warningBits, uint64_t errorBits)
{
    iWarningStatusBit = warningBits;
    iErrorStatusBit = errorBits;
}

std::optional<std::string> ST_cca_openXMLParser::st_GetDependFileName(int16_t printerID)
{
    std::string path =
        platform::core::path(std::string(kPrinterDataFolder) + "Printer" + std::to_string(printerID) + "Data.bundle");
    if (!platform::bundle::Bundle::open(path)) {
        return std::nullopt;
    }
    return path;
}

// English stands in for each missing folder, not just after all languages were tried. With French
// and German preferred and just the German and English folders there, French is replaced by
// English and the search ends with English.
std::optional<std::string> ST_cca_openXMLParser::st_GetLocalizationPath(int16_t printerID)
{
    const size_t count = platform::locale::preferredLanguages().size();
    if (count == 0) {
        return std::nullopt;
    }
    const std::optional<std::string> bundle = st_GetDependFileName(printerID);
    if (!bundle) {
        return std::nullopt;
    }
    const std::string resources = *bundle + std::string(kResources);
    std::string path;
    // getOSLanguages() takes a 16-bit index, so the loop stops at 32767 to keep the cast exact.
    const size_t indexes = std::min<size_t>(count, std::numeric_limits<int16_t>::max());
    for (size_t index = 0; index < indexes; ++index) {
        char folder[256];
        getOSLanguages(folder, static_cast<int16_t>(index));
        path = resources + folder;
        if (!isThere(path)) {
            path = resources + std::string(kEnglishFolder);
        }
        if (platform::bundle::Bundle::open(path)) {
            return path;
        }
    }
    // None of the tried folders opened. The last path is still returned, and parseFolder() reports
    // the failure when a part cannot be read.
    return path;
}

// The status code and bits must be set first, because the current row is chosen during the parse
// and not when values are read.
int32_t ST_cca_openXMLParser::st_parse(int16_t printerID)
{
    const std::optional<std::string> folder = st_GetLocalizationPath(printerID);
    return folder ? parseFolder(*folder) : kStatusListUnreadable;
}

int32_t ST_cca_openXMLParser::parseFolder(const std::string& folder)
{
    std::array<std::optional<XmlTree>, 3> trees;
    // All three trees are gathered locally before adoptParts() touches the members, so an
    // unreadable part leaves the reader as it was.
    for (size_t k = 0; k < trees.size(); ++k) {
        trees[k] = platform::cf::readXmlTreeFile(folder + kPartNames[k], kMaxStatusListPartSize);
        if (!trees[k]) {
            return kStatusListUnreadable;
        }
    }
    return adoptParts(std::move(trees[0]), std::move(trees[1]), std::move(trees[2]));
}

int32_t ST_cca_openXMLParser::parseParts(std::string sheet1, std::string sheet2, std::string sharedStrings)
{
    std::array<std::string*, 3> parts = {&sheet1, &sheet2, &sharedStrings};
    std::array<std::optional<XmlTree>, 3> trees;
    for (size_t k = 0; k < trees.size(); ++k) {
        // The size is checked before the bytes are moved into the parser, so an oversized part
        // costs no parsing.
        if (parts[k]->size() > kMaxStatusListPartSize) {
            return kStatusListUnreadable;
        }
        trees[k] = platform::cf::parseXmlTree(std::move(*parts[k]));
        if (!trees[k]) {
            return kStatusListUnreadable;
        }
    }
    return adoptParts(std::move(trees[0]), std::move(trees[1]), std::move(trees[2]));
}

// Turns the trees into flat tables, then chooses the row. The trees move into the members first,
// because the string views made below may point into them. The shared strings come before the
// sheets, because sharedStringNumber() checks each number against iStrings. The tables are
// appended to, which is why a reader takes one list.
int32_t ST_cca_openXMLParser::adoptParts(std::optional<XmlTree> sheet1, std::optional<XmlTree> sheet2,
                                         std::optional<XmlTree> sharedStrings)
{
    XMLTree_s1 = std::move(sheet1);
    XMLTree_s2 = std::move(sheet2);
    iXMLTree = std::move(sharedStrings);
    for (XmlNode item = iXMLTree->root().firstChild(); item; item = item.nextSibling()) {
        std::string joined;
        const std::string_view text = item.textView(joined);
        if (!joined.empty()) {
            iJoinedStrings.push_back(std::move(joined));
            // The view is taken from the stored string, not from the local one, as moving a short
            // string can move its characters. A deque keeps its elements in place when it grows at
            // the end, so earlier views stay valid.
            iStrings.push_back(iJoinedStrings.back());
        } else {
            // An empty item still takes a slot, since a string's number is its position among the
            // root's children.
            iStrings.push_back(text.empty() ? std::string_view() : text);
        }
    }
    iRowTree_s1 = rowContainer(*XMLTree_s1);
    iRowTree_s2 = rowContainer(*XMLTree_s2);
    // The shared strings are already in place here, so st_GetStr() answers even after this
    // failure.
    if (!iRowTree_s1 || !iRowTree_s2) {
        return kStatusListUnreadable;
    }
    for (auto [container, sheet] : {std::pair{iRowTree_s1, &iCells_s1}, std::pair{iRowTree_s2, &iCells_s2}}) {
        for (XmlNode row = container.firstChild(); row; row = row.nextSibling()) {
            // The cells of all rows lie in one vector and rowStarts marks where each row begins.
            // Rows of 3 and 2 cells give starts 0, 3, 5, so the second cell of the second row is
            // strings[4].
            sheet->rowStarts.push_back(sheet->strings.size());
            for (XmlNode cell = row.firstChild(); cell; cell = cell.nextSibling()) {
                sheet->strings.push_back(sharedStringNumber(cell));
            }
        }
        // The closing entry gives the last row its end and lets rowCount() be the size less one; a
        // sheet without rows holds a single 0.
        sheet->rowStarts.push_back(sheet->strings.size());
    }
    // A part is at most kMaxStatusListPartSize bytes, so counts fit 32 bits.
    iRowCount_s1 = iCells_s1.rowCount();
    iRowCount_s2 = iCells_s2.rowCount();
    // The first sheet's pass also chooses the current row. The second sheet's pass just finds its
    // columns, and its row is looked up later for each bit text.
    st_parseSheet1();
    st_parseSheet2();
    return 0;
}

std::optional<std::string> ST_cca_openXMLParser::st_GetStr(int32_t n) const
{
    if (!iXMLTree) {
        return std::nullopt;
    }
    if (n < 0 || static_cast<size_t>(n) >= iStrings.size()) {
        return std::string();
    }
    return std::string(iStrings[static_cast<size_t>(n)]);
}

// The value of the cell's first child's first child, as a shared-string
// number. A cell without that value, or whose value is no number, reads "".
// The value of the cell's first child's first child, as a shared-string
// number; -1 for a cell without that value, or whose value is no number or
// no string's.
int32_t ST_cca_openXMLParser::sharedStringNumber(XmlNode cell) const
{
    const XmlNode value = cell.firstChild().firstChild();
    if (!value) {
        return kNoSharedString;
    }
    std::string joined;
    const std::optional<int64_t> n = textInt64(value.textView(joined));
    // Numbers outside the string table become kNoSharedString here, which lets cellView() index
    // iStrings without another check.
    if (!n || *n < 0 || static_cast<uint64_t>(*n) >= iStrings.size()) {
        return kNoSharedString;
    }
    return static_cast<int32_t>(*n);
}

int32_t ST_cca_openXMLParser::SheetCells::cellCount(int32_t row) const
{
    // Before a list is loaded rowStarts is empty and rowCount() is -1, so this test turns every
    // row away and no start is read.
    if (row < 0 || row >= rowCount()) {
        return 0;
    }
    return static_cast<int32_t>(rowStarts[static_cast<size_t>(row) + 1] - rowStarts[static_cast<size_t>(row)]);
}

std::string_view ST_cca_openXMLParser::cellView(const SheetCells& sheet, int32_t row, int32_t position) const
{
    // The row needs no check of its own: cellCount() is 0 for a row outside the sheet, so no
    // position passes.
    if (position < 0 || position >= sheet.cellCount(row)) {
        return {};
    }
    const int32_t n = sheet.strings[sheet.rowStarts[static_cast<size_t>(row)] + static_cast<size_t>(position)];
    return n == kNoSharedString ? std::string_view() : iStrings[static_cast<size_t>(n)];
}

std::string ST_cca_openXMLParser::cellTextSheet1(int32_t row, int32_t position) const
{
    return std::string(cellView(iCells_s1, row, position));
}

std::string ST_cca_openXMLParser::cellTextSheet2(int32_t row, int32_t position) const
{
    return std::string(cellView(iCells_s2, row, position));
}

std::string ST_cca_openXMLParser::st_GetValueSheet1(int16_t index, int32_t row) const
{
    return std::string(valueSheet1(index, row));
}

std::string ST_cca_openXMLParser::st_GetValueSheet2(int16_t index, int32_t row) const
{
    return std::string(valueSheet2(index, row));
}

// The columns stand in the order of the value indexes. kSheet1Headers and the pointer table in
// st_parseSheet1() use the same order, so a new value has to be added at the same place in all
// three.
std::string_view ST_cca_openXMLParser::valueSheet1(int16_t index, int32_t row) const
{
    const int32_t columns[] = {
        iColumnIndexOfStatusCode_s1, iColumnIndexOfRange_s1,     iColumnIndexOfOutline_s1,    iColumnIndexOfMain_s1,
        iColumnIndexOfBit_s1,        iColumnIndexOfTroubleID_s1, iColumnIndexOfImage_s1,      iColumnIndexOfIcon_s1,
        iColumnIndexOfArrow_s1,      iColumnIndexOfVoice_s1,     iColumnIndexOfMonitoring_s1,
    };
    if (index < 0 || static_cast<size_t>(index) >= std::size(columns)) {
        return {};
    }
    return cellView(iCells_s1, row, columns[index]);
}

std::string_view ST_cca_openXMLParser::valueSheet2(int16_t index, int32_t row) const
{
    switch (index) {
    case kSheet2StatusValue:
        return cellView(iCells_s2, row, iColumnIndexOfStatusCode_s2);
    case kSheet2BitValue:
        return cellView(iCells_s2, row, iColumnIndexOfBit_s2);
    case kSheet2StringValue:
        return cellView(iCells_s2, row, iColumnIndexOfString_s2);
    case kSheet2ColorMarkValue:
        return cellView(iCells_s2, row, iColumnIndexOfColorMark_s2);
    default:
        return {};
    }
}

std::string ST_cca_openXMLParser::st_GetCurrentValue(int16_t index) const
{
    return st_GetValueSheet1(index, iRowIndexOfCurrentStatus_s1);
}

// The lookup moves the current second-sheet row as a side effect, which is why this method is not
// const while st_GetCurrentValue() is.
std::string ST_cca_openXMLParser::st_GetBitValue(int16_t index, std::string_view bit)
{
    // A bit without its own row reads nothing rather than another row's text.
    if (!st_GetCurrentRowSheet2(bit)) {
        return {};
    }
    return std::string(valueSheet2(index, iRowIndexOfCurrentStatus_s2));
}

bool ST_cca_openXMLParser::isListedBitSet(std::string_view line, uint64_t bits)
{
    const std::optional<int64_t> number = textInt64(line);
    if (!number) {
        return false;
    }
    // The double remainder brings negative numbers into 0 to 63 as well: 70 gives bit 6, 64 gives
    // bit 0 and -1 gives bit 63.
    const int64_t bit = (*number % 64 + 64) % 64;
    return (bits >> bit & 1) != 0;
}

// The two words are tested before the number is read, because textIntValue() gives 0 for a text
// without digits. A cell of 65535 becomes -1 through the 16-bit cast.
int32_t ST_cca_openXMLParser::statusCodeOfRow(int32_t row) const
{
    const std::string_view status = valueSheet1(kStatusValue, row);
    if (status == kCommunicationError) {
        return kCommunicationErrorCode;
    }
    if (status == kOtherStatusCell) {
        return kOtherStatusCode;
    }
    // Codes are 16-bit, as in the status record.
    return static_cast<int16_t>(textIntValue(status));
}

int32_t ST_cca_openXMLParser::bitLineCountOfRow(int32_t row) const
{
    const std::string_view bits = valueSheet1(kBitValue, row);
    // listLines() gives one empty line for an empty cell, so the empty case is answered first;
    // such a row counts as listing no bits.
    return bits.empty() ? 0 : static_cast<int32_t>(listLines(bits).size());
}

// Finds the columns by their header words, then chooses the current row. A word counts wherever it
// stands in the sheet, and the row after the last "Status" cell becomes the start of the list.
void ST_cca_openXMLParser::st_parseSheet1()
{
    int32_t* const columns[] = {
        &iColumnIndexOfStatusCode_s1, &iColumnIndexOfRange_s1,     &iColumnIndexOfOutline_s1,    &iColumnIndexOfMain_s1,
        &iColumnIndexOfBit_s1,        &iColumnIndexOfTroubleID_s1, &iColumnIndexOfImage_s1,      &iColumnIndexOfIcon_s1,
        &iColumnIndexOfArrow_s1,      &iColumnIndexOfVoice_s1,     &iColumnIndexOfMonitoring_s1,
    };
    // Every cell is visited: a later header row overrides an earlier one.
    for (int32_t row = 0; row < iRowCount_s1; ++row) {
        const int32_t cells = iCells_s1.cellCount(row);
        for (int32_t position = 0; position < cells; ++position) {
            const std::string_view text = cellView(iCells_s1, row, position);
            const auto* header = std::find(kSheet1Headers.begin(), kSheet1Headers.end(), text);
            if (header == kSheet1Headers.end()) {
                continue;
            }
            *columns[header - kSheet1Headers.begin()] = position;
            if (header == kSheet1Headers.begin()) {
                iRowIndexOfListStart_s1 = row + 1;
            }
        }
        iColumnCount_s1 = cells;
    }
    st_GetCurrentRowSheet1();
}

// Choosing a row needs a bit text, so this pass stops at the columns and the list start;
// st_GetCurrentRowSheet2() does the search.
void ST_cca_openXMLParser::st_parseSheet2()
{
    for (int32_t row = 0; row < iRowCount_s2; ++row) {
        const int32_t cells = iCells_s2.cellCount(row);
        for (int32_t position = 0; position < cells; ++position) {
            const std::string_view text = cellView(iCells_s2, row, position);
            if (text == kStatusNoHeader) {
                iColumnIndexOfStatusCode_s2 = position;
                iRowIndexOfListStart_s2 = row + 1;
            } else if (text == kBitHeader) {
                iColumnIndexOfBit_s2 = position;
            } else if (text == kStringHeader) {
                iColumnIndexOfString_s2 = position;
                // The colour mark is found by position, as the cell directly to the right of the
                // "String" header, and not by a header word.
                iColumnIndexOfColorMark_s2 = position + 1;
            }
        }
        iColumnCount_s2 = cells;
    }
}

// Chooses the row in stages: the last row matching the status, then the set of bits to test, then
// the best of several matches, and finally the Other_Status row if the chosen row lists bits and
// none is set. Each stage reads what the one before stored, so the order must stay.
void ST_cca_openXMLParser::st_GetCurrentRowSheet1()
{
    int32_t matches = 0;
    for (int32_t row = iRowIndexOfListStart_s1; row < iRowCount_s1; ++row) {
        const int32_t code = statusCodeOfRow(row);
        if (valueSheet1(kStatusValue, row) == kOtherStatusCell) {
            // The row is remembered even when it does not match, since both fallbacks below need
            // it. A later such row replaces an earlier one.
            iRowIndexOfUnknownStatus = row;
        }
        const std::string_view range = valueSheet1(kRangeValue, row);
        // With a range value the status cell is the first code and the range cell the last, both
        // included: status 4000 with range 4010 matches 4005. Without one the code must be equal.
        const bool match =
            range.empty() ? code == iCurrentStatus : code <= iCurrentStatus && iCurrentStatus <= textIntValue(range);
        if (match) {
            iRowIndexOfCurrentStatus_s1 = row;
            ++matches;
        }
    }
    // This must come before the narrowing and the unknown-bit check, which both test iCurrentBit.
    // It reads the last match, and the choice is not made again if another row becomes current.
    st_specifyCurrentReferBit();
    if (matches == 0) {
        iRowIndexOfCurrentStatus_s1 = iRowIndexOfUnknownStatus;
        return;
    }
    if (matches > 1) {
        st_GetRowIndexOfSameStatusRowSheet1();
        st_IdentifySameStatusRowSheet1();
    }
    // This runs on the row that the narrowing settled on, not on the first candidate.
    if (st_checkIsUnknownBit()) {
        iRowIndexOfCurrentStatus_s1 = iRowIndexOfUnknownStatus;
    }
}

// iCurrentBit and iCurrentReferBitID are set together, so the ID handed to callers names the set
// that was used to choose the row.
void ST_cca_openXMLParser::st_specifyCurrentReferBit()
{
    const std::string_view monitoring = valueSheet1(kMonitoringValue, iRowIndexOfCurrentStatus_s1);
    if (monitoring == "Other Errors" || monitoring == "Not Ready") {
        iCurrentBit = iErrorStatusBit;
        iCurrentReferBitID = kReferErrorBits;
    } else {
        iCurrentBit = iWarningStatusBit;
        iCurrentReferBitID = kReferWarningBits;
    }
}

bool ST_cca_openXMLParser::st_checkIsUnknownBit() const
{
    const std::string_view bits = valueSheet1(kBitValue, iRowIndexOfCurrentStatus_s1);
    // A row without a bit list applies whatever bits are set, so it is not replaced by the
    // Other_Status row.
    if (bits.empty()) {
        return false;
    }
    const std::vector<std::string_view> lines = listLines(bits);
    return std::none_of(lines.begin(), lines.end(),
                        [&](std::string_view line) { return isListedBitSet(line, iCurrentBit); });
}

// The rows of the current status above the last match, up to the list
// start: the widest bit list among them (the nearest on a tie).
void ST_cca_openXMLParser::st_GetRowIndexOfSameStatusRowSheet1()
{
    const int32_t last = iRowIndexOfCurrentStatus_s1;
    iMaxBitsCountOfSameStatusRow_s1 = 0;
    iRowIndexOfMaxBitsCount_s1 = last;
    // The walk goes upward and ends at the first row with another code, so rows of one status must
    // be adjacent to be compared. A row matched through a range that starts at another code ends
    // it at once. If rows 10, 11 and 12 list 3, 1 and 1 bits, row 10 becomes the widest.
    for (int32_t row = last; row >= iRowIndexOfListStart_s1 && statusCodeOfRow(row) == iCurrentStatus; --row) {
        const int32_t count = bitLineCountOfRow(row);
        if (count > iMaxBitsCountOfSameStatusRow_s1) {
            iMaxBitsCountOfSameStatusRow_s1 = count;
            iRowIndexOfMaxBitsCount_s1 = row;
        }
    }
}

// Among the same rows, those narrower than the widest that list a set bit:
// one such row is current; several make the widest current; none leave
// the last match. Returns how many there were.
int32_t ST_cca_openXMLParser::st_IdentifySameStatusRowSheet1()
{
    // The starting row is saved because the loop overwrites the current row at each hit, and the
    // case without hits returns to it.
    const int32_t last = iRowIndexOfCurrentStatus_s1;
    int32_t hits = 0;
    for (int32_t row = last; row >= iRowIndexOfListStart_s1 && statusCodeOfRow(row) == iCurrentStatus; --row) {
        // Every row as wide as the widest is passed over, so rows of equal width give no hits and
        // the last match stays.
        if (bitLineCountOfRow(row) == iMaxBitsCountOfSameStatusRow_s1) {
            continue;
        }
        const std::vector<std::string_view> lines = listLines(valueSheet1(kBitValue, row));
        if (std::any_of(lines.begin(), lines.end(),
                        [&](std::string_view line) { return isListedBitSet(line, iCurrentBit); })) {
            iRowIndexOfCurrentStatus_s1 = row;
            ++hits;
        }
    }
    // Several hits mean that no narrow row covers all the set bits. If row 11 lists bit 5, row 12
    // bit 6 and row 10 bits 5, 6 and 7, then bits 5 and 6 together select row 10, while bit 5
    // alone selects row 11.
    if (hits > 1) {
        iRowIndexOfCurrentStatus_s1 = iRowIndexOfMaxBitsCount_s1;
    } else if (hits == 0) {
        iRowIndexOfCurrentStatus_s1 = last;
    }
    return hits;
}

// Searches from the row after the header and stops at the first match, so with duplicate rows the
// upper one counts.
bool ST_cca_openXMLParser::st_GetCurrentRowSheet2(std::string_view bit)
{
    for (int32_t row = iRowIndexOfListStart_s2; row < iRowCount_s2; ++row) {
        // The bit is compared as text, not as a number, so "5" does not find a cell holding "05".
        // Testing it first avoids splitting the status cell of rows for other bits.
        if (valueSheet2(kSheet2BitValue, row) == bit &&
            sheet2StatusMatches(valueSheet2(kSheet2StatusValue, row), iCurrentStatus)) {
            iRowIndexOfCurrentStatus_s2 = row;
            return true;
        }
    }
    return false;
}

}  // namespace statlet
