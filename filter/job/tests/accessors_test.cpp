// The generated accessors: every widening rule, narrowing setters, own
// fields and the host-based forwarders without a host-based object.

#include <gtest/gtest.h>

#include "fake_models.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"

namespace filter::job {
namespace {

TEST(GlobalVPAccessors, EveryWideningRuleExtendsAsItsFieldIsSigned)
{
    static_assert(vp::S8::widen(static_cast<int8_t>(-1)) == -1);
    static_assert(vp::U8::widen(static_cast<uint8_t>(255)) == 255);
    static_assert(vp::S16::widen(static_cast<int16_t>(-1)) == -1);
    static_assert(vp::U16::widen(static_cast<uint16_t>(0xFFFF)) == 0xFFFF);
    static_assert(vp::S32::widen(INT32_MIN) == INT32_MIN);
    static_assert(vp::U32::widen(0xFFFFFFFFu) == 0xFFFFFFFFu);
    static_assert(vp::U8::narrow(256) == 0);
}

TEST(GlobalVPAccessors, GeneratedRowsWidenTheirFields)
{
    test::setFakeModels({{70, 0, 0, 0, 0, 0, 0, 0, -1, static_cast<int16_t>(0xFFFF)}});
    JobServices services = testing::offlineServices(
        "*PPD-Adobe: \"4.3\"\n*ModelName: \"M\"\n*cupsModelNumber: 70\n*OpenUI *PageSize: PickOne\n"
        "*DefaultPageSize: A4\n*PageSize A4: \"\"\n*CloseUI: *PageSize\n");
    services.modelTables = &test::fakeModelCalls();
    auto job = testing::makeOfflineJob({}, services);
    ASSERT_EQ(job->dependEnv().printerID(), 70);

    _VP4Param& user = job->userParams().record();
    user.print.copies = -1;           // S16
    user.printCommon.bothside = 255;  // U8
    EXPECT_EQ(job->getPDEcopies(), -1);
    EXPECT_EQ(job->isPDEbothside(), 255);
    EXPECT_EQ(job->getDependIntersectByPrinter(), -1);        // S8
    EXPECT_EQ(job->getDependTrustMarkSupportMode(), 0xFFFF);  // U16
    job->setUnitCount(-1);
    EXPECT_EQ(job->getUnitCount(), -1);
    job->setTotalPages(INT32_MIN);
    EXPECT_EQ(job->getTotalPages(), INT32_MIN);  // S32
    job->setCMDTOffset(0xFFFFFFFFFFul);
    EXPECT_EQ(job->getCMDTOffset(), 0xFFFFFFFFFFul);  // U64

    job->setPDEstampMark(256);
    EXPECT_EQ(job->isPDEstampMark(), 0);
    job->setPDEstampMark(1);
    EXPECT_EQ(job->isPDEstampMark(), 1);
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

TEST(GlobalVPAccessors, HostBasedRowsAnswerZeroWithoutHostBasedModel)
{
    auto job = testing::makeOfflineJob();
    ASSERT_EQ(job->printHBParams(), nullptr);
    job->setHBtransmissionMode(5);
    EXPECT_EQ(job->getHBtransmissionMode(), 0);
    EXPECT_EQ(job->isHBisBackSide(), 0);
}

}  // namespace
}  // namespace filter::job
