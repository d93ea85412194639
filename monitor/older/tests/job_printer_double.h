/*
 * Stands in for a printer: PrinterDouble answers the SNMP job client's calls from tables the test
 * fills, logs job-control requests as text and counts the list and record reads. The status list
 * is kept apart from the records, so a test changes records and then calls listRecords to bring
 * the list into line, or sets entries by hand to make the two differ. openOnDouble puts a double
 * behind an STM_SNMPControl and returns both, so the test can go on changing the answers after the
 * connection is opened.
 */
#pragma once
// A printer's job tables behind the SNMP job client's interface, for the
// older monitor's job list and document information: the test sets the
// status job list, the job records, identifiers and sheet counts.

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "monitor/older/stm_job_info.h"
#include "snmp/snmp_control.h"

namespace statora3_test {

inline void setText(uint8_t (&field)[256], const std::string& text)
{
    std::memset(field, 0, sizeof field);
    // Text of 256 bytes or more fills the field and leaves no closing zero; a shorter one is
    // followed by the zeros set above.
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field));
}

struct JobText {
    std::string host, os, user, document;
};

inline SNMPJobList jobRecord(uint32_t number, int16_t state, const JobText& text)
{
    SNMPJobList record{};
    record.JobNo = number;
    record.JobStatus = state;
    // The record relates the job to itself, while SNMPGetRelationJobNo answers with relatedJob
    // whatever the record says.
    record.JobRelationNo = number;
    setText(record.JobHostName, text.host);
    setText(record.JobOSName, text.os);
    setText(record.JobUserName, text.user);
    setText(record.JobDocumentName, text.document);
    return record;
}

class PrinterDouble : public SNMPControl {
public:
    std::map<uint32_t, SNMPJobList> records;
    std::vector<SNMPStatusJobList> entries;
    std::map<std::string, uint32_t> numbers;
    std::map<uint32_t, uint32_t> sheets;
    // Job-control requests as "cancel 5", "control 5 40", "read copies 5",
    // "write copies 9 3 held 5", "related 5".
    std::vector<std::string> requests;
    short cancelResult = 0;
    uint32_t storedCopies = 4;
    uint32_t relatedJob = 9;
    int listReads = 0;
    int infoReads = 0;
    bool ok = true;
    uint8_t nameMode = 0xFF;

    // Lists every record's job in its current state.
    void listRecords()
    {
        // Takes a snapshot in ascending job number; a later change to records shows up only after
        // another call.
        entries.clear();
        for (const auto& [number, record] : records) {
            SNMPStatusJobList entry{};
            entry.JobNo = number;
            entry.JobStatus = record.JobStatus;
            entries.push_back(entry);
        }
    }

    short SNMPGetStatusJobList(SNMPList* list, SNMPCallback) override
    {
        ++listReads;
        list->clear();
        for (SNMPStatusJobList& entry : entries) {
            list->append(&entry);
        }
        return 0;
    }
    short SNMPGetJobInfo(uint32_t job, SNMPJobList* info, SNMPCallback) override
    {
        ++infoReads;
        const auto found = records.find(job);
        // An unknown job is an error here and info is left as it was; the read is still counted.
        if (found == records.end()) {
            return -1;
        }
        *info = found->second;
        return 0;
    }
    short SNMPGetJobNumber(uint8_t* name, uint32_t* job) override
    {
        // An unknown name still returns 0 and leaves *job as the caller set it. SNMPGetTotalSheets
        // does the same for a job without a sheet count.
        const auto found = numbers.find(reinterpret_cast<const char*>(name));
        if (found != numbers.end()) {
            *job = found->second;
        }
        return 0;
    }
    short SNMPGetTotalSheets(uint32_t job, uint32_t* total, SNMPCallback) override
    {
        const auto found = sheets.find(job);
        if (found != sheets.end()) {
            *total = found->second;
        }
        return 0;
    }
    short SNMPJobCancel(uint32_t job) override
    {
        // Logged before the result is returned, so a cancel that fails through cancelResult is in
        // requests too.
        requests.push_back("cancel " + std::to_string(job));
        return cancelResult;
    }
    short SNMPJobControl(uint32_t job, uint32_t operation) override
    {
        requests.push_back("control " + std::to_string(job) + " " + std::to_string(operation));
        return 0;
    }
    short SNMPJobCollationRequest(uint32_t job, uint32_t* copies, uint32_t set, uint32_t held) override
    {
        // A set of 0 is a read, any other value a write. A write only logs the copies:
        // storedCopies keeps its value, so a later read still gives 4 by default.
        if (set == 0) {
            requests.push_back("read copies " + std::to_string(job));
            *copies = storedCopies;
        } else {
            requests.push_back("write copies " + std::to_string(job) + " " + std::to_string(*copies) + " held " +
                               std::to_string(held));
        }
        return 0;
    }
    short SNMPGetRelationJobNo(uint32_t job, uint32_t* related, SNMPCallback) override
    {
        requests.push_back("related " + std::to_string(job));
        *related = relatedJob;
        return 0;
    }
    void SetJobNameMibMode(uint8_t mode) override { nameMode = mode; }
    bool IsOK() override { return ok; }
};

// An SNMP access opened on a double that the test keeps a hand on.
struct OpenedAccess {
    PrinterDouble* printer = nullptr;
    std::unique_ptr<statora3::STM_SNMPControl> access;
};

inline OpenedAccess openOnDouble(const statora3::STM_Tabrix& model, int32_t jobControlMode)
{
    OpenedAccess opened;
    opened.access = std::make_unique<statora3::STM_SNMPControl>([&opened](const char*, bool) {
        auto printer = std::make_unique<PrinterDouble>();
        // The raw pointer is taken before the return hands ownership over. It is valid only while
        // the double lives, so keep access alive as long as printer is used.
        opened.printer = printer.get();
        return printer;
    });
    opened.access->stm_OpenConnection(4, model, jobControlMode, "10.0.0.9", "", true);
    return opened;
}

}  // namespace statora3_test
