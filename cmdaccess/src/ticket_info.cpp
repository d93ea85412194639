// The ticket-info pair: reading the stored ticket info from the queue's
// PPD, and storing a new one through a command job.

#include "cmdaccess/ticket_info.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/printcore/scheduler.h"
#include "queue_info_ppd.h"
#include "ticket_info_codec.h"

namespace {

// Moves ticket info between a queue's PPD and a dictionary, in both directions. Reading splits the
// PPD into lines, lets the codec rebuild the dictionary and hands a heap copy to the caller.
// Storing cuts the given dictionary down to the three keys, compares that with what the PPD holds,
// and submits a command file when the two differ. Each failure on the way ends quietly: reading
// gives a null pointer, storing just returns.
constexpr const char* kTicketKeys[] = {"StampMark", "TintBlock", "PrinterInfo"};
constexpr char kCommand[] = "com.vorna.page.userDefault";
constexpr char kJobName[] = "Saving Printer Setting";

// The ticket keys of the dictionary, nothing else.
platform::cf::Value ticketPart(const platform::cf::Value& dictionary)
{
    platform::cf::Value part;
    for (const char* key : kTicketKeys) {
        if (const platform::cf::Value* value = dictionary.find(key)) {
            part.set(key, *value);
        }
    }
    return part;
}

std::optional<std::vector<std::string>> getPPDDataArray(const char* queue)
{
    const std::optional<std::string> ppd = cmdaccess::queuePPD(queue);
    if (!ppd) {
        return std::nullopt;
    }
    // A PPD with non-ASCII bytes gives an empty list here, not nullopt, so reading finds no count
    // in it while storing still goes ahead.
    return cmdaccess::ppdLines(*ppd);
}

}  // namespace

extern "C" platform::cf::Value* sendTicketInfoToPDE(const char* queue)
{
    const std::optional<std::vector<std::string>> lines = getPPDDataArray(queue);
    if (!lines) {
        return nullptr;
    }
    std::optional<platform::cf::Value> stored = cmdaccess::createTicketDict(*lines);
    if (!stored) {
        return nullptr;
    }
    // Ownership passes to the caller, who has to delete the object.
    return std::make_unique<platform::cf::Value>(std::move(*stored)).release();
}

extern "C" void receiveTicketInfoFromPDE(char* queue, const platform::cf::Value* ticketInfo)
{
    if (queue == nullptr || ticketInfo == nullptr || !ticketInfo->is(platform::cf::Type::Dict)) {
        return;
    }
    const platform::cf::Value part = ticketPart(*ticketInfo);
    // A dictionary with none of the three keys stops here, so it cannot replace stored info with
    // an empty one.
    if (part.asDict()->empty()) {
        return;
    }
    const std::optional<std::vector<std::string>> lines = getPPDDataArray(queue);
    if (!lines) {
        return;
    }
    // An empty optional never equals a value, so absent or undecodable info counts as different
    // and is stored anew.
    if (const std::optional<platform::cf::Value> stored = cmdaccess::createTicketDict(*lines); stored == part) {
        return;
    }
    const std::vector<std::string> chunks = cmdaccess::ticketChunks(cmdaccess::encodeTicketInfo(part));
    std::vector<std::string> command{kCommand};
    for (size_t i = 0; i < chunks.size(); ++i) {
        command.push_back(cmdaccess::ticketChunkKey(i + 1) + " " + chunks[i]);
    }
    // For 300 escaped characters the command holds a 241-character chunk, a 59-character chunk and
    // the count 2.
    command.push_back(std::string(cmdaccess::kTicketCountKey) + " " + std::to_string(chunks.size()));
    platform::printcore::Scheduler scheduler;
    if (scheduler.connected()) {
        scheduler.submitCommandFile(queue, command, kJobName);
    }
}
