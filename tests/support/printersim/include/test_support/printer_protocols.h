#pragma once
// The protocols of the simulated printer beyond the plain status request.
// Each answers from the printer's state (PrinterModel::state) and stays
// quiet while the model has none.

#include <string>
#include <string_view>

#include "test_support/printer_sim.h"

namespace test_support {

// The binary packets of the host-based generations, read with the shared
// host-based record reader as they arrive: GS records (GS, the payload
// length in decimal digits, "vrn{I" and the payload; generations 01 and 02)
// or generation 00's bare records, of which the requests 05 to 08, the
// text commands 09, 0B, 0D and 0F and the resets 0E 01 00 and 0E 01 01 are
// packets (the job's own records are passed over whole). Every packet is answered with the reply of its
// function code; a printer reset (0x70, 0x25 or 0x0E with argument 1) also
// clears the printer's faults, a job reset (argument 0) does not.
class HostBasedHandler final : public ProtocolHandler {
public:
    size_t scan(std::string_view received, size_t from, PrinterModel& printer, std::string& reply) override;
};

// Job-language lines: "@ZRK INQUIRE <keyword>" answered by
// "@ZRK ANSWER <keyword>=<answer>", and "@ZRK GD <items>" answered by
// "@ZRK DEFAULTVALUE" and " <item>=<value>" for every item the printer has a
// default for.
class JobLanguageHandler final : public ProtocolHandler {
public:
    size_t scan(std::string_view received, size_t from, PrinterModel& printer, std::string& reply) override;
};

// The code of a reply of another kind than the one asked for with code.
unsigned char otherReplyCode(unsigned char code);

}  // namespace test_support
