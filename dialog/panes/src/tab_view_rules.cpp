// The tab view's selection bits, pane table and help anchors.

#include "dialog/panes/tab_view_rules.h"

#include "dialog/model/pde_util.h"

namespace dialog::panes {

namespace {

// Gives each pane kind one bit of a selection number, decides from a model's traits which panes
// exist, and names the help anchor for a selection. menuSelectValue reads a selection from a
// stored choice, menuSelectWithPane swaps the listed pane bits for one pane's bit, and
// menuSelectText turns the number back into text. The functions share no state beyond these
// constants.
constexpr uint64_t kBasicBit = 1;
constexpr uint64_t kExtendedBit = 8;
constexpr uint64_t kSecurityBit = 16;
constexpr uint64_t kReserveJobBit = 32;
constexpr uint64_t kColourBit = 1024;
// Trust-mark support mode: the security pane's help is its own.
constexpr int32_t kSecurityHelpMode = 0x20;

}  // namespace

uint64_t paneSelectionBit(PaneKind kind)
{
    switch (kind) {
    case PaneKind::Basic:
        return kBasicBit;
    case PaneKind::Colour:
        return kColourBit;
    case PaneKind::Extended:
        return kExtendedBit;
    case PaneKind::Security:
        return kSecurityBit;
    case PaneKind::ReserveJob:
        return kReserveJobBit;
    }
    return 0;
}

bool panePresent(PaneKind kind, const PaneModelTraits& traits)
{
    switch (kind) {
    case PaneKind::Basic:
    case PaneKind::Colour:
        return true;
    case PaneKind::Extended:
        return traits.s04Printer != 1;
    case PaneKind::Security:
        return traits.securityMode == 1 || traits.securityMode == 2;
    case PaneKind::ReserveJob:
        return traits.reserveJobSupport == 1;
    }
    return false;
}

uint64_t menuSelectValue(const std::optional<std::string>& choice)
{
    // The number is cut to 32 bits and then sign-extended, so -1 becomes all 64 bits set and
    // menuSelectText prints it as -1 again.
    const auto number = static_cast<int32_t>(model::choiceInteger(choice));
    return static_cast<uint64_t>(static_cast<int64_t>(number));
}

// Bits not listed in paneBits survive. With current 9, listed bits 1 and 8 and paneBit 16, s goes
// 9, 8, 0 and the result is 16.
uint64_t menuSelectWithPane(uint64_t current, std::span<const uint64_t> paneBits, uint64_t paneBit)
{
    uint64_t s = current;
    if (!paneBits.empty() && s != 0) {
        for (const uint64_t bit : paneBits) {
            if ((s & bit) == 0) {
                continue;
            }
            const bool last = s == bit;
            s -= bit;
            if (last) {
                break;
            }
        }
    }
    // This is a sum, not an OR: paneBit must be clear in s by now, because 1 + 1 would give 2,
    // another bit.
    return s + paneBit;
}

std::string menuSelectText(uint64_t value)
{
    return std::to_string(static_cast<int64_t>(value));
}

std::string helpFileAnchor(uint64_t selection, int32_t securityMode, int32_t trustMarkSupportMode)
{
    // The first matching bit wins, so a selection of 17 (1 + 16) gives the basic anchor.
    if ((selection & kBasicBit) != 0) {
        return "BasicSetting";
    }
    if ((selection & kColourBit) != 0) {
        return "ColorGraphicSetting";
    }
    if ((selection & kExtendedBit) != 0) {
        return "ExtensionSetting";
    }
    if ((selection & kSecurityBit) != 0) {
        if (securityMode == 1 || (securityMode == 2 && (trustMarkSupportMode & kSecurityHelpMode) != 0)) {
            return "SecuritySetting";
        }
        return "StampmarkFunction";
    }
    if ((selection & kReserveJobBit) != 0) {
        return "ReserveJob";
    }
    return "BasicSetting";
}

std::string helpFileAnchor2(uint64_t selection, int32_t securityMode, int32_t isOverseas)
{
    if ((selection & (kBasicBit | kColourBit | kExtendedBit)) != 0 || (selection & kSecurityBit) == 0) {
        // The 0 for the trust-mark mode has no effect: an earlier pane's bit wins or the security
        // bit is clear.
        return helpFileAnchor(selection, securityMode, 0);
    }
    if (isOverseas != 1 || securityMode == 1) {
        return "SecuritySetting";
    }
    return "StampmarkFunction";
}

std::vector<std::string> supportedKeys(const std::vector<std::string>& orderArray)
{
    std::vector<std::string> keys;
    for (const std::string& keyword : orderArray) {
        // Order and duplicates are kept, and an empty keyword passes because it has no first
        // character to match.
        if (!keyword.starts_with('_')) {
            keys.push_back(keyword);
        }
    }
    return keys;
}

}  // namespace dialog::panes
