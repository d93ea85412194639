// The information service answers the administrator's address for a whole
// request, and nothing otherwise.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "infoservice/information_service.h"
#include "platform/cf/plist.h"
#include "test_support/temp_root.h"

namespace {

namespace cf = platform::cf;

// Calls the exported function with requests built in memory and settings written under a temporary
// root, and compares the answers. The settings are read anew on each call, so one test can rewrite
// the file and ask again. Each answer passes through one helper, which owns the returned value and
// turns NULL into nullopt, so both outcomes compare with a single EXPECT_EQ.
cf::Value request(bool withCTI = true, bool withPRN = true, bool withWSI = true)
{
    cf::Value dict;
    if (withCTI) {
        dict.set("CTI", "51");
    }
    if (withPRN) {
        dict.set("PRN", "Office");
    }
    if (withWSI) {
        dict.set("WSI", "1");
    }
    return dict;
}

std::optional<std::string> ask(cf::Value* asked)
{
    const std::unique_ptr<cf::Value> answer(VORNAInformationService_getGoVornaURL(asked));
    if (!answer) {
        return std::nullopt;
    }
    // EXPECT_NE records a failure but carries on, so the next line must still check for null
    // before it dereferences.
    EXPECT_NE(answer->asString(), nullptr);
    return answer->asString() != nullptr ? std::optional<std::string>(*answer->asString()) : std::nullopt;
}

class InformationService : public ::testing::Test {
protected:
    void writeSettings(const cf::Value& settings) const
    {
        root_.writeFile(infoservice::kSettingsPath, cf::writeXmlPlist(settings));
    }

    test_support::TempRoot root_;
};

TEST_F(InformationService, AWholeRequestGetsTheSettingsAddress)
{
    cf::Value settings;
    settings.set(infoservice::kKeyAddress, "https://info.example.org/printer");
    writeSettings(settings);
    struct Case {
        const char* name;
        cf::Value asked;
        std::optional<std::string> answer;
    };
    cf::Value wrongKind = request();
    // The key stays present but now holds a number, so the refusal comes from the kind of the
    // value and not from a missing key.
    wrongKind.set("PRN", 7);
    const Case cases[] = {
        {"whole", request(), "https://info.example.org/printer"},
        {"no CTI", request(false, true, true), std::nullopt},
        {"no PRN", request(true, false, true), std::nullopt},
        {"no WSI", request(true, true, false), std::nullopt},
        {"PRN not a text", wrongKind, std::nullopt},
        {"not a dictionary", cf::Value("CTI"), std::nullopt},
    };
    // The cases are const while the function takes a non-const pointer, so each pass works on its
    // own copy.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ask(&c.asked), c.answer);
    }
    EXPECT_EQ(ask(nullptr), std::nullopt);
}

TEST_F(InformationService, NoAddressWithoutTrustedSettingsGivingOne)
{
    cf::Value asked = request();
    EXPECT_EQ(ask(&asked), std::nullopt);  // no settings file

    struct Case {
        const char* name;
        std::optional<cf::Value> address;
    };
    // The first case leaves the key out of a file that is otherwise written normally, unlike the
    // check above, where there is no file.
    const Case cases[] = {
        {"no key", std::nullopt},
        {"empty", cf::Value("")},
        {"not a text", cf::Value(int64_t{1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cf::Value settings;
        if (c.address) {
            settings.set(infoservice::kKeyAddress, *c.address);
        }
        writeSettings(settings);
        EXPECT_EQ(ask(&asked), std::nullopt);
    }

    // Settings others may write are not the administrator's.
    cf::Value settings;
    settings.set(infoservice::kKeyAddress, "https://elsewhere.example.net/");
    writeSettings(settings);
    // Group write is added to the permissions the file already has. The address in it would
    // otherwise be a valid answer, so NULL here comes from the permissions alone.
    std::filesystem::permissions(root_.path(infoservice::kSettingsPath), std::filesystem::perms::group_write,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(ask(&asked), std::nullopt);
}

}  // namespace
