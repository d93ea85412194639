// The direct status request against a printer that answers with mutated
// replies and status lines of any length: every road ends, and nothing is
// read outside its buffer (run under the sanitizers).

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "cmdaccess/direct_status.h"
#include "cmdaccess/request_packets.h"
#include "direct_test_support.h"
#include "scripted_printer.h"
#include "test_support/fuzz_run.h"
#include "test_support/temp_root.h"

namespace {

using cmdaxa_test::ScriptedPrinter;

// Turns a request entry into a string, so that it can serve as the key of the printer's reply
// table. The length is passed along, because a request may hold zero bytes that would otherwise
// end the string.
template <size_t N>
std::string packet(const unsigned char (&entry)[N])
{
    const auto bytes = cmdaccess::packetOf(entry);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(DirectStatusFuzz, MutatedRepliesOnEveryRoad)
{
    test_support::TempRoot root;
    platform::core::SimulatedClock clock;
    const platform::core::ScopedClock clockGuard(clock);
    cmdaxa_test::SegmentSweeper sweeper;

    struct Model {
        int32_t id;
        _TabrixEnvironment env;
    };
    Model models[] = {{179, {}}, {160, {}}, {170, {}}, {167, {}}};
    // The environments are loaded once here and shared by the rounds. Watching types 1 to 10 is
    // enough for the I/O types up to 15 drawn below, since those above ten use the key of their
    // last digit.
    for (Model& model : models) {
        model.env.mMajorVersion = 1;
        ASSERT_EQ(PPGetDependEnvironment(model.id, &model.env), 0);
        for (int type = 1; type <= 10; ++type) {
            sweeper.watch(makeKey(model.id, type));
        }
    }
    const std::string requests[] = {packet(kREQCONFIG02),      packet(kREQSTATUS02),     packet(kREQCONFIGINFO01),
                                    packet(kREQSETTINGINFO01), packet(kREQUSB01),        packet(kREQCONFIGINFO00),
                                    packet(kREQMAINTEINFO00),  packet(kREQSETTINGINFO00)};
    // First bytes that the sibling tests script as reply codes of the host-based generations, and
    // 0 besides.
    const unsigned char codes[] = {'P', 'Q', 0x10, 0x11, 0x14, 5, 6, 7, 0};

    // A round's input is the seed its printer's replies are drawn from.
    test_support::FuzzRun fuzz("direct_status", 20240611);
    const auto check = [&](const std::string& input) {
        // The round's draws all come from this one number, so an input printed by a failure
        // replays the same round. Adding or reordering draws gives stored inputs a different
        // meaning.
        test_support::Mutator random(static_cast<uint32_t>(std::stoul(input)));
        Model& model = models[random.below(std::size(models))];
        ScriptedPrinter printer(clock);
        // A longer simulated wait brings a silent road past its time limit in fewer calls.
        printer.waitMillis = 3000;
        for (const std::string& request : requests) {
            // Zero to two replies; with zero the request stays unanswered and the road has to end
            // by its limit.
            for (unsigned count = random.below(3); count > 0; --count) {
                std::string reply = random.bytes(random.below(300));
                if (!reply.empty()) {
                    // A known code lets the random rest of the reply reach the field parsing more
                    // often than a random first byte would.
                    reply[0] = static_cast<char>(codes[random.below(std::size(codes))]);
                }
                printer.replies[request].push_back(reply);
            }
        }
        if (random.below(2) == 0) {
            std::string line = "@ZRK STATUS CODE=" + random.bytes(random.below(300));
            if (random.below(2) == 0) {
                // The prefix is 17 characters long, so the second marker lands right behind the
                // equals sign: "@ZRK STATUS CODE=ST:" and then the random bytes.
                line.replace(17, 0, "ST:");
            }
            printer.statusLines.push_back(line);
        }
        _ZRKStatus status{};
        status.printerID = static_cast<int16_t>(model.id);
        // Starts at 1 because type 0 is refused before the device is opened.
        status.pIOXType = static_cast<int16_t>(1 + random.below(15));
        const _ModuleType type = random.below(2) == 0 ? kModuleTypeCommandFilter : kModuleTypeOther;
        // The result is 0 even when no reply made sense; an unanswered request shows in the
        // record's status code, not here.
        ASSERT_EQ(getStatusFromPrinterSub(&printer, &model.env, &status, type), 0) << input;
        ASSERT_FALSE(printer.isOpen);
    };
    fuzz.replayCorpus(check);
    fuzz.rounds(
        800, [&](int) { return std::to_string(fuzz.mutator().next()); }, check);
}

}  // namespace
