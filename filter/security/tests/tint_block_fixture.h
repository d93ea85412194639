/*
 * Turns a short list of choices into a complete print job and runs the tint-block generator on it.
 * SetUp only puts files into the root; a test then calls build, which makes the job, and after it
 * generator or make, which read the job build left behind. The root and the job are shared by the
 * methods, and the job has to go before the root it points into. Records are copied into byte
 * vectors and released at once, so tests never own generator memory.
 */
#pragma once
// A tint-block job for the generator's tests: a private root with the staged
// generator and camouflage data, a made-up model with tint-block support and
// its ticket, and hidden-text PDFs the test writes with cairo.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/tint_block_data.h"
#include "filter/security/generate_tint_block.h"
#include "hidden_text.h"
#include "pdf_files.h"
#include "platform/bundle/bundle.h"
#include "platform/cf/plist.h"
#include "platform/core/root.h"
#include "security_job.h"
#include "test_support/pattern_harness.h"
#include "test_support/temp_root.h"
#include "test_support/ticket_builder.h"

namespace tint_block_test {

inline constexpr const char* kMarkFolder = "/Library/Caches/Vorna/RKPrinter/Stampmarks";
inline constexpr const char* kOldMarkFolder = "/tmp/VORNALaser/Stampmarks";
inline constexpr const char* kHiddenName = "hidden.pdf";
inline constexpr const char* kModelName = "ZE TB1";
inline constexpr const char* kCamouflage =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/TintBlockData.bundle/Contents/Resources/";
inline constexpr const char* kFramework = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Tindrel.framework";

// What a job chooses.
struct JobSetup {
    int resolutionCode = 2;  // 600 dpi
    bool colourJob = false;
    int16_t colour = 0;
    int16_t arrangement = 1;  // 2: tiles
    int16_t size = 2;
    int16_t pattern = 4;  // "Clouds.raw", 256 x 256
    int16_t density = 100;
    int16_t copy = 1;
    float paperWidth = 72;  // points: 600 x 400 dots at 600 dpi
    float paperHeight = 48;
    std::string hiddenName = kHiddenName;
    int32_t jobId = 7;
    // Goes unchanged into the environment's mTrustMarkSupportMode, so a test can describe a model
    // with other support.
    int16_t support = 0x11;
};

class TintBlockFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeTicket();
        writeHiddenText(hiddenTextPdf());
    }
    // The job goes while the root with its files still exists.
    void TearDown() override { job_.reset(); }

    void writeTicket()
    {
        const platform::cf::Value ticket = tindrel_test::makeTicket(
            {{"C", tindrel_test::makePlane()}, {"M", tindrel_test::makePlane()}, {"K", tindrel_test::makePlane()}});
        // The file name has to follow kModelName, which build also gives the job as its printer
        // name.
        root().writeFile(std::string("/Res/") + kModelName + "_Ticket.plist", platform::cf::writeXmlPlist(ticket));
    }
    // Tests can call this again to replace the hidden text, or name another file or folder to
    // control where one is found.
    void writeHiddenText(const std::string& pdf, const std::string& name = kHiddenName,
                         const char* folder = kMarkFolder)
    {
        root().writeFile(std::string(folder) + "/" + name, pdf);
    }

    filter::job::GlobalVPParams& build(const JobSetup& s = {})
    {
        // Without this the new job would be constructed while the old one is still alive, because
        // make_unique runs before the assignment destroys the old object.
        job_.reset();
        // The resource folder is handed over with its trailing slash, as path() gives none.
        const std::string folder = root().path("/Res").string() + "/";
        job_ = std::make_unique<security_test::SecurityJob>(
            [&s, folder](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
                env.mTrustMarkSupportMode = s.support;
                security_test::setPascal(env.mResourceURL, sizeof env.mResourceURL, folder);
                security_test::setPascal(env.mPrinterName, sizeof env.mPrinterName, kModelName);
                // The model offers resolution codes 1 to 3, so resolutionCode should stay in that
                // range.
                env.mResolutionCount = 3;
                env.mResolutionList[0] = 1;
                env.mResolutionList[1] = 2;
                env.mResolutionList[2] = 3;
                env.mColorPrinter = 1;
                env.mSuperFineSupport = 1;
            },
            ("KlxpageResolution=" + std::to_string(s.resolutionCode)).c_str());
        filter::job::GlobalVPParams& g = *job_->params;
        g.setCUPSJobID(s.jobId);
        // The user's settings are written into the finished job, after the constructor has dealt
        // with the environment and the option string.
        auto& user = g.userParams().record();
        user.printCommon.colorMode = s.colourJob ? 1 : 0;
        auto& security = user.layout.security;
        security.isTrustMark = 1;
        security.trustMarkColor = s.colour;
        security.trustMarkPosition = s.arrangement;
        security.trustMarkSize = s.size;
        security.trustMarkPattern = s.pattern;
        security.trustMarkDensity = s.density;
        security.trustMarkCopy = s.copy;
        // Clearing the whole field first and copying at most its size less one keeps a terminator
        // at the end; a longer name is cut.
        std::memset(security.reserveName, 0, sizeof security.reserveName);
        std::memcpy(security.reserveName, s.hiddenName.data(),
                    std::min(s.hiddenName.size(), sizeof security.reserveName - 1));
        // The paper is given in points, so the default 72 x 48 becomes 72 * 600 / 72 = 600 by 48 *
        // 600 / 72 = 400 dots.
        job_->secu().trustMarkPaperRect = {0, 0, s.paperWidth, s.paperHeight};
        return g;
    }

    // A generator for the job as it stands.
    std::unique_ptr<filter::security::GenerateTintBlock> generator()
    {
        const auto param = filter::security::tintBlockParamOf(*job_->params);
        EXPECT_TRUE(param.has_value());
        return std::make_unique<filter::security::GenerateTintBlock>(&*param, *job_->params);
    }

    // The record of a generation, or the result.
    struct Made {
        int result = 0;
        Bytes record;
    };
    Made make(int form = 0)
    {
        auto g = generator();
        Made made;
        // Initialising comes before the header is made; if it fails, its result is returned with
        // an empty record.
        made.result = g->InitTintBlock();
        if (made.result != 0) {
            return made;
        }
        unsigned char* record = nullptr;
        made.result = g->makeTintBlockHeader(&record, form);
        if (made.result == 0) {
            const auto* header = reinterpret_cast<const TintBlockDataImage*>(record);
            // The copy takes the 40-byte header and dataLength bytes behind it, and must be made
            // before the generator's own record is released on the next line.
            made.record.assign(record, record + 40 + header->dataLength);
            delTintBlockData(reinterpret_cast<TintBlockDataImage*>(record));
        } else {
            // On failure there must be nothing for the caller to release.
            EXPECT_EQ(record, nullptr);
        }
        return made;
    }

    // A root of its own again, with the ticket and the hidden text.
    void freshRoot()
    {
        job_.reset();
        // The old root goes first: each puts back the VORNA_ROOT it found.
        rootHolder_.reset();
        rootHolder_ = std::make_unique<test_support::TempRoot>();
        // SetUp is virtual, so a derived fixture's own preparation runs again too. With this
        // class's version no job exists afterwards, and the test has to call build.
        SetUp();
    }

    // Declared before job_ and therefore destroyed after it, which keeps the root alive for the
    // job.
    std::unique_ptr<test_support::TempRoot> rootHolder_ = std::make_unique<test_support::TempRoot>();
    std::unique_ptr<security_test::SecurityJob> job_;
    test_support::TempRoot& root() { return *rootHolder_; }
};

// A record's data behind its 40-byte header.
inline Bytes recordData(const Bytes& record)
{
    // Needs a record of at least 40 bytes; the empty one of a failed make must not come here.
    return Bytes(record.begin() + 40, record.end());
}

inline uint32_t recordWord(const Bytes& record, size_t at)
{
    uint32_t v = 0;
    // Copying the bytes works at any offset, aligned or not, and reads the word in the machine's
    // byte order. at + 4 must not pass the record's end.
    std::memcpy(&v, record.data() + at, sizeof v);
    return v;
}

}  // namespace tint_block_test
