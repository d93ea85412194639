// Seeded mutation runs over the readers of files that other processes and
// users leave in shared folders, and over dictionaries of any shape.

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/app_state_files.h"
#include "common/launch_params.h"
#include "common/preference_files.h"
#include "platform/cf/plist.h"
#include "pref_test_util.h"
#include "test_support/fuzz_run.h"

namespace {

namespace cf = platform::cf;
using kernova_test::PrefFilesTest;

// Both tests loop this many times and pick their subject in turn, so 3000 rounds give each of the
// eight seed files 375 mutations and each of the three dictionary names 1000 passes.
constexpr int kIterations = 3000;

std::string fileText(const test_support::TempRoot& root, const std::string& path)
{
    return root.readFile(path);
}

TEST_F(PrefFilesTest, ReadersOfSharedFilesStayInsideTheirRecords)
{
    // Seeds made by the writers themselves.
    _LaunchParam launch{};
    std::strcpy(reinterpret_cast<char*>(launch.PrinterName), "Office");
    ASSERT_EQ(writeLaunchFile(&launch), 0);
    DocInformation document{};
    std::strcpy(document.documentName, "Report");
    // The seed list expects this file as Q_DocInformation.xml, so the -1 has to match the -1 that
    // the check passes to its count and read calls.
    ASSERT_EQ(writeDocInformationXML("Q", -1, &document), 0);
    _PrinterInfo printer{};
    ASSERT_EQ(writePrinterInfoPref("Q", &printer), 0);
    _UserStampInfo stamp{};
    ASSERT_EQ(setUserStampInfo(0, "Q", &stamp), 0);
    ReserveJobInfo job{};
    std::strcpy(job.jobPassword, "1234");
    // No writer is called for the job record: its raw bytes become the seed, so the password is
    // put through convPassData here first.
    convPassData(job.jobPassword, 1);

    const std::string caches = kernova_test::kCachesFolder;
    const std::string machine = kernova_test::kMachineFolder;
    const std::string user = kernova_test::kUserFolder;
    struct Seed {
        std::string path;
        std::string bytes;
    };
    // The first four seeds come from the writers, the launch file as the raw struct handed to its
    // writer. The others are built by hand; the _HB one needs its explicit length of 4, as the
    // literal starts with zero bytes.
    const std::vector<Seed> seeds = {
        {caches + "/LaunchParam", std::string(reinterpret_cast<const char*>(&launch), sizeof launch)},
        {caches + "/Q_DocInformation.xml", fileText(root_, caches + "/Q_DocInformation.xml")},
        {user + "/PrinterInfo.plist", fileText(root_, user + "/PrinterInfo.plist")},
        {user + "/StampInfo.plist", fileText(root_, user + "/StampInfo.plist")},
        {machine + "/Q_0001_ReserveJobInfo", std::string(reinterpret_cast<const char*>(&job), sizeof job)},
        {machine + "/Q_StampInfo", std::string(2 * 1256, 'S')},
        {caches + "/Q_HB", std::string("\0\0\x01\x02", 4)},
        {caches + "/Q_AppMonitorInfo", std::string(260, '\x01')},
    };
    // An input is the file's path in the root, a line end and the file's
    // bytes; only the bytes are mutated.
    test_support::FuzzRun fuzz("shared_files", 20240611);
    // Seeds are taken in turn: round 10 gives 10 % 8 = 2, the PrinterInfo.plist seed.
    const auto make = [&](int round) {
        const Seed& seed = seeds[static_cast<size_t>(round) % seeds.size()];
        return seed.path + "\n" + fuzz.mutator().mutate(seed.bytes);
    };
    // Corpus inputs and fresh mutations both pass through here. The split is at the first line
    // end, so later line ends belong to the file's bytes.
    const auto check = [&](const std::string& input) {
        const size_t lineEnd = input.find('\n');
        ASSERT_NE(lineEnd, std::string::npos) << "no path line";
        const std::string path = input.substr(0, lineEnd);
        // A corpus entry could name a different path; stopping here keeps the run to files that
        // one of the readers below opens.
        ASSERT_TRUE(std::any_of(seeds.begin(), seeds.end(), [&](const Seed& seed) { return seed.path == path; }))
            << "not a shared file the readers take: " << path;
        // One file changes per input, yet all the readers run, so the others meet what the writers
        // or earlier rounds left behind.
        root_.writeFile(path, input.substr(lineEnd + 1));

        std::array<uint8_t, 792> buffer{};
        readAndDeleteLaunchFile(buffer.data());
        DocInformation read{};
        // The bound is inclusive and one past the count, so a file that reports two documents is
        // read at 0, 1, 2 and 3, the last two out of range.
        for (int32_t index = 0; index <= getDocInfoCount("Q", -1) + 1; ++index) {
            readDocInformationXML("Q", -1, &read, index);
        }
        _PrinterInfo printerRead{};
        readPrinterInfoPref("Q", &printerRead);
        _UserStampInfo stampRead{};
        getUserStampInfo(0, "Q", &stampRead);
        ReserveJobInfo jobRead{};
        readReserveJobInfoV3("Q", 1, &jobRead);
        // A password without a terminator inside its field would make strlen run on into whatever
        // follows the record.
        ASSERT_LT(std::strlen(jobRead.jobPassword), sizeof jobRead.jobPassword);
        getUserStampInfoCount(0, "Q");
        int32_t value = 0;
        readAndDeleteVPWFile("Q", &value);
        isVPWPrintMonitorFlag("Q");
    };
    // Saved inputs go first, so a known failure shows before any new mutation is tried.
    fuzz.replayCorpus(check);
    fuzz.rounds(kIterations, make, check);
}

cf::Value randomValue(std::mt19937& random)
{
    switch (random() % 7) {
    case 0:
        // The second draw is scaled by 65536, so values reach down to about -2^48, far outside
        // what a 32-bit field can hold.
        return cf::Value(static_cast<int64_t>(random()) - static_cast<int64_t>(random()) * 65536);
    case 1:
        return cf::Value(static_cast<double>(static_cast<int32_t>(random())) / 7.0);
    case 2:
        return cf::Value(random() % 2 == 0);
    case 3:
        return cf::Value(std::string(random() % 400, static_cast<char>('a' + random() % 26)));
    case 4:
        // The first three bytes form one UTF-8 character and 0xFF is not valid UTF-8. Lengths 1
        // and 2 cut the character short, 3 is whole and 4 adds the bad byte.
        return cf::Value(std::string("\xE6\x97\xA5\xFF", 1 + random() % 4));
    case 5:
        return cf::Value(cf::Data(random() % 8, 1));
    default:
        return cf::Value(cf::Array{});
    }
}

TEST(PrefDictionaryFuzz, AnyValueUnderAnyKeyStaysInsideTheRecord)
{
    const std::array<const char*, 3> names = {"StampInfo", "PrinterInfo", "ReserveJob"};
    std::mt19937 random(7);
    for (int i = 0; i < kIterations; ++i) {
        const char* name = names[static_cast<size_t>(i) % names.size()];
        // Every key of the record, with values of random kinds.
        alignas(8) std::array<uint8_t, sizeof(_UserStampInfo)> record{};
        cf::Value dictionary;
        // Writing a zeroed record first yields the keys that belong to this name. The one buffer,
        // sized for _UserStampInfo, serves all three names, so it has to be at least as large as
        // the other records.
        ASSERT_EQ(writeDictionaryData(&dictionary, name, record.data()), 0);
        // About one value in three is replaced and the rest keep their proper kind, so the reader
        // meets good and bad values side by side.
        for (auto& [key, value] : *dictionary.asDict()) {
            if (random() % 3 == 0) {
                value = randomValue(random);
            }
        }
        // The result is not checked, because a dictionary with odd values may be accepted or
        // refused.
        readDictionaryData(&dictionary, name, record.data());
    }
}

}  // namespace
