#pragma once
// Queue names of the scheduler: which names are usable, and the printer
// resource and URIs built from them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::printcore {

// The longest queue name the scheduler accepts.
constexpr size_t kMaxQueueNameBytes = 127;

// True when name can be a queue of the scheduler and, unchanged, one file or
// folder name: 1 to 127 bytes, not "." or "..", and no control byte, space,
// '/', '\\', '?', '#', '%', '\'' or '"'. Bytes from 0x80 up (UTF-8) pass.
bool isQueueName(std::string_view name);

// "/printers/<queue>", the path of the queue's HTTP requests (".ppd"
// appended for its PPD). The scheduler matches request paths byte for byte,
// so the name stays as it is; isQueueName leaves nothing in it that could
// change the path. nullopt when !isQueueName(queue).
std::optional<std::string> printerResource(std::string_view queue);

// "ipp://localhost:<port>/printers/<queue>" for the "printer-uri" of IPP
// requests, the queue percent-encoded (every byte but letters, digits and
// "-._~"), which the scheduler decodes. nullopt when !isQueueName(queue).
std::optional<std::string> printerURI(std::string_view queue, int port);

// "ipp://localhost:<port>/jobs/<jobId>".
std::string jobURI(int jobId, int port);

}  // namespace platform::printcore
