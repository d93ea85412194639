// The tint block settled in the pre-flight: every failure of the generator
// or its inputs is a reason not to print (the job asked for the mark).

#include "tint_block_preflight.h"

#include "filter/security/generate_tint_block.h"
#include "platform/core/errors.h"

namespace filter::security {
namespace {

// Builds the job's tint block before printing and turns a failure into a refusal made of a job
// setting's key and a sentence. The path runs from the job to its parameters, through the
// generator's two steps, to the finished record. The first step that returns something other than
// 0 ends it, and refusalOf words the answer.
constexpr const char* kTrustSwitch = "KlxpageTrustMarkSwitch";
constexpr const char* kHiddenText = "KlxpageTrustMarkFile";
constexpr const char* kPattern = "KlxpageTrustMarkBackPatternName";

// Picks the setting to blame by the kind of failure: the pattern, the hidden text or the mark's
// own switch. The number is added to each message, so results without a case of their own can
// still be told apart.
TintBlockRefusal refusalOf(int result, int pattern)
{
    const std::string code = " (" + std::to_string(result) + ")";
    switch (result) {
    case platform::core::kCFBundleLoadErr:
        return {kTrustSwitch, "the tint-block generator Tindrel.framework cannot be loaded" + code};
    case platform::core::kCfragNoSymbolErr:
        return {kTrustSwitch, "the tint-block generator lacks one of its entry points" + code};
    case kTintBlockTooLarge:
        return {kTrustSwitch, "its tint block would be 16384 dots or more on a side" + code};
    case kTintBlockNoTicket:
        return {kTrustSwitch, "the printer's tint-block ticket cannot be read, or there is no memory for the tint "
                              "block" +
                                  code};
    case kTintBlockNoCamouflageEntry:
        return {kPattern, "the tint-block data has no usable camouflage entry for background pattern " +
                              std::to_string(pattern) + code};
    case kTintBlockNoHiddenText:
        return {kHiddenText, "the hidden-text PDF is missing from the mark folder, is no plain file name, or its "
                             "page cannot be drawn" +
                                 code};
    case kTintBlockNoCamouflageImage:
        return {kPattern, "the camouflage image of background pattern " + std::to_string(pattern) +
                              " is missing or shorter than its size" + code};
    case kTintBlockNoOutput:
        return {kTrustSwitch, "the tint-block generator's output cannot be read back or is larger than its "
                              "image" +
                                  code};
    default:
        return {kTrustSwitch, "the tint-block generator failed" + code};
    }
}

}  // namespace

std::variant<TrustPattern, TintBlockRefusal> makeJobTintBlock(const filter::job::GlobalVPParams& job, int form)
{
    const std::optional<_TintBlockParam> param = tintBlockParamOf(job);
    if (!param) {
        return TintBlockRefusal{kTrustSwitch, "the path of the printer's tint-block ticket is too long"};
    }
    // The generator is given the address of param, which is declared before it and so outlives it.
    GenerateTintBlock generator(&*param, job);
    if (const int result = generator.InitTintBlock(); result != 0) {
        return refusalOf(result, static_cast<int16_t>(param->pattern));
    }
    unsigned char* record = nullptr;
    // Runs after InitTintBlock has succeeded, as it builds on what that call prepared.
    if (const int result = generator.makeTintBlockHeader(&record, form); result != 0) {
        return refusalOf(result, static_cast<int16_t>(param->pattern));
    }
    // The record arrives as plain bytes and is handed on under its real type.
    return TrustPattern(reinterpret_cast<TintBlockDataImage*>(record));
}

}  // namespace filter::security
