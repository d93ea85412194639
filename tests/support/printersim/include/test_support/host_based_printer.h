#pragma once
// A host-based printer's job behaviour for the two-way protocol tests: it
// takes the host's commands one at a time and answers each with the reply
// block of its generation, keeping a free buffer that bands use up and
// printed pages give back, a printed-page count, injectable jam and error
// bits, another host's job and a silent mode.
//
// Synthetic command layouts (the tests build their streams with them):
// generation 00 commands are bare, their length fixed by the first byte
// (0: 4 bytes with the job number in 2-3, 1: 2, 2: 19, 3: 2, 4: 3 plus the
// big-endian length in 1-2, 5-8: 2, 9: 12, 0x0E: 3); the later generations
// frame every command as GS, the payload length in decimal digits, "vrn{I"
// and the payload, whose first byte is the function. Sets 03 and 04 speak
// generation 02's protocol; set 04 starts its pages with 'H' and sends its
// colour control as 'K', neither of which the host awaits an answer to.
// Every command is read with the shared host-based record reader.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/host_based_records.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"

namespace test_support {

// The record at offset at of what a printer of this kind received, read
// as its wire carries records (bare in generation 00, GS records otherwise).
HBRead readHostBasedCommand(PrinterKind kind, std::string_view bytes, size_t at);

class HostBasedPrinter {
public:
    explicit HostBasedPrinter(PrinterKind kind);

    // The values the printer reports; tests may set any of them.
    PrinterState printer;
    // Free buffer when idle; bands use their length (plus the band head in
    // generations 00 and 01), and each status request finds it free again
    // while the printer prints.
    int32_t bufferBytes = 1 << 20;
    // Pages are printed as soon as they end unless held (nor is the buffer
    // given back then).
    bool holdPrinting = false;
    // A jam when band jamBand of page jamPage (counted in the job) arrives;
    // it clears after jamPolls further status replies (never when negative).
    int jamPage = 0;
    int jamBand = 0;
    int jamPolls = 3;
    // No replies at all.
    bool silent = false;
    // A status code the printer reports until the host sends its continue
    // (generation 02), e.g. a continuable error of another host's job.
    int16_t holdCode = 0;

    // Takes one whole command; the reply it earns (none when silent or the
    // command earns none, e.g. job-language text).
    std::optional<std::vector<unsigned char>> take(std::span<const unsigned char> command);
    std::optional<std::vector<unsigned char>> take(const HBRecord& record);
    // The record at offset at of what the printer received, read as its
    // wire carries records (bare in generation 00, GS records otherwise).
    HBRead read(std::string_view bytes, size_t at) const;
    // Whether the protocol awaits a reply to this function in a job's normal
    // flow (the simulator on the network answers only those).
    bool awaited(unsigned char function) const;

    // What the printer did.
    std::vector<std::string> printedPages;  // band bytes of each page printed
    std::map<int, size_t> functions;        // commands taken by function
    std::vector<HBRecord> records;          // every record taken, in order
    size_t jobsEnded = 0;                   // ends of document taken
    size_t jobResets = 0;
    size_t printerResets = 0;
    size_t continues = 0;
    bool jammed() const { return jamLeft_ != 0; }
    // Arms one more jam after the first has happened.
    void jamAgain(int page, int band)
    {
        jamPage = page;
        jamBand = band;
        jamDone_ = false;
    }

private:
    void startJob(uint16_t number);
    void band(std::span<const unsigned char> data);
    void endPage();
    void resetJob();
    void statusTick();
    void setCode();
    std::vector<unsigned char> replyFor(unsigned char function);

    PrinterKind kind_;
    std::string page_;
    bool inPage_ = false;
    int pageInJob_ = 0;
    int bandInPage_ = 0;
    int completions_ = 0;
    int jamLeft_ = 0;
    bool jamDone_ = false;
    bool running_ = false;
};

// The printer on the network: splits what a connection receives into whole
// commands and answers those whose replies the protocol awaits. Install it
// on a PrinterSim; read the printer through printer() once the job is over.
class HostBasedJobHandler final : public ProtocolHandler {
public:
    explicit HostBasedJobHandler(std::shared_ptr<HostBasedPrinter> printer) : printer_(std::move(printer)) {}
    size_t scan(std::string_view received, size_t from, PrinterModel& model, std::string& reply) override;
    bool answersJobPackets() const override { return true; }

private:
    std::shared_ptr<HostBasedPrinter> printer_;
};

}  // namespace test_support
