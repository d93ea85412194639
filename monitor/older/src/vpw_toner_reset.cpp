// The older monitor's toner reset.

#include "monitor/older/vpw_toner_reset.h"

#include "cmdaccess/entrances.h"
#include "common/app_state_files.h"
#include "platform/core/clock.h"

namespace statora3 {

namespace {

namespace core = platform::core;

constexpr int32_t kResetThirdByteModels[] = {258, 387};
// The relay owns the printer for a job.
constexpr uint8_t kRelayRunning = 1;

bool thirdByteModel(const _TabrixEnvironment& model)
{
    for (const int32_t id : kResetThirdByteModels) {
        if (model.mPrinterID == id) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Repeats the write until it returns 0, pausing between tries and blocking the caller meanwhile.
// The limit is looked at only after a failed write, so at least one try is made, and the time a
// slow write takes counts towards it.
bool vpw_writeHandOver(int32_t value, const char* queue)
{
    const uint64_t start = core::clock().nowMillis();
    while (writeVPWFileForHostBase(value, queue) != 0) {
        if (core::clock().nowMillis() - start >= kHandOverLimitMillis) {
            return false;
        }
        core::delayMillis(kHandOverPauseMillis);
    }
    return true;
}

bool vpw_HasTonerReset(const _TabrixEnvironment& model, bool classicHostbase)
{
    return classicHostbase || thirdByteModel(model);
}

// classicHostbase wins over the model list, so printer 258 gets the RESET text when it is set. An
// empty string means no reset; keep this in step with vpw_HasTonerReset, which tests the same two
// conditions.
std::string vpw_TonerResetCommand(const _TabrixEnvironment& model, bool classicHostbase)
{
    if (classicHostbase) {
        return std::string("\x09\x01", 2) + "RESET TNRC";
    }
    // The length is passed because a string built from the bare literal would end at the zero
    // byte, with 2 bytes instead of 3.
    if (thirdByteModel(model)) {
        // Only the first two bytes are the printer's; the third is sent as 0.
        return std::string("\x20\x20\x00", 3);
    }
    return {};
}

TonerResetResult vpw_ResetTonerLevel(_TabrixEnvironment& model, bool classicHostbase, _ZRKStatus& status,
                                     const char* queue)
{
    // While the relay runs, no command is sent from here and the model is not looked at;
    // HandedOver means only that the request was written.
    if (status.isPMRunning == kRelayRunning) {
        return vpw_writeHandOver(kHandOverTonerReset, queue) ? TonerResetResult::HandedOver
                                                             : TonerResetResult::NotHandedOver;
    }
    std::string command = vpw_TonerResetCommand(model, classicHostbase);
    if (command.empty()) {
        return TonerResetResult::Failed;
    }
    const int32_t result =
        execHBPrinterCommandUSBEntrance(&model, command.data(), static_cast<int32_t>(command.size()), &status, queue);
    return result == 0 ? TonerResetResult::Sent : TonerResetResult::Failed;
}

}  // namespace statora3
