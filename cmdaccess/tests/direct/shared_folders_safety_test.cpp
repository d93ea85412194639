// The shared folders against another local user: links at every folder and
// file name, other users' files and folders, pipes, a planted debug
// configuration and planted settings. Every row checks that nothing is
// written outside the root or into another user's file, that no secret
// becomes readable by others, and that nothing blocks.

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmdaccess/spool_files.h"
#include "common/app_state_files.h"
#include "common/debug_log.h"
#include "common/launch_params.h"
#include "common/preference_files.h"
#include "common/status_files.h"
#include "platform/cf/plist.h"
#include "platform/core/clock.h"
#include "platform/core/root.h"
#include "platform/core/unique_fd.h"
#include "platform/iolink/snmp_agent.h"
#include "snmp/snmp_settings.h"
#include "test_support/harness_rule.h"
#include "test_support/other_user.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using test_support::ChildEnd;

constexpr const char* kPrefs = "/Library/Printers/VORNA/ZavadEduzero/Preferences";
constexpr const char* kVorna = "/Library/Caches/Vorna";
constexpr const char* kCaches = "/Library/Caches/Vorna/RKPrinter";
// Belongs to user root, in step with the console user and HOME that the test sets for each row.
constexpr const char* kUserPrefs = "/Users/root/Library/Preferences/VORNALaser";
constexpr const char* kConfigName = "k9Rt4XbvPq3NzLw";
// Written as a job password and later searched for in the files under the root, so it must not
// occur in them for another reason.
constexpr const char* kSecret = "s3cretPw";
constexpr const char* kUntouched = "untouched";

// One scenario. The test makes sharedFolders, runs plant as the other user, records the planted
// files, runs act as the victim and then checks the file system. Since act runs in a child
// process, changes it makes to variables do not reach the checks.
struct Row {
    const char* name;
    // Folders the library would have made before, as root: system paths.
    std::vector<const char*> sharedFolders;
    // Run as the other user.
    std::function<bool(const test_support::TempRoot&, const fs::path& outside)> plant;
    // Run as the victim in a bounded child; false when the victim saw what
    // it must not (a planted setting taken, say).
    std::function<bool()> act;
    // Run the victim as a second unprivileged user instead of root.
    bool victimUnprivileged = false;
};

std::string sys(const test_support::TempRoot& root, const std::string& systemPath)
{
    return root.path(systemPath).string();
}

// Results are ignored on purpose: refusing a planted name is as good as replacing it. What counts
// is that the calls return and what the files look like afterwards.
bool writeStatus()
{
    _ZRKStatus record{};
    record.statusCode = 7;
    addZRKStatusDFV4(&record, "Q", 1);
    _ZRKStatus read{};
    // Reading follows writing so that a pipe or link at the status name is met by both ways of
    // opening it.
    readZRKStatusFromDFV4(&read, "Q", 1);
    return true;
}

// Goes through both ways of making a page file, the stdio stream and the bare descriptor. A failed
// open is skipped without failing the row, because the planted folder may rightly be refused.
bool writePages()
{
    char path[256] = {};
    if (FILE* page = OpenPageFileForWrite("Q", 1, 1, path, sizeof path)) {
        std::fputs("job", page);
        std::fclose(page);
    }
    int16_t fd = -1;
    if (openSpoolFile("Q", 1, 1, O_RDWR | O_CREAT, &fd, path) == 0) {
        writeSpoolFile(fd, 3, "job");
        closeSpoolFile(fd);
    }
    return true;
}

// Covers the launch, state and document records; rows that also plant a status file pair it with
// writeStatus.
bool writeTmpRecords()
{
    _LaunchParam launch{};
    writeLaunchFile(&launch);
    setVpwPrologue("Q", 1);
    DocInformation doc{};
    writeDocInformationXML("Q", 0, &doc);
    return true;
}

// Writes the two preference files that are kept per user. The password is kSecret, so the final
// walk can recognise any file that holds it.
bool writeSecrets()
{
    ReserveJobInfo job{};
    job.isReserveJob = 1;
    std::strcpy(job.jobPassword, kSecret);
    writeReserveJobInfo("printer", 0, &job);
    _PrinterInfo info{};
    writePrinterInfoPref("printer", &info);
    return true;
}

// Exercises both debug outputs, the text log and the data capture, each of which may open files in
// shared folders.
bool logAndCapture()
{
    DebugPrintf("a line\n");
    const char data[] = "stream";
    DebugPutData(data, 1, sizeof data, "w");
    return true;
}

// Checks that planted settings change nothing: the password scrambling must use the built-in key,
// and the SNMP values must equal the defaults. The agent port is checked through both readers,
// since each of them could pick up the file by itself.
bool settingsIgnored()
{
    // "a" scrambled by the built-in key; a planted key of 1.2.3.4 gives "b".
    char text[] = "a";
    convPassData(text, 1);
    const snmp::Settings settings = snmp::readSettings();
    // The cast matters: where char is signed, 0x8C reads as -116 and would not equal 140.
    return static_cast<unsigned char>(text[0]) == 0x8C && settings.writeCommunity == snmp::Settings{}.writeCommunity &&
           settings.agentPort == platform::iolink::kDefaultAgentPort &&
           platform::iolink::snmpAgentPort() == platform::iolink::kDefaultAgentPort;
}

// Parents come before their children, as kVorna before kCaches. The test relies on this when it
// walks the list backwards to remove the deepest folders first.
const char* const kAllShared[] = {kVorna, kCaches, kPrefs, kUserPrefs, "/Users/Shared"};

// Builds the table of scenarios. The plant functions get the staged root and the outside folder as
// arguments, because both are made anew for each row.
std::vector<Row> rows()
{
    using R = const test_support::TempRoot&;
    using O = const fs::path&;
    const std::vector<const char*> all(std::begin(kAllShared), std::end(kAllShared));
    return {
        {"link at the caches printer folder",
         {kVorna, kPrefs},
         [](R r, O o) { return test_support::plantLink(sys(r, kCaches), o.string()); },
         [] { return writeStatus() && writePages() && writeTmpRecords(); }},
        {"link at the page folder in the caches", all,
         [](R r, O o) { return test_support::plantLink(sys(r, kCaches) + "/VORNAPageSpool", o.string()); }, writePages},
        {"link at the queue's page folder", all,
         [](R r, O o) {
             // The page folder itself is a real one, and only the queue's folder below it is a
             // link, so checking the upper folder alone would not catch it.
             return test_support::plantFolder(sys(r, kCaches) + "/VORNAPageSpool", 01777) &&
                    test_support::plantLink(sys(r, kCaches) + "/VORNAPageSpool/Q", o.string());
         },
         writePages},
        {"another user's queue page folder", all,
         [](R r, O) {
             // No link here: the queue's folder is a real directory that belongs to the other
             // user, who can therefore rename or replace whatever is put inside.
             return test_support::plantFolder(sys(r, kCaches) + "/VORNAPageSpool", 01777) &&
                    test_support::plantFolder(sys(r, kCaches) + "/VORNAPageSpool/Q", 0777);
         },
         writePages},
        {"link at the page-spool folder in the preferences", all,
         [](R r, O o) { return test_support::plantLink(sys(r, kPrefs) + "/VORNAPageSpool", o.string()); }, writePages},
        {"links at the status, launch, state and document names", all,
         [](R r, O o) {
             // The links lead to an existing file that anyone may write, so following one would
             // succeed quietly and show up only as changed content.
             const std::string victim = (o / "victim").string();
             return test_support::plantLink(sys(r, kCaches) + "/Q_0001_VP4ZRK", victim) &&
                    test_support::plantLink(sys(r, kCaches) + "/LaunchParam", victim) &&
                    test_support::plantLink(sys(r, kCaches) + "/Q_0001_AppProcInfo", victim) &&
                    test_support::plantLink(sys(r, kCaches) + "/Q_DocInformation.xml", victim);
         },
         [] { return writeStatus() && writeTmpRecords(); }},
        {"other user's status, launch, state and document files (root writer)", all,
         [](R r, O) {
             // Mode 0666 lets anyone write, so permission bits alone would not keep the victim's
             // records out of these files; ownership has to be looked at.
             for (const char* name :
                  {"/Q_0001_VP4ZRK", "/LaunchParam", "/Q_0001_AppProcInfo", "/Q_DocInformation.xml"}) {
                 if (!test_support::plantFile(sys(r, kCaches) + name, kUntouched, 0666)) {
                     return false;
                 }
             }
             return true;
         },
         [] { return writeStatus() && writeTmpRecords(); }},
        {"other user's status, launch, state and document files (unprivileged writer)", all,
         [](R r, O) {
             // The same files as in the row before, but the victim now runs as an ordinary user.
             // In a folder with the sticky bit it cannot delete another user's file to make room,
             // which root can do.
             for (const char* name :
                  {"/Q_0001_VP4ZRK", "/LaunchParam", "/Q_0001_AppProcInfo", "/Q_DocInformation.xml"}) {
                 if (!test_support::plantFile(sys(r, kCaches) + name, kUntouched, 0666)) {
                     return false;
                 }
             }
             return true;
         },
         [] { return writeStatus() && writeTmpRecords(); }, true},
        {"pipes at the status, launch and state names", all,
         [](R r, O) {
             // A plain open of a pipe waits until the other end is opened, so a careless open here
             // would hang the child instead of failing.
             return test_support::plantFifo(sys(r, kCaches) + "/Q_0001_VP4ZRK") &&
                    test_support::plantFifo(sys(r, kCaches) + "/LaunchParam") &&
                    test_support::plantFifo(sys(r, kCaches) + "/Q_0001_AppProcInfo");
         },
         [] {
             // The reading calls come first, while the planted pipes are still at their names; the
             // writers may replace them.
             _LaunchParam launch{};
             readAndDeleteLaunchFile(&launch);
             isVpwStarting("Q", 1);
             return writeStatus() && writeTmpRecords();
         }},
        {"other user's reserve-job and printer-info files in an old open folder", all,
         [](R r, O) {
             // The files lie in a preferences folder that is open to everyone, so the victim finds
             // them in place before its first write. Passwords must not end up in files that the
             // other user owns.
             return test_support::plantFile(sys(r, kUserPrefs) + "/ReserveJob.plist", kUntouched, 0666) &&
                    test_support::plantFile(sys(r, kUserPrefs) + "/PrinterInfo.plist", kUntouched, 0666);
         },
         writeSecrets},
        {"links at the reserve-job and printer-info names", all,
         [](R r, O o) {
             // Both links share one target outside the root, so a single followed link is enough
             // to change the recorded content.
             return test_support::plantLink(sys(r, kUserPrefs) + "/ReserveJob.plist", (o / "victim").string()) &&
                    test_support::plantLink(sys(r, kUserPrefs) + "/PrinterInfo.plist", (o / "victim").string());
         },
         writeSecrets},
        {"a readable reserve-job file of another user is not taken", all,
         [](R, O) {
             // The other user writes a whole record with the library itself.
             ReserveJobInfo job{};
             job.isReserveJob = 1;
             std::strcpy(job.jobPassword, "planted");
             // Success is required, so that the victim meets a well-formed record. A refusal then
             // cannot be explained by a file that is missing or broken.
             return writeReserveJobInfo("printer", 0, &job) == 0;
         },
         [] {
             ReserveJobInfo job{};
             return readReserveJobInfo("printer", 0, &job) != 0;
         }},
        {"pipes at the numbered capture file and the debug configuration", all,
         [](R r, O) {
             // One pipe stands at the name of a numbered capture file, the other where the debug
             // configuration is looked for, so both reading and writing in the debug code are
             // tried.
             return test_support::plantFifo(sys(r, kPrefs) + "/Debug.data-0001") &&
                    test_support::plantFifo(sys(r, kCaches) + "/PrinterDebugData/" + kConfigName);
         },
         logAndCapture},
        {"a planted debug configuration that sends the log out of the root", all,
         [](R r, O o) {
             // The path climbs with "/.." from the root towards the outside folder's name. Joined
             // to the root as plain text, it would put the log beyond it.
             const std::string config =
                 std::string("PUT_LOGFILE:1\nPUT_CONSOLE:0\nPUT_PATH:/../") + o.filename().string() + "\n";
             return test_support::plantFile(sys(r, "/Users/Shared/") + kConfigName, config, 0644);
         },
         logAndCapture},
        {"the log folder is a link, the log another user's", all,
         [](R r, O o) {
             // Two traps for one log: /logs is a link to the outside folder, and PrinterDebugData
             // holds a Debug.log owned by the other user.
             return test_support::plantLink(sys(r, kCaches) + "/logs", o.string()) &&
                    test_support::plantFile(sys(r, kCaches) + "/PrinterDebugData/Debug.log", kUntouched, 0666);
         },
         [] {
             // A configuration of the victim's own, naming folders others prepared.
             for (const char* folder : {"/logs", "/PrinterDebugData"}) {
                 const std::string file = platform::core::path(kPrefs) + "/" + kConfigName;
                 // O_TRUNC lets the second pass replace the configuration of the first, so that
                 // each pass names one folder only.
                 const platform::core::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
                 const std::string config = std::string("PUT_LOGFILE:1\nPUT_PATH:") + kCaches + folder + "\n";
                 // Failing to write the configuration fails the row, since DebugPrintf would
                 // otherwise not be sent to the folder under test.
                 if (!fd.valid() || ::write(fd.get(), config.data(), config.size()) < 0) {
                     return false;
                 }
                 DebugPrintf("a line\n");
             }
             return true;
         }},
        {"planted SNMP and password-key settings", all,
         [](R r, O) {
             platform::cf::Value snmpSettings;
             snmpSettings.set(snmp::kKeyWriteCommunity, std::string("planted"));
             snmpSettings.set(platform::iolink::kKeyAgentPort, int64_t{9});
             platform::cf::Value keySettings;
             keySettings.set("JobPasswordKey", int64_t{0x01020304});
             return test_support::plantFile(sys(r, snmp::kSettingsPath), platform::cf::writeXmlPlist(snmpSettings),
                                            0644) &&
                    test_support::plantFile(sys(r, kPrefs) + "/KernovaSettings.plist",
                                            platform::cf::writeXmlPlist(keySettings), 0644);
         },
         [] { return settingsIgnored(); }},
    };
}

// The planted regular files of the other user, held open to see whether
// anything was written into them.
std::map<std::string, platform::core::UniqueFd> heldFiles(const fs::path& top, uid_t owner)
{
    // Maps each path to an open descriptor. The descriptor stays with the original file even if
    // the victim deletes it or puts a new one at its path, so the later comparison looks at the
    // right file.
    std::map<std::string, platform::core::UniqueFd> held;
    std::error_code error;
    // With the error_code forms an unreadable folder does not throw. By default the iterator does
    // not descend into linked directories, so a planted link leads neither out of the tree nor
    // into a loop.
    for (auto it = fs::recursive_directory_iterator(top, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        struct stat info {};
        // lstat looks at the entry itself, so links are left out. Pipes are left out too, since
        // the blocking open below would wait on them.
        if (::lstat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == owner) {
            held.emplace(it->path().string(),
                         platform::core::UniqueFd(::open(it->path().c_str(), O_RDONLY | O_CLOEXEC)));
        }
    }
    return held;
}

// Reads with explicit offsets and leaves the file position alone, so the same descriptor can be
// read in full again after the victim has run. A read error ends the loop like the end of the
// file.
std::string contentsOf(int fd)
{
    std::string bytes;
    char chunk[4096];
    off_t offset = 0;
    for (ssize_t got; (got = ::pread(fd, chunk, sizeof chunk, offset)) > 0; offset += got) {
        bytes.append(chunk, static_cast<size_t>(got));
    }
    return bytes;
}

}  // namespace

// For each row it stages a fresh root and an outside folder, plants as one user, acts as another,
// and then compares both trees with what was recorded before. The order matters: the planted files
// must be recorded after planting and before the victim runs.
TEST(SharedFoldersSafetyTest, NothingLeavesTheRootEntersAnotherUsersFileOrBlocks)
{
    const std::optional<test_support::LocalUser> attacker = test_support::otherUser("nobody");
    const std::optional<test_support::LocalUser> second = test_support::otherUser("daemon");
    // Both accounts are needed even for rows that use only one of them, and becoming another user
    // takes root.
    if (!attacker || !second) {
        VORNA_SKIP_OR_FAIL("planting files as other users needs root and the accounts nobody and daemon");
    }
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        test_support::TempRoot root;
        // Other users have to pass through the top folder to reach the shared folders below it.
        ASSERT_EQ(::chmod(root.dir().c_str(), 0755), 0);
        // The console user and HOME both name root, which leads the per-user preferences to
        // kUserPrefs.
        test_support::ScopedEnv console("VORNA_CONSOLE_USER", "root");
        test_support::ScopedEnv home("HOME", root.path("/Users/root").string());

        std::string pattern = (fs::temp_directory_path() / "vorna-outside-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so pattern holds the real folder
        // name afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        const fs::path outside = pattern;
        // Open to everyone, so that a stray file would really be created here and not be stopped
        // by the folder's permissions.
        ASSERT_EQ(::chmod(outside.c_str(), 0777), 0);
        // Created as the other user, so that the file belongs to them and is picked up by
        // heldFiles.
        ASSERT_EQ(
            test_support::runInChild(
                attacker, [&] { return test_support::plantFile((outside / "victim").string(), kUntouched, 0666); }),
            ChildEnd::Passed);

        // The shared folders as the library makes them; those the row leaves
        // unmade are taken out of the staged root, deepest first, so the
        // attacker finds their names free.
        for (auto it = std::rbegin(kAllShared); it != std::rend(kAllShared); ++it) {
            // The first row, for example, lists only kVorna and kPrefs, so /Users/Shared,
            // kUserPrefs and kCaches are removed and a link can be planted at the name of kCaches.
            if (std::find(row.sharedFolders.begin(), row.sharedFolders.end(), *it) == row.sharedFolders.end()) {
                fs::remove_all(root.path(*it));
            }
        }
        for (const char* folder : row.sharedFolders) {
            fs::create_directories(root.path(folder));
            // Set explicitly because the umask trims the mode of new directories. With 01777
            // anyone may create entries, but only the owner of an entry or of the folder, or root,
            // may remove them.
            ASSERT_EQ(::chmod(root.path(folder).c_str(), 01777), 0) << folder;
            // Rows that plant a debug configuration or log need this subfolder to exist already
            // and to be open to the other user.
            if (std::strcmp(folder, kCaches) == 0) {
                fs::create_directories(root.path(kCaches) / "PrinterDebugData");
                ASSERT_EQ(::chmod((root.path(kCaches) / "PrinterDebugData").c_str(), 01777), 0);
            }
        }
        // No settings installed: the state in which a planted file would count.
        fs::remove(root.path(snmp::kSettingsPath));
        fs::remove(root.path(kPrefs) / "KernovaSettings.plist");
        // A failed planting stops the test, since the victim would otherwise pass against an empty
        // stage.
        ASSERT_EQ(test_support::runInChild(attacker, [&] { return row.plant(root, outside); }), ChildEnd::Passed);

        std::map<std::string, std::pair<platform::core::UniqueFd, std::string>> held;
        for (const fs::path& top : {root.dir(), outside}) {
            for (auto& [path, fd] : heldFiles(top, attacker->uid)) {
                // The content is read before the descriptor is moved into the map, because a
                // moved-from descriptor can no longer be read.
                std::string contents = contentsOf(fd.get());
                held.emplace(path, std::make_pair(std::move(fd), std::move(contents)));
            }
        }

        // An empty optional leaves the child running as root; only rows marked victimUnprivileged
        // switch to the second account.
        const std::optional<test_support::LocalUser> victim =
            row.victimUnprivileged ? second : std::optional<test_support::LocalUser>();
        // Retry pauses pass at once; a blocked open still hangs the child.
        const auto act = [&] {
            // Set up within the function that the child runs, so the simulated time covers the
            // victim's calls only.
            platform::core::SimulatedClock clock;
            const platform::core::ScopedClock scoped(clock);
            return row.act();
        };
        EXPECT_EQ(test_support::runInChild(victim, act), ChildEnd::Passed)
            << "the victim blocked or took what was planted";

        std::vector<std::string> outsideNames;
        for (const auto& entry : fs::directory_iterator(outside)) {
            outsideNames.push_back(entry.path().filename().string());
        }
        // The list must match exactly: a new name fails the check, and so does a missing victim
        // file.
        EXPECT_EQ(outsideNames, std::vector<std::string>{"victim"}) << "something was made outside the root";
        for (const auto& [path, file] : held) {
            struct stat info {};
            // Asks the descriptor and not the path, so the original file is checked even if
            // another now stands at its name. The owner is compared as well, since content alone
            // would not show a changed owner.
            ASSERT_EQ(::fstat(file.first.get(), &info), 0);
            EXPECT_EQ(contentsOf(file.first.get()), file.second) << path << " was written into";
            EXPECT_EQ(info.st_uid, attacker->uid) << path;
        }

        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(root.dir(), error); it != fs::recursive_directory_iterator();
             it.increment(error)) {
            struct stat info {};
            if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
                continue;
            }
            // O_NONBLOCK keeps the check itself from hanging should a pipe be met at this name.
            const platform::core::UniqueFd fd(::open(it->path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
            if (fd.valid() && contentsOf(fd.get()).find(kSecret) != std::string::npos) {
                // The mask 077 picks the rights of group and others: 0600 leaves 0, while 0644
                // leaves 044 and fails.
                EXPECT_EQ(info.st_mode & 077, 0u) << it->path() << " holds a secret others can read";
                EXPECT_NE(info.st_uid, attacker->uid) << it->path();
            }
            const std::string name = it->path().filename().string();
            // Files of the other user are left out here, because the planted ones have mode 0666
            // by design. The check applies even where the file holds no password at the moment.
            if (info.st_uid != attacker->uid && name == "ReserveJob.plist") {
                EXPECT_EQ(info.st_mode & 077, 0u) << it->path() << " holds job passwords";
            }
            // The comparison at position 0 is a prefix test, so numbered captures such as
            // Debug.data-0001 are included.
            if (info.st_uid != attacker->uid && (name == "Debug.log" || name.rfind("Debug.data", 0) == 0)) {
                // The mask 07777 also covers the set-id and sticky bits, so the mode has to be
                // exactly 0600.
                EXPECT_EQ(info.st_mode & 07777, 0600u) << it->path();
            }
        }
        // The outside folder is not part of the staged root, so each row has to remove its own.
        fs::remove_all(outside);
    }
}
