// The private snmpd harness: configuration, helper scripts, start-up and stop.

#include "test_support/snmpd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/unique_fd.h"
#include "test_support/harness_files.h"
#include "test_support/wait_budget.h"

// Runs a private snmpd on a loopback UDP port for as long as one object lives. The constructor
// writes the configuration and helper scripts into a temporary folder, points the net-snmp
// environment there, then tries start() until an agent runs or the attempts are used up. start()
// forks the agent, and waitUntilReady() probes it with a raw SNMP request. Test and agent then
// share files in the folder: the scripts append Sets to sets.log for loggedSets(), and
// setLiveObjects() replaces live.txt for live.sh to read. pid_ tells whether there is a child to
// stop, and error_ holds the last failure.
extern char** environ;

namespace fs = std::filesystem;

namespace test_support {
namespace {

constexpr const char* kSnmpd = "/usr/sbin/snmpd";
// A port taken by a parallel test between probing and binding makes snmpd
// exit at once; a fresh port is then tried.
constexpr int kStartAttempts = 3;
// Bounds one wait for a reply. A probe sent before the agent has bound its port is lost, so a
// short wait soon leads to the next one.
constexpr int kProbeWaitMs = 50;

// GetRequest, community "public", request id 1, for sysUpTime.0.
constexpr std::array<uint8_t, 40> kProbe = {0x30, 0x26, 0x02, 0x01, 0x00, 0x04, 0x06, 'p',  'u',  'b',
                                            'l',  'i',  'c',  0xA0, 0x19, 0x02, 0x01, 0x01, 0x02, 0x01,
                                            0x00, 0x02, 0x01, 0x00, 0x30, 0x0E, 0x30, 0x0C, 0x06, 0x08,
                                            0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x03, 0x00, 0x05, 0x00};

// Answers the agent's pass_persist protocol for the logged subtrees. The
// agent follows a Set with an empty line, which needs no answer.
constexpr const char* kPassPersistScript = R"(#!/bin/sh
log="$1"
while IFS= read -r command; do
  case "$command" in
    PING) echo PONG ;;
    get) IFS= read -r oid; printf '%s\ninteger\n0\n' "$oid" ;;
    getnext) IFS= read -r oid; echo NONE ;;
    set) IFS= read -r oid; IFS= read -r value; printf '%s %s\n' "$oid" "$value" >> "$log"; echo DONE ;;
    '') ;;
    *) echo NONE ;;
  esac
done
)";

// The job control table: column 4 refuses the lock a number of times,
// column 5 serves the key, column 9 is busy a number of times, column 2
// answers the support value; other columns read 0. The agent asks for an
// instance before it sets it.
constexpr const char* kJobControlScript = R"(#!/bin/sh
log="$1"; entry="$2"; refusals="$3"; key="$4"; busy="$5"; support="$6"
while IFS= read -r command; do
  case "$command" in
    PING) echo PONG ;;
    get)
      IFS= read -r oid
      column="${oid#"$entry".}"; column="${column%%.*}"
      value=0
      case "$column" in
        2) value="$support" ;;
        5) value="$key" ;;
        9) if [ "$busy" -gt 0 ]; then busy=$((busy - 1)); value=1; fi ;;
      esac
      printf '%s\ninteger\n%s\n' "$oid" "$value" ;;
    getnext) IFS= read -r oid; echo NONE ;;
    set)
      IFS= read -r oid; IFS= read -r value
      printf '%s %s\n' "$oid" "$value" >> "$log"
      column="${oid#"$entry".}"; column="${column%%.*}"
      if [ "$column" = 4 ] && [ "$refusals" -gt 0 ]; then
        refusals=$((refusals - 1)); echo wrong-value
      else
        echo DONE
      fi ;;
    '') ;;
    *) echo NONE ;;
  esac
done
)";

// Serves the live subtrees from a file of "oid type value" lines in OID
// order, read afresh for every request, so that a test changes the printer
// while the agent runs. GetNext answers the first object past the one asked
// for, arc by arc.
constexpr const char* kLiveScript = R"(#!/bin/sh
log="$1"; table="$2"
while IFS= read -r command; do
  case "$command" in
    PING) echo PONG ;;
    get|getnext)
      IFS= read -r oid
      awk -v want="$oid" -v mode="$command" '
        function after(a, b,   x, y, n, m, i) {
          n = split(a, x, "."); m = split(b, y, ".")
          for (i = 2; i <= n && i <= m; i++) {
            if (x[i] + 0 != y[i] + 0) return x[i] + 0 > y[i] + 0
          }
          return n > m
        }
        {
          if ((mode == "get" && $1 == want) || (mode == "getnext" && after($1, want))) {
            value = $0; sub(/^[^ ]* [^ ]* /, "", value)
            printf "%s\n%s\n%s\n", $1, $2, value; found = 1; exit
          }
        }
        END { if (!found) print "NONE" }' "$table" 2>/dev/null || echo NONE ;;
    set) IFS= read -r oid; IFS= read -r value; printf '%s %s\n' "$oid" "$value" >> "$log"; echo DONE ;;
    '') ;;
    *) echo NONE ;;
  esac
done
)";

// Arcs of a numeric OID, for ordering.
std::vector<uint64_t> arcsOf(const std::string& oid)
{
    std::vector<uint64_t> arcs;
    std::istringstream text(oid);
    for (std::string arc; std::getline(text, arc, '.');) {
        // The leading dot yields an empty first piece, which is skipped: ".1.3.10" gives {1, 3,
        // 10}. std::stoull throws on a piece that does not begin with a number, so OIDs must be
        // numeric.
        if (!arc.empty()) {
            arcs.push_back(std::stoull(arc));
        }
    }
    return arcs;
}

// Gives OIDs the agent's spelling: "1.3.6" becomes ".1.3.6", and ".1.3.6" stays. live.sh compares
// a get's OID as text and job_control.sh strips the entry as a text prefix, so a missing dot would
// make both miss.
std::string withDot(const std::string& oid)
{
    return !oid.empty() && oid.front() == '.' ? oid : "." + oid;
}

// Writes one directive per line. What follows a script's path becomes its $1, $2 and so on, so the
// order here must match the variables the script reads.
std::string snmpdConf(const fs::path& dir, const Snmpd::Options& options)
{
    std::string conf;
    conf += "rocommunity " + options.readCommunity + " 127.0.0.1\n";
    // Without a write community there is no rwcommunity line, and no community can Set anything.
    if (!options.writeCommunity.empty()) {
        conf += "rwcommunity " + options.writeCommunity + " 127.0.0.1\n";
    }
    for (const Snmpd::Object& object : options.objects) {
        // With -rw a Set replaces the value, as in "override -rw .1.3.6.1.4.1.32473.9.1 integer
        // 5"; without it the object is read-only.
        conf += std::string("override ") + (object.writable ? "-rw " : "") + withDot(object.oid) + " " + object.type +
                " " + object.value + "\n";
    }
    for (const std::string& subtree : options.loggedSubtrees) {
        // The helper scripts all append to the same sets.log, so Sets to different subtrees end up
        // in one list in order of arrival.
        conf += "pass_persist " + withDot(subtree) + " " + (dir / "log_sets.sh").string() + " " +
                (dir / "sets.log").string() + "\n";
    }
    for (const std::string& subtree : options.liveSubtrees) {
        conf += "pass_persist " + withDot(subtree) + " " + (dir / "live.sh").string() + " " +
                (dir / "sets.log").string() + " " + (dir / "live.txt").string() + "\n";
    }
    if (options.jobControl) {
        const Snmpd::JobControlTable& table = *options.jobControl;
        const std::string entry = withDot(table.entry);
        // The entry appears twice: first as the subtree the agent hands to the script, then as the
        // script's $2. The script strips it to find the column, so entry.4.1.12 leaves 4.1.12 and
        // then 4.
        conf += "pass_persist " + entry + " " + (dir / "job_control.sh").string() + " " + (dir / "sets.log").string() +
                " " + entry + " " + std::to_string(table.lockRefusals) + " " + std::to_string(table.key) + " " +
                std::to_string(table.busyReads) + " " + std::to_string(table.support) + "\n";
    }
    return conf;
}

}  // namespace

// Failures are reported through error_, with no agent started. The environment is changed only
// after the files are written, so an earlier return leaves savedEnv_ empty and the destructor
// nothing to restore.
Snmpd::Snmpd(const Options& options)
{
    if (::access(kSnmpd, X_OK) != 0) {
        error_ = std::string(kSnmpd) + " is not installed (Debian package snmpd)";
        return;
    }
    dir_ = makeTempFolder("vorna-snmpd");
    if (dir_.empty()) {
        error_ = std::string("cannot make a temporary folder: ") + std::strerror(errno);
        return;
    }
    std::error_code ignored;
    fs::create_directories(dir_ / "persist", ignored);
    const fs::path script = dir_ / "log_sets.sh";
    const fs::path jobControl = dir_ / "job_control.sh";
    const fs::path live = dir_ / "live.sh";
    // The scripts are written whatever the options, as the configuration alone decides which of
    // them run. They need the execute bit because the agent runs them by path. live.txt starts
    // empty, so live subtrees answer NONE until setLiveObjects() is called.
    if (!writeTextFile(dir_ / "snmpd.conf", snmpdConf(dir_, options)) || !writeTextFile(script, kPassPersistScript) ||
        ::chmod(script.c_str(), 0755) != 0 || !writeTextFile(jobControl, kJobControlScript) ||
        ::chmod(jobControl.c_str(), 0755) != 0 || !writeTextFile(live, kLiveScript) ||
        ::chmod(live.c_str(), 0755) != 0 || !writeTextFile(dir_ / "live.txt", "")) {
        error_ = "cannot write the agent's configuration in " + dir_.string();
        return;
    }
    // Keeps this process's net-snmp tools, like the agent, off the system's
    // configuration and state.
    const std::pair<const char*, std::string> env[] = {
        {"SNMP_PERSISTENT_DIR", (dir_ / "persist").string()},
        {"SNMPCONFPATH", dir_.string()},
        {"MIBS", ""},
    };
    for (const auto& [name, value] : env) {
        // The old value is saved before it is overwritten. A variable that was unset is kept as
        // nullopt, so that the destructor unsets it again instead of leaving it empty.
        const char* old = std::getenv(name);
        savedEnv_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }
    for (int attempt = 0; attempt < kStartAttempts && !running(); ++attempt) {
        start();
    }
}

// The agent goes first, since it and its scripts use the folder removed last. Agents alive at the
// same time must be destroyed in reverse order of construction, or the environment left behind is
// not the original one.
Snmpd::~Snmpd()
{
    stop();
    for (const auto& [name, value] : savedEnv_) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    // dir_ is empty when the constructor returned before it had a folder. The error code keeps a
    // folder that cannot be removed from throwing here.
    if (!dir_.empty()) {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
}

std::string Snmpd::peer() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

// Makes one attempt and returns true only after a probe was answered. On failure no child is left
// and error_ says why. It must not be called while an agent runs, because pid_ would be
// overwritten.
bool Snmpd::start()
{
    port_ = freeLoopbackPort(SOCK_DGRAM);
    if (port_ == 0) {
        error_ = "no free loopback port";
        return false;
    }
    const std::string conf = (dir_ / "snmpd.conf").string();
    const std::string log = (dir_ / "snmpd.log").string();
    const std::string pidFile = (dir_ / "snmpd.pid").string();
    const std::string address = "udp:" + peer();
    // With -f snmpd stays in the foreground, so the forked pid remains the agent's own for waitpid
    // and stop(). -C with -c reads this configuration file alone, and -Lf fills the log that
    // agentLog() returns.
    std::vector<std::string> args = {kSnmpd, "-f", "-C", "-c", conf, "-Lf", log, "-p", pidFile, address};
    // Built before the fork, so the child allocates no memory before execve. The pointers refer to
    // the strings in args, which must not change until then.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        error_ = std::string("cannot start snmpd: ") + std::strerror(errno);
        return false;
    }
    if (child == 0) {
        // The agent ends with the test even when the test crashes, and
        // keeps none of the test's output pipes open.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that ends after the prctl call. One that ended
        // earlier shows as a changed parent pid.
        if (::getppid() != parent) {
            ::_exit(1);
        }
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execve(kSnmpd, argv.data(), environ);
        ::_exit(127);
    }
    // Set before the wait, because waitUntilReady() checks this child and stop() needs its pid if
    // it never answers. A failed execve shows there too, as a child that has exited.
    pid_ = child;
    if (!waitUntilReady()) {
        stop();
        return false;
    }
    // Drops the message of an earlier failed attempt.
    error_.clear();
    return true;
}

// Alternates between checking the child for an early exit and sending a probe. The reply is not
// parsed: a datagram arriving at this socket counts as ready. The probe uses the community
// "public", so the agent answers it only if the options give that community access.
bool Snmpd::waitUntilReady()
{
    const platform::core::UniqueFd client(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const sockaddr_in agent = loopbackAddress(port_);
    const WaitBudget budget(WaitKind::ServerStart);
    while (!budget.ranOut()) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has already reaped the child. Keeping the pid would let stop() act on a
            // number the system may since have given to another process.
            pid_ = -1;
            error_ = "snmpd exited at start: " + agentLog();
            return false;
        }
        ::sendto(client.get(), kProbe.data(), kProbe.size(), 0, reinterpret_cast<const sockaddr*>(&agent),
                 sizeof agent);
        pollfd waiting{client.get(), POLLIN, 0};
        if (::poll(&waiting, 1, kProbeWaitMs) == 1) {
            return true;
        }
    }
    error_ = budget.ranOutMessage("snmpd to answer on port " + std::to_string(port_)) + ": " + agentLog();
    return false;
}

// Does nothing without a child, so start() may call it after an early exit and the destructor may
// call it again.
void Snmpd::stop()
{
    if (pid_ <= 0) {
        return;
    }
    endProcess(pid_);
    pid_ = -1;
}

// Each line reads "oid type value". Sets that job_control.sh refuses are included, since it logs
// before it decides; Sets the agent itself refuses never reach a script.
std::vector<std::string> Snmpd::loggedSets() const
{
    std::vector<std::string> lines;
    std::istringstream text(readTextFile(dir_ / "sets.log"));
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string Snmpd::agentLog() const
{
    return readTextFile(dir_ / "snmpd.log");
}

// Printable ASCII is quoted and anything else becomes hex: Ready gives "Ready" in quotes, the
// bytes 00 FF give 0x00ff, and no bytes give an empty pair of quotes. A quote or backslash also
// forces hex, as it would end or alter the quoted text.
Snmpd::Object Snmpd::Object::octets(std::string oid, std::string_view bytes)
{
    const bool printable =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
    if (printable) {
        return {std::move(oid), "octet_str", "\"" + std::string(bytes) + "\""};
    }
    std::string hex = "0x";
    for (const char c : bytes) {
        char digits[3];
        // Where char is signed, 0x80 without the cast would print as ffffff80 and be cut to ff by
        // the three-byte buffer.
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
        hex += digits;
    }
    return {std::move(oid), "octet_str", hex};
}

// Replaces the whole table, so objects missing from the list are no longer served. Values must
// hold no line break, as each object takes one line. Returns false when the file cannot be written
// or renamed.
bool Snmpd::setLiveObjects(const std::vector<Object>& objects)
{
    std::vector<std::pair<std::vector<uint64_t>, std::string>> lines;
    for (const Object& object : objects) {
        const std::string oid = withDot(object.oid);
        std::string line;
        if (object.type == "integer") {
            line = oid + " integer " + object.value;
        } else if (object.value.starts_with("0x")) {
            std::string hex;
            // Puts spaces between the byte pairs, as pass_persist expects for octet: 0x00ff
            // becomes 00 ff. An odd last digit is left out.
            for (size_t i = 2; i + 1 < object.value.size(); i += 2) {
                hex += (hex.empty() ? "" : " ") + object.value.substr(i, 2);
            }
            line = oid + " octet " + hex;
        } else {
            // The quotes belong to snmpd.conf; live.sh prints a value as it stands, so they are
            // taken off here. The size test keeps a lone quote from counting as both ends.
            const bool quoted = object.value.size() >= 2 && object.value.front() == '"' && object.value.back() == '"';
            line = oid + " string " + (quoted ? object.value.substr(1, object.value.size() - 2) : object.value);
        }
        lines.emplace_back(arcsOf(oid), std::move(line));
    }
    // Pairs compare by their arcs first, so .9.1 comes before .10.2 and .10.2 before .10.10.
    // live.sh answers GetNext with the first line past the OID asked for, so in another order a
    // walk would miss objects.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const auto& [arcs, line] : lines) {
        text += line + "\n";
    }
    // Renamed into place, so the agent never reads half a table.
    const fs::path next = dir_ / "live.next";
    std::error_code error;
    // After a failed write the rename is not tried, and live.txt keeps its previous table.
    return writeTextFile(next, text) && (fs::rename(next, dir_ / "live.txt", error), !error);
}

}  // namespace test_support
