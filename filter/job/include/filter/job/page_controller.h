#pragma once
// PageController: the order of pages on the paper for one output pass (page
// range and selection list, N-up, page set, reverse order, printer and
// manual duplex, booklets, blank-page skipping, copies), one answer per
// cell position. Pure logic: it reads the job parameters' page-selection
// list and the pre-scan's blank pages, and writes nothing.

#include <array>
#include <cstdint>
#include <vector>

namespace filter::job {

class GlobalVPParams;
class TwoPass;

// Answers of getPageNumber besides a page number above 0.
inline constexpr int32_t kPageNone = 0;           // an empty cell or a dummy side
inline constexpr int32_t kPageEndOfPass = -2;     // the pass is over
inline constexpr int32_t kPageBookletBlank = -4;  // a booklet cell beyond the last page

// What the page loop hands the controller for one pass.
struct PageControlParam {
    int32_t startUnit = 0;
    int32_t endUnit = 0;  // copies the filter makes itself
    int32_t firstPage = 0;
    int32_t lastPage = 0;
    int32_t layoutPage = 0;  // N-up count
    int32_t pageSet = 0;     // 0 all, 1 odd, 2 even sheet sides
    uint8_t isReverse = 0;
    uint8_t isHostbase = 0;
    uint8_t isLandscape = 0;
    uint8_t isBindingFirstFace = 0;
    uint8_t isBothSide = 0;
    uint8_t isManualDuplex = 0;
    uint8_t isSideTransport = 0;
    uint8_t isManualDuplex2 = 0;
    int32_t bothSideBind = 0;
    uint8_t isNoCollate = 0;  // each side repeated instead of whole units
    uint8_t isSkipBlank = 0;
    int32_t effectivePages = 0;
    GlobalVPParams* params = nullptr;  // may be null: no page-selection list
    TwoPass* twoPass = nullptr;        // may be null: no pre-scan knowledge
    int32_t isBooklet = 0;
    int32_t bookletOpenForm = 0;
    int32_t bookletSheets = 0;  // sheets per booklet section; 0 one section
};

class PageController {
public:
    // Builds the controller and its tables from param. params and twoPass
    // must outlive the controller.
    explicit PageController(const PageControlParam& param);
    virtual ~PageController();
    PageController(const PageController&) = delete;
    PageController& operator=(const PageController&) = delete;

    // The next answer: a page number, kPageNone, kPageEndOfPass or
    // kPageBookletBlank. The flags below describe this answer.
    int32_t getPageNumber();

    uint8_t getIsDummyPage() const { return isDummyPage; }
    uint8_t getIsBackSide() const { return isBackSide; }
    uint8_t getIsReversePrint() const { return isReversePrint; }
    uint8_t getIsEndOfUnit() const { return isEndOfUnit; }
    uint8_t getIsEndOfSide() const { return isEndOfSide; }
    uint8_t getIsEndOfPrint() const { return isEndOfPrint; }
    uint8_t getIsNeedFormFeed() const { return isNeedFormFeed; }
    // Cell (1 to N) of the last page on its side; 0 for no page.
    int32_t getIndexOfPaper() const { return indexOfPaper; }
    int32_t getUnitCount() const { return unitCount; }
    int32_t getPrintingNumber() const { return printingNumber; }
    // Physical sides of all units (endUnit x allPapers), saturated.
    int32_t getLogicalAllPapers() const;

    void setSideTransport(bool on) { isSideTransport = on ? 1 : 0; }
    // Ends the pass: every later answer is kPageEndOfPass.
    void setJobCancel();

    // The two pages of booklet side i; kPageBookletBlank for a blank cell
    // and for a side outside the table.
    void getBookletPaperNum(int32_t i, int32_t* left, int32_t* right) const;
    // The smallest kept page of a skip-blank pass; 1 when there is none or
    // there is no skip-blank page table.
    int32_t getFirstPaperNumber() const;

private:
    using BookletPair = std::array<int32_t, 2>;

    void resetController();
    void setAllLogicalPages();
    int32_t setPaperNumberTbl();
    void setLogicalPapers();
    void setDummyPages();
    void setBookletPaperNumberTbl();
    void setAllPagesBookletTbl();
    void setSeparateBookletTbl();
    BookletPair setBookletLayoutNum(int32_t k, int32_t h) const;
    void mapBookletThroughList();
    void buildListIndex();

    bool isTwoSidedControlled() const;
    bool isPrescanPass() const;
    bool isWantedBySheet(int32_t page) const;
    bool isBlank(int32_t page) const;
    int32_t getDuplexForwardPaper(int32_t k);
    int32_t getDuplexReversePaper(int32_t k);
    int32_t getPrintPageNumber();
    int32_t getPrintPageNum(int32_t p);
    int32_t getBookletPrintPageNum(int32_t p);
    void advancePaper();
    void setIsReversePrint();
    bool isPortraitPrint() const;
    void procEndofPrint();

    int32_t unitCount = 0;
    int32_t startUnit = 0;
    int32_t endUnit = 0;
    int32_t firstPage = 0;
    int32_t lastPage = 0;
    int32_t layoutPage = 0;
    uint8_t isReverse = 0;
    uint8_t isHostbase = 0;
    uint8_t isLandscape = 0;
    uint8_t isBindingFirstFace = 0;
    uint8_t isBothSide = 0;
    uint8_t isManualDuplex = 0;
    uint8_t isSideTransport = 0;
    uint8_t isManualDuplex2 = 0;
    int32_t bothSideBind = 0;
    uint8_t isNoCollate = 0;
    int32_t copies = 0;
    int32_t cellNumber = 1;
    int32_t paperNumber = 1;
    int32_t logicalPages = 0;
    int32_t logicalPapers = 0;
    int32_t allPapers = 0;
    int32_t dummyPapers = 0;
    int32_t cellsPerSide = 0;
    int32_t unitCounter = 0;
    int32_t sideCounter = 0;
    int32_t copyCounter = 0;
    int32_t pageSet = 0;
    uint8_t isDummyPage = 0;
    uint8_t isBackSide = 0;
    uint8_t isReversePrint = 0;
    uint8_t isEndOfUnit = 0;
    uint8_t isEndOfSide = 0;
    uint8_t isEndOfPrint = 0;
    uint8_t isNeedFormFeed = 0;
    int32_t indexOfPaper = 0;
    uint8_t isNewUnit = 0;
    int32_t printingNumber = kPageEndOfPass;
    uint8_t isFirstPass = 1;
    uint8_t isSkipBlank = 0;
    int32_t effectivePages = 0;
    GlobalVPParams* params = nullptr;
    std::vector<int32_t> paperNumberTbl;  // empty: no skip-blank table
    std::vector<int32_t> pageNumberTbl;
    int32_t nonBlankPapers = 0;
    int32_t isBooklet = 0;
    int32_t bookletOpenForm = 0;
    int32_t bookletSheets = 0;
    int32_t bookletPages = 0;
    std::vector<BookletPair> bookletTbl;  // empty: no booklet table
    uint8_t isBookletFront = 0;
    TwoPass* twoPass = nullptr;

    // Pages of the selection list in order (ordinal o is entry o - 1), read
    // once within the list's length; empty without a list.
    std::vector<int32_t> listPages;
    bool hasList = false;
};

}  // namespace filter::job
