#pragma once
// A private SNMP agent for tests: net-snmp's snmpd in the foreground with its
// own configuration and state in a temporary folder, on a free loopback UDP
// port. It serves fixed objects with override lines and logs every Set that
// reaches a logged subtree through a pass_persist script. While it runs,
// net-snmp's command-line tools started by this process read its folder
// instead of the system's configuration. It is stopped by its pid when the
// object goes away.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

class Snmpd {
public:
    struct Object {
        std::string oid;    // numeric, with or without the leading dot
        std::string type;   // "integer", "octet_str", "counter", "null", ...
        std::string value;  // as snmpd.conf takes it; quoted for octet_str
        bool writable = false;

        // An OCTET STRING object: quoted text when every octet prints and
        // needs no escape, else 0x hex.
        static Object octets(std::string oid, std::string_view bytes);
    };
    // A printer's job control table: instances <entry>.<column>.1.<job>.
    // Every Set to it is logged like those of a logged subtree.
    struct JobControlTable {
        std::string entry;     // numeric OID of the table's entry
        int lockRefusals = 0;  // Sets of column 4 answered badValue before one is taken
        int32_t key = 0;       // INTEGER that column 5 answers
        int busyReads = 0;     // Gets of column 9 answered 1 before it answers 0
        int32_t support = 0;   // INTEGER that column 2 answers
    };
    struct Options {
        std::string readCommunity = "public";
        std::string writeCommunity;  // empty: the agent takes no Sets
        std::vector<Object> objects;
        // Subtrees whose instances answer any Get with INTEGER 0 and log
        // each Set; they are skipped by GetNext.
        std::vector<std::string> loggedSubtrees;
        std::optional<JobControlTable> jobControl;
        // Subtrees served from objects that setLiveObjects replaces while
        // the agent runs (Get and GetNext; Sets are logged).
        std::vector<std::string> liveSubtrees;
    };

    // Starts the agent and waits (bounded) until it answers a Get. When it
    // cannot run here, running() is false and error() says why.
    explicit Snmpd(const Options& options);
    // Stops the agent, restores the environment and removes the folder.
    ~Snmpd();
    Snmpd(const Snmpd&) = delete;
    Snmpd& operator=(const Snmpd&) = delete;

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string& error() const { return error_; }
    uint16_t port() const { return port_; }
    // "127.0.0.1:<port>", as net-snmp's tools take the agent.
    std::string peer() const;
    const std::filesystem::path& dir() const { return dir_; }

    // The Sets that reached a logged subtree or the job control table, in
    // order: "<oid> <type> <value>" as the agent handed them over (oids with
    // a leading dot; octet strings with non-printing octets as
    // octet "4a 4f ..." in lower-case hex).
    std::vector<std::string> loggedSets() const;
    // The agent's own log, for diagnosing failures.
    std::string agentLog() const;

    // Replaces what the live subtrees serve, whole: integer objects and
    // octet strings (quoted text or 0x hex, as for the override lines).
    // False when the objects cannot be written.
    bool setLiveObjects(const std::vector<Object>& objects);

private:
    bool start();
    bool waitUntilReady();
    void stop();

    std::filesystem::path dir_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
    std::string error_;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

}  // namespace test_support
