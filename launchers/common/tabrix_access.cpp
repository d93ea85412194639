// The model capability accessor: loading a model and the answers derived
// from its records.

#include "launchers/tabrix_access.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/core/encoding.h"

namespace launchers {

namespace {

// Loads the two capability records of a printer model and derives answers that no single field
// gives. createTabrix clears and fills the first record, makes the second, and then stores the
// printer's kind and place, which stay as they are until the next load or a call of the check
// methods. The other queries read the record each time, so a setter's change shows in them at
// once. The paper source questions share one bounded search.
constexpr int32_t kNoSecondRecord = -1;

constexpr int32_t kTraySource = 2;
constexpr int32_t kOptionalMPTraySource = 18;
constexpr int32_t kManualFeedSource = 17;
constexpr int32_t kCassetteSources[] = {20, 21, 22};

}  // namespace

TabrixAccess::TabrixAccess() : depend_(std::make_unique<_TabrixEnvironment>())
{
    // The record already starts as zeros; this adds the version 1 and the printer ID -1 that mark
    // it as holding no model.
    clear();
}

std::optional<std::string> TabrixAccess::asciiText(const uint8_t* field, size_t size)
{
    // Byte 0 is the length, cut to the bytes that follow it, so size must be at least 1. A length
    // of 0 gives an empty text.
    const size_t length = std::min<size_t>(field[0], size - 1);
    return platform::core::convertText(std::string_view(reinterpret_cast<const char*>(field + 1), length),
                                       platform::core::kEncodingASCII, platform::core::kSystemEncoding);
}

void TabrixAccess::clear()
{
    std::memset(depend_.get(), 0, sizeof *depend_);
    depend_->mMajorVersion = 1;
    depend_->mPrinterID = -1;
}

int32_t TabrixAccess::createTabrix(int32_t printerID)
{
    // Must come before the load, so that no field of the previous model lies under the new one's.
    clear();
    if (const int32_t result = PPGetDependEnvironment(printerID, depend_.get()); result != 0) {
        // What the previous model left must not answer for this one.
        next_.reset();
        printerKind_ = 0;
        printerPlace_ = 0;
        return result;
    }
    // The new record is made first; only then does reset release the old one.
    next_.reset(PPCreateDependEnvironmentNext(printerID));
    if (!next_) {
        printerKind_ = 0;
        printerPlace_ = 0;
        return kNoSecondRecord;
    }
    // Both read the first record, so they can run only after it has been filled.
    checkPrinterKind();
    checkPrinterPlace();
    return 0;
}

void TabrixAccess::checkPrinterKind()
{
    // Only the value 1 counts as colour; any other value, not just 0, makes the printer mono.
    const bool colour = getColorPrinter() == 1;
    const bool hostBased = getHostbasedPrinter() == 1;
    if (hostBased) {
        printerKind_ = colour ? kColourHostBased : kMonoHostBased;
    } else {
        printerKind_ = colour ? kColourPageLanguage : kMonoPageLanguage;
    }
}

void TabrixAccess::checkPrinterPlace()
{
    const bool colour = getColorPrinter() == 1;
    if (getIsOverseas() == 1) {
        printerPlace_ = colour ? kColourOverseas : kMonoOverseas;
    } else {
        printerPlace_ = colour ? kColourHome : kMonoHome;
    }
}

// Returns the first code in list order that the test accepts, so the model's order decides between
// several matches.
template <typename Test>
int32_t TabrixAccess::firstPaperSource(Test test) const
{
    // Position 0 is unused; a count beyond the list's places reads no further.
    const int32_t places = static_cast<int32_t>(std::size(depend_->mPaperSourceList)) - 1;
    const int32_t count = std::clamp(depend_->mPaperSourceCount, 0, places);
    for (int32_t position = 1; position <= count; ++position) {
        // The high half of an entry is dropped before the test and from the result: 0x10011 counts
        // as 17.
        const int32_t source = depend_->mPaperSourceList[position] & 0xFFFF;
        if (test(source)) {
            return source;
        }
    }
    // 0 can stand for none because the tests passed in here accept only non-zero codes.
    return 0;
}

uint16_t TabrixAccess::getFeederTrayNo() const
{
    return static_cast<uint16_t>(firstPaperSource([this](int32_t source) {
        // With the list 18, 20 this gives 18 when the optional tray counts and 20 when it does
        // not.
        return source == kTraySource || std::ranges::find(kCassetteSources, source) != std::end(kCassetteSources) ||
               (source == kOptionalMPTraySource && optMPTrayMode_);
    }));
}

bool TabrixAccess::isFeederOptMPTray() const
{
    // Asks only whether the list has the tray, whatever setFeederOptMPTrayMode was given.
    return firstPaperSource([](int32_t source) { return source == kOptionalMPTraySource; }) != 0;
}

bool TabrixAccess::isFeederManualPaperSupport() const
{
    return firstPaperSource([](int32_t source) { return source == kManualFeedSource; }) != 0;
}

int16_t TabrixAccess::getSecurityMode() const
{
    const int16_t mode = getTrustMarkSupportMode();
    // Bits 0 and 3 win over bit 1: mode 10 has bits 3 and 1 and gives 1, while mode 2 gives 2.
    if ((mode & 0x1) != 0 || (mode & 0x8) != 0) {
        return 1;
    }
    return (mode & 0x2) != 0 ? 2 : 0;
}

int32_t TabrixAccess::getPrinterResolutionDefault(int32_t colourMode) const
{
    if (getColorPrinter() == 1 && isResolutionDefaultPrinter() && colourMode == 1) {
        return getResolutionDefaultColor();
    }
    return getResolutionDefault();
}

bool TabrixAccess::isWebSmoothingMode() const
{
    const int16_t mode = getWebSmoothingMode();
    return mode >= 1 && mode <= 3;
}

std::optional<std::string> TabrixAccess::getPageSizeName(int16_t code) const
{
    const _PaperRecord& paper = depend_->mPaperRecord;
    // Areas are counted from position 0, unlike the paper sources. A negative count becomes 0, and
    // a count that is too large stops at the array's end.
    const long count = std::clamp<long>(paper.paperSizeCount, 0, static_cast<long>(std::size(paper.paperArea)));
    for (long k = 0; k < count; ++k) {
        if (paper.paperArea[k].paperCode == code) {
            return asciiText(paper.paperArea[k].paperName, sizeof paper.paperArea[k].paperName);
        }
    }
    return std::nullopt;
}

}  // namespace launchers
