// The output-intent profile: the last three-component profile among the
// catalog's intents is kept; other entries are passed over.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <filesystem>
#include <string>
#include <vector>

#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"
#include "pdf_files.h"
#include "platform/pdf/document.h"

namespace filter::job {
namespace {

// Builds small PDF files whose catalogs list chosen output intents, then checks which ICC profile
// a job keeps from them. Little CMS makes two different RGB profiles as byte strings; the fixture
// writes them as streams into a PDF and opens it. Each test passes the catalog to
// getICCProfileFromOutputIntent and reads the result back through getICCColorRef, comparing raw
// profile bytes or the shared colour space.
std::string saved(cmsHPROFILE profile)
{
    // The first call has no buffer and only reports the size needed; the second fills the string
    // made to that size.
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    // The handle is closed here, so callers pass a profile they no longer use.
    cmsCloseProfile(profile);
    return bytes;
}

std::string srgb()
{
    return saved(cmsCreate_sRGBProfile());
}

// An RGB profile other than sRGB: gamma 1.8 on the same primaries.
std::string gamma18()
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // The profile holds its own copy of the curve, so the one curve used for all three channels is
    // freed once, before saving.
    cmsFreeToneCurve(curve);
    return saved(profile);
}

// With a profile, document() writes the array element itself and ignores entry; without one, entry
// goes into the array as it stands.
struct Intent {
    std::string entry;  // the array element, written as is
    std::string profileDict;
    std::string profile;  // stream data; empty for no stream object
};

class OutputIntent : public ::testing::Test {
protected:
    // A document whose catalog lists the intents (nullopt: no OutputIntents).
    platform::pdf::Document document(const std::optional<std::vector<Intent>>& intents)
    {
        pdf_files::PdfBuilder pdf = pdf_files::onePage("");
        std::string array;
        // Profile streams are numbered from 10, clear of the catalog (1) and the page tree (2).
        int num = 10;
        for (const Intent& intent : intents.value_or(std::vector<Intent>{})) {
            if (intent.profile.empty()) {
                array += intent.entry + " ";
                continue;
            }
            pdf.stream(num, intent.profileDict, intent.profile);
            array += "<< /Type /OutputIntent /S /GTS_PDFX /DestOutputProfile " + std::to_string(num) + " 0 R >> ";
            ++num;
        }
        // Writes object 1 with the intents in place. An empty list still writes an empty
        // OutputIntents array, while nullopt leaves the key out, so the two cases stay distinct.
        pdf.object(1, intents ? "<< /Type /Catalog /Pages 2 0 R /OutputIntents [" + array + "] >>"
                              : "<< /Type /Catalog /Pages 2 0 R >>");
        const auto path = std::filesystem::path(::testing::TempDir()) / "output_intent.pdf";
        pdf.write(path);
        return platform::pdf::Document::open(path.string());
    }

    std::unique_ptr<GlobalVPParams> job = testing::makeOfflineJob();
};

// A missing colour space becomes the word none, so one string comparison covers both outcomes.
std::string profileOf(const std::optional<platform::gfx::ColorSpace>& space)
{
    return space ? std::string(space->profile().begin(), space->profile().end()) : std::string("none");
}

TEST_F(OutputIntent, TheLastRgbProfileIsKeptAndOthersArePassedOver)
{
    const std::string first = srgb(), second = gamma18();
    // If both profiles had the same bytes, the cases about which one wins would prove nothing.
    ASSERT_NE(first, second);
    struct Case {
        const char* name;
        std::optional<std::vector<Intent>> intents;
        std::string want;
    };
    const Case cases[] = {
        {"no OutputIntents", std::nullopt, "none"},
        {"empty array", std::vector<Intent>{}, "none"},
        {"one RGB", std::vector<Intent>{{"", "/N 3", first}}, first},
        {"CMYK only", std::vector<Intent>{{"", "/N 4", first}}, "none"},
        {"no N", std::vector<Intent>{{"", "", first}}, "none"},
        {"later RGB wins", std::vector<Intent>{{"", "/N 3", first}, {"", "/N 3", second}}, second},
        {"CMYK after RGB", std::vector<Intent>{{"", "/N 3", first}, {"", "/N 4", second}}, first},
        {"entries that are no intents",
         std::vector<Intent>{{"", "/N 3", first},
                             {"7", "", ""},
                             {"<< /S /GTS_PDFX >>", "", ""},
                             {"<< /DestOutputProfile 3 0 R >>", "", ""}},
         first},
        {"no profile behind N 3", std::vector<Intent>{{"", "/N 3", second}, {"", "/N 3", "not a profile"}}, second},
        {"compressed profile", std::vector<Intent>{{"", "/N 3 /Filter /FlateDecode", pdf_files::deflate(second)}},
         second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new job for each case, since a profile kept from an earlier case would spoil those
        // that expect none.
        auto fresh = testing::makeOfflineJob();
        const platform::pdf::Document doc = document(c.intents);
        ASSERT_TRUE(doc.ok());
        fresh->getICCProfileFromOutputIntent(doc.catalog());
        EXPECT_EQ(profileOf(fresh->getICCColorRef()), c.want);
    }
}

TEST_F(OutputIntent, TheKeptSpaceIsSharedWithEveryCaller)
{
    EXPECT_FALSE(job->getICCColorRef());
    const platform::pdf::Document doc = document(std::vector<Intent>{{"", "/N 3", srgb()}});
    job->getICCProfileFromOutputIntent(doc.catalog());
    const auto a = job->getICCColorRef(), b = job->getICCColorRef();
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->sameSpace(*b));
    EXPECT_EQ(a->components(), 3);
    job->getICCProfileFromOutputIntent(platform::pdf::Value());  // a null catalog changes nothing
    EXPECT_TRUE(job->getICCColorRef()->sameSpace(*a));
}

}  // namespace
}  // namespace filter::job
