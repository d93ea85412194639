// The rules the constructor applies last: the forced settings, the paper
// type of post cards and envelopes, and the tint-block bits by print mode.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_models.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"

namespace filter::job {
namespace {

using Edit = std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)>;

// The sample PPD and the made-up model table must carry the same number, or the job would not find
// the model that a test has edited.
constexpr int16_t kModel = 60;

// A job on the made-up model; status, when given, is what the printer answers.
std::unique_ptr<GlobalVPParams> jobOn(const test::FakeModel& model, const std::string& options,
                                      const std::function<void(_ZRKStatus&)>& status = nullptr)
{
    // The table has to be in place before the job is built, because the rules under test run
    // inside the constructor.
    test::setFakeModels({model});
    JobServices services = testing::offlineServices(testing::samplePpd(kModel));
    services.modelTables = &test::fakeModelCalls();
    if (status) {
        // The callback is captured by value, so the services hold their own copy and do not depend
        // on the parameter's lifetime. It fills the record first and then reports success with 0.
        // Without a callback the offline services keep their own status request.
        services.statusRequest = [status](_TabrixEnvironment*, _ZRKStatus* record, const char*, bool) {
            status(*record);
            return 0;
        };
    }
    testing::OfflineJob offline;
    offline.options = options;
    return testing::makeOfflineJob(offline, services);
}

// A null edit is accepted and handed on as it is; cases use it for a model with no special
// support.
test::FakeModel modelWith(Edit edit)
{
    test::FakeModel model{kModel};
    model.edit = std::move(edit);
    return model;
}

// Skip-blank is asked for in the first five rows. It is forced off for manual duplex only when the
// job is two-sided, and for a booklet only when the model supports booklets. The last three rows
// ask for a reserved job: mode 3 is dropped when there is a RAM disk but no hard disk, while mode
// 2 survives on the RAM disk alone.
TEST(SettledRules, ForcedSettings)
{
    const Edit manualDuplex = [](_TabrixEnvironment& e, _TabrixEnvironmentNext&) { e.mManualDuplexMode = 1; };
    const Edit booklet = [](_TabrixEnvironment& e, _TabrixEnvironmentNext&) { e.mBookletSupport = 1; };
    const auto ramDiskOnly = [](_ZRKStatus& s) {
        s.hasRAMDisk = 1;
        s.hasHDDUnit = 0;
    };
    const auto withDisk = [](_ZRKStatus& s) {
        s.hasRAMDisk = 1;
        s.hasHDDUnit = 1;
    };
    struct Case {
        const char* name;
        Edit edit;
        uint8_t reserveJob;
        std::string options;
        std::function<void(_ZRKStatus&)> status;
        int skipBlank;
        int reserved;
    };
    // The trailing space matters, since each row appends further options directly to this text.
    const std::string skip = "KlxpageSkipBlankPage=1 ";
    // Ends in an equals sign so that a row adds just the mode digit.
    const std::string reserve = "KlxpageReserveJobSwitch=1 KlxpageReserveJobMode=";
    const Case cases[] = {
        {"manual duplex, two-sided", manualDuplex, 0, skip + "KlxpageDuplex=1", nullptr, 0, 0},
        {"manual duplex, one-sided", manualDuplex, 0, skip + "KlxpageDuplex=0", nullptr, 1, 0},
        {"printer duplex model, two-sided", nullptr, 0, skip + "KlxpageDuplex=1", nullptr, 1, 0},
        {"booklet", booklet, 0, skip + "KlxpageDuplex=1 KlxpageBookletSwitch=1", nullptr, 0, 0},
        {"booklet on a model without", nullptr, 0, skip + "KlxpageDuplex=1 KlxpageBookletSwitch=1", nullptr, 1, 0},
        {"RAM disk, reserve mode 3", nullptr, 1, reserve + "3", ramDiskOnly, 0, 0},
        {"RAM disk, reserve mode 2", nullptr, 1, reserve + "2", ramDiskOnly, 0, 1},
        {"hard disk, reserve mode 3", nullptr, 1, reserve + "3", withDisk, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeModel model = modelWith(c.edit);
        model.reserveJob = c.reserveJob;
        const auto job = jobOn(model, c.options, c.status);
        EXPECT_EQ(job->isPDEskipBlankPage(), c.skipBlank);
        EXPECT_EQ(job->isPDEreserveJob(), c.reserved);
    }
}

TEST(SettledRules, PostCardsAndEnvelopesGetPaperTypeOne)
{
    constexpr int16_t kCode = 12;
    // The model's one paper, "A4" with code 12, in its paper-size list.
    const auto paper = [](_TabrixEnvironment& e) {
        e.mPaperSizeCount = 1;
        // The paper-size list is filled from index 1, so a count of 1 means that slot 1 is the one
        // in use.
        e.mPaperSizeList[1] = kCode;
        e.mPaperRecord.ihDPI = e.mPaperRecord.ivDPI = 600;
        e.mPaperRecord.paperSizeCount = 1;
        _PaperArea& a4 = e.mPaperRecord.paperArea[0];
        // The name is a length byte followed by its characters: 2, then A and 4, without a
        // terminator.
        a4.paperName[0] = 2;
        std::memcpy(a4.paperName + 1, "A4", 2);
        a4.paperCode = kCode;
        // At 600 dpi, 7016 by 4958 dots is about 11.7 by 8.3 inches, the size of A4. The page area
        // below is inset by 100 dots on each side, for example 7016 - 100 = 6916.
        a4.rPaper = {0, 0, 7016, 4958};
        a4.rPage = {100, 100, 6916, 4858};
    };
    struct Case {
        const char* name;
        std::vector<int32_t> postCards, envelopes, allowedTypes;
        uint8_t paperTypeMode;
        int paperType;
    };
    // Every row asks for paper type 7 on paper code 12. A post card entry turns it into 1 unless
    // the allowed types contain 7. An envelope entry turns it into 1 even when 7 is allowed, as
    // the sixth row shows. Mode 2 switches the whole rule off.
    const Case cases[] = {
        {"no list", {}, {}, {}, 0, 7},
        {"post card", {kCode}, {}, {}, 0, 1},
        {"post card, type allowed", {3, kCode}, {}, {5, 7}, 0, 7},
        {"post card, type not allowed", {kCode}, {}, {5}, 0, 1},
        {"envelope", {}, {kCode}, {}, 0, 1},
        {"envelope after an allowed post card", {kCode}, {kCode}, {7}, 0, 1},
        {"other paper listed", {13}, {14}, {}, 0, 7},
        {"paper-type mode 2 keeps the type", {kCode}, {kCode}, {}, 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fill = [](int32_t* list, int32_t* count, const std::vector<int32_t>& entries) {
            *count = static_cast<int32_t>(entries.size());
            for (size_t i = 0; i < entries.size(); ++i) {
                // Entry i goes to slot i + 1, the same one-based layout as the paper-size list,
                // while the count holds just the number of entries.
                list[i + 1] = entries[i];
            }
        };
        const auto job = jobOn(modelWith([&](_TabrixEnvironment& e, _TabrixEnvironmentNext& n) {
                                   paper(e);
                                   n.mPaperTypeMode = c.paperTypeMode;
                                   fill(n.mChangePaperSizeList, &n.mChangePaperSizeListCount, c.postCards);
                                   fill(n.mInactivePaperSizeList, &n.mInactivePaperSizeListCount, c.envelopes);
                                   fill(n.mChangePaperTypeList, &n.mChangePaperTypeListCount, c.allowedTypes);
                               }),
                               "media=A4 KlxpagePaperType=7");
        // If the paper were not resolved to code 12, no list could match it, and the rows that
        // expect 7 would pass without testing anything.
        ASSERT_EQ(job->getPaperCode(), kCode);
        EXPECT_EQ(job->getPDEpaperType(), c.paperType);
    }
}

TEST(SettledRules, TintBlockBitsFollowThePrintMode)
{
    struct Case {
        const char* name;
        uint8_t s04;
        uint16_t mask;
        const char* options;
        int printMode;
        int want;
    };
    const char* tint = "KlxpageTrustMarkSwitch=1 KlxpagePrintingMode=";
    // Mode 2 clears 0x0100 and mode 3 clears 0x0200, but only when both bits are set: 0x0301
    // becomes 0x0201 or 0x0101. With 0x0101 alone, mode 2 leaves the mask as it is, so the bit it
    // would clear stays.
    const Case cases[] = {
        {"print mode 2", 1, 0x0301, "2", 2, 0x0201},
        {"print mode 3", 1, 0x0301, "3", 3, 0x0101},
        {"one bit only", 1, 0x0101, "2", 2, 0x0101},
        {"not fourth generation", 0, 0x0301, "2", 2, 0x0301},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeModel model = modelWith([](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
            e.mDriverPageSupportLevelMonochrome = 1;  // print mode 2 stays
            e.mPrinterPageSupportLevel = 1;           // print mode 3 stays
        });
        model.klxpageS04 = c.s04;
        model.trustMarkSupportMode = static_cast<int16_t>(c.mask);
        const auto job = jobOn(model, std::string(tint) + c.options);
        ASSERT_EQ(job->isPDEtrustMark(), 1);
        // Guards the premise of the row: had the model replaced the requested print mode, the mask
        // would be judged against the wrong rule.
        ASSERT_EQ(job->getCurrentPrintMode(), c.printMode);
        EXPECT_EQ(job->getDependTrustMarkSupportMode(), c.want);
    }
    // Without the tint block nothing changes.
    test::FakeModel model{kModel, 0, 0, 0, 0, 0, 1};
    model.trustMarkSupportMode = 0x0301;
    // The same mask and print mode gave 0x0201 in the first row; here the options leave out the
    // trust mark switch, so the mask comes back whole.
    EXPECT_EQ(jobOn(model, "KlxpagePrintingMode=2")->getDependTrustMarkSupportMode(), 0x0301);
}

}  // namespace
}  // namespace filter::job
