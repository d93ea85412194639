// Seeded mutation runs over what printers and the Parvo family's writer
// hand the older monitor: job records with texts that fill their fields,
// and document-information files with any block lengths (checked under the
// sanitizers).

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "monitor/older/stm_doc_info.h"
#include "monitor/older/stm_job_info.h"
#include "parvo_file.h"
#include "test_support/fuzz_run.h"
#include "test_support/temp_root.h"
#include "test_support/test_rounds.h"

namespace {

using namespace statora3;

// Q and 0004 in the name match the queue "Q" and the 4 given to stm_initDocInfo below; change them
// together.
constexpr const char* kParvoFile = "/Library/Printers/VORNA/ZavadEduzero/Preferences/docInfo/Q_0004_docInfo";

// Each round writes a mutated copy of a valid two-record file and reads it into a fresh list.
// Damage is not an error: the read must return 0 and the file must be gone afterwards. The bound
// on the list leaves room for a part record at the end: 70 bytes give 70 / 28 = 2, so at most 2 *
// (2 + 1) = 6 entries.
TEST(OlderJobRecordsFuzz, ParvoFilesAreReadWithinTheirBlocks)
{
    test_support::TempRoot root;
    test_support::FuzzRun run("older_docinfo_file", 0x35104);
    const std::string seed = statora3_test::parvoFile(2, {{5, 6, "report", 4, "id-5"}, {6, 6, "report", 4, "id-6"}});
    const auto check = [&](const std::string& input) {
        root.writeFile(kParvoFile, input);
        STM_DocInfo list;
        list.stm_initDocInfo("Q", 4, 4, "host", "user", nullptr, nullptr);
        EXPECT_EQ(list.stm_ReadDocInfoFile(true), 0);
        EXPECT_FALSE(std::filesystem::exists(root.path(kParvoFile)));
        // At most one record and its verification record per 28 bytes, the
        // size of a record of empty blocks.
        EXPECT_LE(list.stm_DocInfoList().size(), 2 * (input.size() / 28 + 1));
        for (const auto& record : list.stm_DocInfoList()) {
            EXPECT_LE(record->stm_DocumentName().size(), 255u);
            EXPECT_LE(record->stm_JobID().size(), kJobIDCompared);
        }
    };
    const int rounds = run.rounds(
        300, [&](int) { return run.mutator().mutate(seed); }, check);
    // Fails if the run ended before its full number of rounds.
    EXPECT_EQ(rounds, test_support::scaledRounds(300));
}

TEST(OlderJobRecordsFuzz, JobRecordsAreReadWithinTheirFields)
{
    test_support::FuzzRun run("older_job_record", 0x35112);
    // Random bytes stop short of the Next pointer, so no made-up address gets into the record.
    constexpr size_t kRecordBytes = offsetof(SNMPJobList, Next);
    const auto check = [&](const std::string& input) {
        SNMPJobList record{};
        std::memcpy(&record, input.data(), std::min(input.size(), kRecordBytes));
        record.Next = nullptr;
        for (const int32_t mode : {1, 4}) {
            STM_STMJobInfo job;
            job.stm_STMJobInfo(mode, "host", "os", "user");
            // A record may be refused; only an accepted one has its texts and type checked.
            if (job.stm_setSTMJobList(record, 1, mode == 4, nullptr) != 0) {
                continue;
            }
            for (const std::string* text : {&job.stm_JobHostName(), &job.stm_JobID(), &job.stm_JobDocumentName(),
                                            &job.stm_JobUserName(), &job.stm_JobTitle(), &job.stm_JobUserID()}) {
                // 256, not 255: random bytes may fill a 256-byte name field with no closing zero,
                // and the text must then end with the field.
                EXPECT_LE(text->size(), 256u);
            }
            EXPECT_GE(job.stm_JobType(), 1);
            EXPECT_LE(job.stm_JobType(), 5);
        }
    };
    const int rounds = run.rounds(
        300, [&](int) { return run.mutator().bytes(kRecordBytes); }, check);
    EXPECT_EQ(rounds, test_support::scaledRounds(300));
}

}  // namespace
