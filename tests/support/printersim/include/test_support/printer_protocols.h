#pragma once
// The protocols of the simulated printer beyond the plain status request.
// Each answers from the printer's state (PrinterModel::state) and stays
// quiet while the model has none.

#include <string>
#include <string_view>

#include "test_support/printer_sim.h"

namespace test_support {

// The binary packets of the host-based generations: GS, the payload length
// in decimal digits, "vrn{I" and the payload (generations 01 and 02), or the
// bare payloads 05 01, 06 01, 07 01 and the reset 0E 01 01 (generation 00).
// Every packet is answered with the reply of its function code; the resets
// (0x70, 0x25, 0x0E) also clear the printer's faults.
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
