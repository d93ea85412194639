// The simulated printer's state and the changes the printer makes to it.

#include <cstring>
#include <initializer_list>

#include "test_support/printer_state.h"

namespace test_support {

// All counts, flags and names start as zero bytes, so a test sets just the fields it is about.
PrinterState::PrinterState()
{
    std::memset(&status, 0, sizeof status);
}

// Any nonzero flag counts as one set bit: jobRunning and warmingUp alone give 0x00010100. The
// shift is unsigned because bit 31 is used. Numbers without a flag, such as 3 and 11, stay 0.
uint32_t workingStatusWord(const _ZRKStatus& s)
{
    const auto bit = [](int flag, int number) { return (flag != 0 ? 1u : 0u) << number; };
    return bit(s.printComplete, 0) | bit(s.multiCopyError, 1) | bit(s.setPrintError, 2) | bit(s.reSendRequest, 4) |
           bit(s.jobRunning, 8) | bit(s.multiCopyRun, 9) | bit(s.setPrinting, 10) | bit(s.otherIfRunning, 12) |
           bit(s.warmingUp, 16) | bit(s.sleepMode, 17) | bit(s.consumableWorning, 18) | bit(s.printWorning, 19) |
           bit(s.resetableError, 24) | bit(s.operatorCall, 25) | bit(s.engineService, 30) | bit(s.controlerService, 31);
}

// Clears the running job along with the errors. The status code, the counters, the warnings and
// the two service flags keep their values.
void resetFaults(PrinterState& printer)
{
    _ZRKStatus& s = printer.status;
    for (uint8_t* flag :
         {&s.jobRunning,          &s.multiCopyRun,       &s.multiCopyError,     &s.paperSizeError, &s.optionRamError,
          &s.noCartridge,         &s.cartridgeIDError,   &s.cartridgeLifeError, &s.jumError,       &s.outJumError,
          &s.inJumError,          &s.missFeedError,      &s.underRunError,      &s.softWareError,  &s.eepromError,
          &s.ramsumError,         &s.unCompressError,    &s.videoError,         &s.engineError,    &s.protcolError,
          &s.fatalpaperSizeError, &s.copypaperSizeError, &s.setPrintError,      &s.resetableError, &s.operatorCall}) {
        *flag = 0;
    }
    s.protcolErrorCode = 0;
}

}  // namespace test_support
