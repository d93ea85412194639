#pragma once
// The tab view's rules that need no views: which panes a model gets, how
// the keyword KlxpageMenuSelect records the pane shown next to the panes'
// own sub-selection bits, the help anchor of the pane shown, and the keys
// the dialog reports as supported.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dialog::panes {

// The panes in the order they are made and shown, with their bits.
enum class PaneKind : uint8_t { Basic, Colour, Extended, Security, ReserveJob };
inline constexpr std::array<PaneKind, 5> kPaneOrder{PaneKind::Basic, PaneKind::Colour, PaneKind::Extended,
                                                    PaneKind::Security, PaneKind::ReserveJob};
uint64_t paneSelectionBit(PaneKind kind);

// What decides which panes a model gets.
struct PaneModelTraits {
    int32_t s04Printer = 0;
    int32_t securityMode = 0;
    int32_t reserveJobSupport = 0;
};
bool panePresent(PaneKind kind, const PaneModelTraits& traits);

// The keyword's value as the tab view reads it: a signed 32-bit number
// widened, 0 without a value.
uint64_t menuSelectValue(const std::optional<std::string>& choice);
// The value after showing the pane with the bit: the bits of the present
// panes (in pane order) are taken out, the sub-selection bits kept, and
// the pane's bit added.
uint64_t menuSelectWithPane(uint64_t current, std::span<const uint64_t> paneBits, uint64_t paneBit);
// The value as stored in the keyword ("%ld").
std::string menuSelectText(uint64_t value);

// Help anchors for the value: the model's own help book, then the common
// one.
std::string helpFileAnchor(uint64_t selection, int32_t securityMode, int32_t trustMarkSupportMode);
std::string helpFileAnchor2(uint64_t selection, int32_t securityMode, int32_t isOverseas);

// The keywords of the order array that do not begin with "_", in order.
std::vector<std::string> supportedKeys(const std::vector<std::string>& orderArray);

}  // namespace dialog::panes
