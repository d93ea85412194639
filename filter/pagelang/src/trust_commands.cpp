// The page-language commands of trust patterns, and the watermark
// registration of colour jobs in the page set-up.

#include "filter/pagelang/trust_commands.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/tint_block_data.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/raster_coders.h"
#include "klxpage_emit.h"
#include "platform/base/saturate.h"

namespace klxpage {
namespace {

// Pattern data given with this form goes out as it stands; with another form it is taken as plain
// rows and coded first, so the closing 5 of sp{E fits both.
constexpr long kCodedForm = 5;
constexpr int32_t kTintBlockBit = 0x10;
constexpr int kBitmapPrintMode = 4;

}  // namespace

TrustColour trustPatternColour(int setting)
{
    switch (setting) {
    case 1:
        return {255, 0, 255};
    case 2:
        return {0, 255, 255};
    default:
        return {0, 0, 0};
    }
}

// Every check comes before the first written byte, so on false the stream is unchanged and the
// caller can leave out the commands that use the pattern.
bool definePattern(KLXPageCommand& writer, const OneBitPattern& pattern, long form, bool colour)
{
    if (pattern.data == nullptr || pattern.width == 0 || pattern.height == 0) {
        return false;
    }
    std::vector<uint8_t> coded;
    const uint8_t* code = pattern.data;
    uint64_t n = pattern.dataLength;
    if (form != kCodedForm) {
        // Rows are whole bytes: a width of 17 takes (17 + 7) / 8 = 3. The sum is made in 64 bits
        // so that a large width does not wrap it.
        const uint64_t rowBytes = (uint64_t{pattern.width} + 7) / 8;
        if (rowBytes * pattern.height > pattern.dataLength) {
            return false;
        }
        coded = codeRowsForm5(pattern.data, rowBytes, pattern.height);
        code = coded.data();
        n = coded.size();
    }
    // Length and sizes go out as signed 32-bit parameters, so larger values are refused before the
    // casts. An empty result of the coding ends here too.
    if (n == 0 || n > static_cast<uint64_t>(INT32_MAX) || pattern.width > INT32_MAX || pattern.height > INT32_MAX) {
        return false;
    }
    const auto w = static_cast<int32_t>(pattern.width);
    const auto h = static_cast<int32_t>(pattern.height);
    if (colour) {
        emit(writer, "sp{E", {I(static_cast<int32_t>(n)), I(0), I(0), I(w), I(h), I(5)});
    } else {
        emit(writer, "sp{E", {I(static_cast<int32_t>(n)), I(0), I(w), I(h), I(5)});
    }
    // The command has just announced n bytes, so they must follow it directly.
    writer.writeKLXPAGEData(const_cast<char*>(reinterpret_cast<const char*>(code)), static_cast<int>(n));
    return true;
}

// A definition of length 0 has no data behind it, so the selection can follow at once.
void undefinePattern(KLXPageCommand& writer, bool colour)
{
    if (colour) {
        emit(writer, "sp{E", {I(0), I(0), I(0), I(0), I(0), I(5)});
        emit(writer, "cpE", {I(3), I(2), I(1)});
    } else {
        emit(writer, "sp{E", {I(0), I(0), I(0), I(0), I(5)});
        emit(writer, "spE", {I(0), I(0), I(100)});
    }
}

}  // namespace klxpage

void KLXPageCommand::setWaterMarkCommand(unsigned char* pattern, long kind, const CGRect& page)
{
    using namespace klxpage;
    if (jobParams_ == nullptr || pattern == nullptr) {
        return;
    }
    const filter::job::GlobalVPParams& g = *jobParams_;
    if (g.isPDEtrustMark() == 0 || g.isPDEcolor() == 0 || g.getCurrentPrintMode() == kBitmapPrintMode) {
        return;
    }
    // The buffer opens with its record, and dataOffset counts from the start of that record, not
    // from its end.
    const auto& record = *reinterpret_cast<const TintBlockDataImage*>(pattern);
    const OneBitPattern one{pattern + record.dataOffset, record.dataLength, record.width, record.height};
    if (!definePattern(*this, one, kind, true)) {
        return;
    }
    const TrustColour c = trustPatternColour(g.getPDEtrustMarkColor());
    emit(*this, "fpE", {I(1), I(2), I(3), I(c.red), I(c.green), I(c.blue)});
    emit(*this, "cpE", {I(3), I(2), I(2), I(0), I(2)});
    // Only the low byte of the setting counts. Alignment 0 is sent as 3, 2 as 1 and the rest as 0.
    const int alignment = static_cast<uint8_t>(g.getPDEtrustMarkAlignment());
    const int32_t a = alignment == 0 ? 3 : alignment == 2 ? 1 : 0;
    const int32_t w = std::max(0, platform::base::truncSaturated(page.size.width));
    const int32_t h = std::max(0, platform::base::truncSaturated(page.size.height));
    // With the bit set, awmG carries two more zeros: nine parameters instead of seven.
    if ((g.getDependTrustMarkSupportMode() & kTintBlockBit) != 0) {
        emit(*this, "awmG", {I(1), I(a), I(0), I(0), I(w), I(h), I(0), I(0), I(0)});
    } else {
        emit(*this, "awmG", {I(1), I(a), I(0), I(0), I(w), I(h), I(0)});
    }
}
