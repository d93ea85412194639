/*
 * Plays the printer from a table the test edits. GetThreadStatusJobList copies the table's states
 * into list_, and count and StatusListAtIndex read that snapshot, so an edit shows there only
 * after the next fetch. GetJobInfo reads the live table instead and can already describe a job the
 * snapshot lacks. The numbers map is separate: the test fills it itself when a job should be found
 * by its id.
 */
#pragma once
// A printer's job table as the job MIB shows it, which a test or benchmark
// changes between job ticks. Every job ended with 2 sheets.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "monitor/app/stm_snmp_control.h"

namespace statora_test {

inline constexpr char kMyHost[] = "myhost";
inline constexpr char kMyOS[] = "Linux";
inline constexpr char kMyUser[] = "me";

class ScriptedPrinter : public statora::STM_PrinterJobs {
public:
    struct Job {
        uint32_t number;
        int16_t state = 3;  // pending
        uint32_t reasons = 0;
        std::string id = {};
        std::string host = kMyHost;
        std::string user = kMyUser;
        std::string os = kMyOS;
        uint32_t holdKind = 0;  // 4: stored at the printer
        std::string userID = {};
    };

    std::vector<Job> table;
    std::map<std::string, uint32_t> numbers;
    // Calls of GetJobInfo by job number, failed ones included, so a test can tell whether a job
    // was read again.
    std::map<uint32_t, int> detailReads;

    void GetThreadStatusJobList() override
    {
        list_.clear();
        for (const Job& job : table) {
            SNMPStatusJobList entry{};
            entry.JobNo = job.number;
            entry.JobStatus = job.state;
            entry.JobStatusReasons1 = job.reasons;
            list_.push_back(entry);
        }
    }
    int32_t count() const override { return static_cast<int32_t>(list_.size()); }
    // The entry belongs to list_, so the pointer is good only until the next fetch clears the
    // list.
    const SNMPStatusJobList* StatusListAtIndex(int32_t i) const override
    {
        return i >= 0 && i < count() ? &list_[static_cast<size_t>(i)] : nullptr;
    }
    int32_t GetJobInfo(uint32_t number, SNMPJobList* info) override
    {
        ++detailReads[number];
        for (const Job& job : table) {
            if (job.number == number) {
                *info = SNMPJobList{};
                info->JobNo = number;
                info->JobRelationNo = number;
                info->JobStatus = job.state;
                info->JobStatusReasons1 = job.reasons;
                info->JobAttr313 = job.holdKind;
                text(info->JobID, job.id);
                text(info->JobHostName, job.host);
                text(info->JobUserName, job.user);
                text(info->JobDocumentName, "doc" + std::to_string(number));
                text(info->JobOSName, job.os);
                text(info->JobUserID, job.userID);
                return 0;
            }
        }
        // An unknown number leaves info as the caller had it.
        return -1;
    }
    void GetJobNumber(char* id, uint32_t* number) override
    {
        // An unknown id leaves number unchanged, so the caller's starting value is what tells it
        // that nothing was found.
        if (const auto found = numbers.find(id); found != numbers.end()) {
            *number = found->second;
        }
    }
    void GetTotalSheets(uint32_t, uint32_t* sheets) override { *sheets = 2; }

private:
    static void text(uint8_t (&field)[256], const std::string& value)
    {
        // Copies no terminator: the record was zeroed just before, and stopping at 255 bytes keeps
        // the last zero. A 300-byte name arrives as its first 255.
        std::memcpy(field, value.data(), std::min<size_t>(value.size(), 255));
    }

    std::vector<SNMPStatusJobList> list_;
};

}  // namespace statora_test
