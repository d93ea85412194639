// The generated accessors: every widening rule, narrowing setters, own
// fields and the host-based forwarders without a host-based object.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

#include "fake_models.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"

namespace filter::job {
namespace {

// Checks that values written to a job come back through its getters with the right width and sign,
// that string getters copy or point as they should, and that cancel and failure flags behave. The
// tests write either through the job's setters or straight into the user record, then read through
// the public getters. Jobs come from makeOfflineJob, and the widening test adds a fake host-based
// model because its HB accessors need a host-based object behind them.
TEST(GlobalVPAccessors, EveryWideningRuleExtendsAsItsFieldIsSigned)
{
    // These are checked at compile time. The same bits 0xFF must give -1 through the signed rule
    // and 255 through the unsigned one, and narrow keeps the low byte, so 256 becomes 0.
    static_assert(vp::S8::widen(static_cast<int8_t>(-1)) == -1);
    static_assert(vp::U8::widen(static_cast<uint8_t>(255)) == 255);
    static_assert(vp::S16::widen(static_cast<int16_t>(-1)) == -1);
    static_assert(vp::U16::widen(static_cast<uint16_t>(0xFFFF)) == 0xFFFF);
    static_assert(vp::S32::widen(INT32_MIN) == INT32_MIN);
    static_assert(vp::U32::widen(0xFFFFFFFFu) == 0xFFFFFFFFu);
    static_assert(vp::U8::narrow(256) == 0);
}

// A host-based model whose capability fields hold all-ones values.
std::unique_ptr<GlobalVPParams> allOnesJob()
{
    // The last three values come back through getDependForInformation, getDependIntersectByPrinter
    // and getDependTrustMarkSupportMode. The final one is stored as a signed 16-bit -1 but has to
    // read as 65535. The ID 70 must match the number in the PPD below, or the job would not find
    // this record.
    test::setFakeModels({{70, 0, 0, 0, 0, 1, 0, 0xFFFFFFFFu, -1, static_cast<int16_t>(0xFFFF)}});
    JobServices services = testing::offlineServices(testing::samplePpd(70));
    services.modelTables = &test::fakeModelCalls();
    return testing::makeOfflineJob({}, services);
}

TEST(GlobalVPAccessors, GeneratedRowsWidenByEveryRule)
{
    auto job = allOnesJob();
    ASSERT_EQ(job->dependEnv().printerID(), 70);
    // The HB setters below are dropped when there is no host-based object, so the test stops here
    // instead of failing later on zeros.
    ASSERT_NE(job->printHBParams(), nullptr);

    _VP4Param& user = job->userParams().record();
    user.print.copies = -1;
    user.layout.stampMarkNo = INT16_MIN;
    user.printCommon.bothside = 255;
    // 0x1FF has a ninth bit that must not survive: the getter answers 255.
    user.printSetting.dotCorrectionMulti = 0x1FF;
    user.printSetting.LUTOutRate = 0xFFFF;
    user.colorCorrection.colorCorrectionType = -1;
    user.layout.security.trustMarkAlignment = -128;
    user.layout.fontInformation.fontValue1 = 0xFFFFFFFFu;
    job->setTotalPages(INT32_MIN);
    // This value has 40 bits set, so a path through a 32-bit type would lose the upper eight.
    job->setCMDTOffset(0xFFFFFFFFFFul);
    // A flag reads back as 0 or 1, so 7 is expected as 1 in the first row.
    job->setIsLandScape(7);
    job->setHBSPtopSkip(static_cast<short>(-2));              // short widened to the int field
    job->setHBbandByte(static_cast<unsigned short>(0xFFFF));  // unsigned short to unsigned int
    job->setHBSBplaneNum(200);

    // A double holds every 32-bit integer and 2^40 - 1 exactly, so one column can compare results
    // of different types without rounding.
    struct Row {
        const char* rule;
        const char* accessor;
        double got;
        double want;
    };
    const Row rows[] = {
        {"Flag", "isLandScape", static_cast<double>(job->isLandScape()), 1},
        {"S8", "getDependIntersectByPrinter", static_cast<double>(job->getDependIntersectByPrinter()), -1},
        {"S8", "getPDEcolorCorrectionType", static_cast<double>(job->getPDEcolorCorrectionType()), -1},
        {"S8", "getPDEtrustMarkAlignment", static_cast<double>(job->getPDEtrustMarkAlignment()), -128},
        {"U8", "isPDEbothside", static_cast<double>(job->isPDEbothside()), 255},
        {"U8", "getPDEDotCorrectionMulti", static_cast<double>(job->getPDEDotCorrectionMulti()), 255},
        {"U8", "getHBSBplaneNum", static_cast<double>(job->getHBSBplaneNum()), 200},
        {"S16", "getPDEcopies", static_cast<double>(job->getPDEcopies()), -1},
        {"S16", "getPDEstampMarkNo", static_cast<double>(job->getPDEstampMarkNo()), INT16_MIN},
        {"U16", "getDependTrustMarkSupportMode", static_cast<double>(job->getDependTrustMarkSupportMode()), 0xFFFF},
        {"U16", "getPDELutOutRate", static_cast<double>(job->getPDELutOutRate()), 0xFFFF},
        {"S32", "getTotalPages", static_cast<double>(job->getTotalPages()), INT32_MIN},
        {"S32", "getHBSPtopSkip", static_cast<double>(job->getHBSPtopSkip()), -2},
        {"U32", "getDependForInformation", static_cast<double>(job->getDependForInformation()), 0xFFFFFFFFu},
        {"U32", "getPDEstampMarkFontID", static_cast<double>(job->getPDEstampMarkFontID()), 0xFFFFFFFFu},
        {"U32", "getHBbandByte", static_cast<double>(job->getHBbandByte()), 0xFFFF},
        {"U64", "getCMDTOffset", static_cast<double>(job->getCMDTOffset()), 0xFFFFFFFFFFul},
        {"F32", "getPDESecuInfTrustMarkAlpha", static_cast<double>(job->getPDESecuInfTrustMarkAlpha()), 0},
        {"F64", "getOutDpi", job->getOutDpi(), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.rule) + " " + row.accessor);
        EXPECT_EQ(row.got, row.want);
    }
    // Signed results are plain int, the unsigned 32 and 64-bit ones keep their sign.
    static_assert(std::is_same_v<decltype(job->getPDEcopies()), int32_t>);
    // The unsigned 16-bit field may come back as int32_t because 65535 fits there. 0xFFFFFFFF does
    // not fit, so the next accessor has to stay unsigned.
    static_assert(std::is_same_v<decltype(job->getDependTrustMarkSupportMode()), int32_t>);
    static_assert(std::is_same_v<decltype(job->getDependForInformation()), uint32_t>);
}

TEST(GlobalVPAccessors, FlagSettersKeepTheLowByte)
{
    auto job = testing::makeOfflineJob();
    struct Row {
        const char* setter;
        // The lambdas hold the job by reference, so the rows have to be declared after it and used
        // while it lives.
        std::function<void(int)> set;
        std::function<int32_t()> get;
    };
    const Row rows[] = {
        {"setPDEstampMark", [&](int v) { job->setPDEstampMark(v); }, [&] { return job->isPDEstampMark(); }},
        {"setPDEtrustMark", [&](int v) { job->setPDEtrustMark(v); }, [&] { return job->isPDEtrustMark(); }},
        {"setPDEprintHeader", [&](int v) { job->setPDEprintHeader(v); }, [&] { return job->isPDEprintHeader(); }},
        {"setIsPDErotate180", [&](int v) { job->setIsPDErotate180(v); }, [&] { return job->isPDErotate180(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setter);
        // 256 is 0x100, whose low byte is 0, so the flag reads as off although the argument is not
        // zero. 0x101 has the low byte 1 and reads as on.
        row.set(256);
        EXPECT_EQ(row.get(), 0);
        row.set(0x101);
        EXPECT_EQ(row.get(), 1);
    }
}

TEST(GlobalVPAccessors, StringRowsCopyWithinTheFieldAndPointIntoIt)
{
    auto job = testing::makeOfflineJob();
    _VP4Param& user = job->userParams().record();
    // The field is filled to its last byte, so it holds no terminator. The getter must stop after
    // 15 characters and write its own terminator, as buffer starts uninitialised.
    std::memset(user.printCommon.reserveJobUserName, 'u', sizeof user.printCommon.reserveJobUserName);
    char buffer[64];
    job->getPDEuserName(buffer);
    EXPECT_EQ(std::string(buffer), std::string(15, 'u'));

    // The parameter is a plain char*, hence the cast. The argument is a string literal, so the
    // method may read it but must not write to it.
    job->renameStampMarkFileName(const_cast<char*>("/tmp/stamp.pdf"));
    job->getPDEstampMarkFileName(buffer);
    EXPECT_STREQ(buffer, "/tmp/stamp.pdf");
    // Comparing addresses shows that this getter returns the record's own storage and not a copy,
    // so a later write to the field shows through the pointer.
    EXPECT_EQ(job->getPDETrustLocalizeNamePtr(), user.layout.security.trustMarkLocalizeName);
    EXPECT_STREQ(job->getPDESecuInfTrustMarkName2Ptr(), "");

    // The name is the default queue of an OfflineJob.
    job->getQueueName(buffer);
    EXPECT_STREQ(buffer, "offline");
}

TEST(GlobalVPAccessors, OwnFieldsAndFlags)
{
    auto job = testing::makeOfflineJob();
    EXPECT_EQ(job->isCancelJob(), 0);
    job->setCancelJob();
    EXPECT_EQ(job->isCancelJob(), 1);
    job->setCIOErr();
    EXPECT_EQ(job->isCIOErr(), 1);
    job->setCUPSJobID(77);
    EXPECT_EQ(job->getCUPSJobID(), 77);
    job->setDCMversion(300);
    EXPECT_EQ(job->getDCMversion(), 300);
}

// A failed job says so once, naming the page, and is cancelled; a job on
// the process's cancel flag sees a cancel that came before it was made.
TEST(GlobalVPAccessors, AFailedJobSaysSoOnceAndACancelBeforeTheJobIsKept)
{
    auto job = testing::makeOfflineJob();
    ::testing::internal::CaptureStderr();
    // Both calls fall inside one capture, so a message from the second would lengthen the text
    // compared below. The page and reason of the first call are the ones reported.
    job->failJob(3, "its content passes the operators a page may have");
    job->failJob(4, "another reason");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ERROR: Page 3 cannot be printed: its content passes the operators a page may have; the job is "
              "stopped\n");
    EXPECT_TRUE(job->isJobFailed());
    EXPECT_EQ(job->isCancelJob(), 1);

    // The job keeps the address of this flag, so the flag is declared first and outlives the job.
    std::atomic<int32_t> processFlag{1};
    JobServices services = testing::offlineServices();
    services.cancelFlag = &processFlag;
    auto shared = testing::makeOfflineJob({}, std::move(services));
    EXPECT_EQ(shared->isCancelJob(), 1);
    EXPECT_EQ(shared->cancelFlag(), &processFlag);
    // Failing a job cancels it, but a cancelled job does not count as failed.
    EXPECT_FALSE(shared->isJobFailed());
}

TEST(GlobalVPAccessors, HostBasedRowsAnswerZeroWithoutHostBasedModel)
{
    auto job = testing::makeOfflineJob();
    ASSERT_EQ(job->printHBParams(), nullptr);
    // With no host-based object the setter has nowhere to store the 5, and the getter answers 0
    // and not the last value set.
    job->setHBtransmissionMode(5);
    EXPECT_EQ(job->getHBtransmissionMode(), 0);
    EXPECT_EQ(job->isHBisBackSide(), 0);
}

}  // namespace
}  // namespace filter::job
