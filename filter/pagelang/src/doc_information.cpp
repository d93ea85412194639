// The document-information record of a job, handed to the common library
// for the status monitor.

#include <cstring>

#include "common/launch_params.h"
#include "common/versions.h"
#include "filter/pagelang/page_command.h"

void PageCommand::writeDocInformation()
{
    const ZRKJobSettings& job = zrkJob_;
    if (job.getVPWRunning == 0 || !isPrintJob()) {
        return;
    }
    const bool monitored = job.isDependJobMonitoringMib;
    if (!monitored && !job.isDependReserveJob && !job.isDependJobControlSupport) {
        return;
    }
    _DocInformation record{};
    record.jobID = cupsJobID_;
    record.jobType = getJobType();
    documentName_ = job.getdocument;
    // restrictionString keeps at most the limit; the field keeps its NUL.
    char name[sizeof record.documentName + 4] = {};
    std::strncpy(name, documentName_.c_str(), sizeof name - 1);
    restrictionString(name, job.isUnlimitDocumentName ? 256 : 20);
    std::strncpy(record.documentName, name, sizeof record.documentName - 1);
    if (monitored) {
        record.jobMonitoring = 1;
        std::memcpy(record.submissionID, zrkWork_, zrk::kSubmissionIDLength);
    }
    writeDocInformationXML(queueName_, -1, &record);
}
