#pragma once
// What the relay tells the print system about its printer: the state
// reasons and "INFO:" lines of a wait that lasts, and the one "ERROR:" line
// of a job the printer did not take, naming the printer and the failure.

#include <cstdint>
#include <string>

#include "platform/printcore/wait_notice.h"

namespace ferlay {

using platform::printcore::Awaited;

// The first failure of a job, which its "ERROR:" line names.
enum class Failure {
    Unreachable,  // the device did not open within its limit
    NoStatus,     // no status answer within its limit
    NotTaking,    // the printer took nothing within its limit
    Closed,       // the printer ended the connection
    NoReply,      // no reply to a two-way request
    Stuck,        // the printer answered but did not get on within its limit
};

// A wait of the job toward its printer, named as printerName() and with
// the relay's limit for what it waits for; it shows once it has lasted
// graceMs, a wait for the connection at once.
class WaitNotice : public platform::printcore::WaitNotice {
public:
    explicit WaitNotice(Awaited what, uint64_t graceMs = kDefaultGraceMs);

    static constexpr uint64_t kDefaultGraceMs = 5000;
};

// The printer as the messages name it: the queue and the device's host
// (or node, or file); kept for the job by the relay's set-up.
void setPrinterName(const char* queue, const char* device);
const std::string& printerName();

// Keeps the job's first failure (later ones follow from it); limitMs is
// the wait that ran out, where the message names one.
void noteFailure(Failure what, uint64_t limitMs = 0);
// Forgets the last job's failure and written data.
void resetJobNotices();
// A byte of the job reached the device.
void noteDataSent();
bool dataSent();

// The job's "ERROR:" line: the noted failure, or that the printer did not
// take the job; once per job. A printer that cannot be reached is left
// marked "offline-report" until a later job connects.
void reportJobFailure();

}  // namespace ferlay
