#pragma once
// A printer on the loopback network for tests: a TCP server on 127.0.0.1 at
// a port of its own that records every byte it receives and answers through
// pluggable protocol handlers, all of which read and change one model of
// the printer's state. It can stall (stop reading, so that senders find it
// busy), stay silent (never answer) or drop its connections, and give
// answers of the wrong kind or late.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "test_support/printer_state.h"
#include "test_support/received_log.h"
#include "test_support/wait_budget.h"

namespace test_support {

// What the simulated printer is and says; shared by all handlers.
struct PrinterModel {
    // Answers to status requests in turn; the last one repeats.
    std::vector<std::string> statusReplies;
    // Status requests answered so far.
    size_t statusRequests = 0;

    // The printer's own state, from which every protocol answers; without
    // it only the scripted status replies are given.
    std::optional<PrinterState> state;
    // A job printer of its own (a handler that says so) answers the
    // host-based packets: the state then answers the status line alone.
    bool jobPrinterAnswersPackets = false;
    // Status reporting on the network: each new connection first receives
    // the status line.
    bool announceStatus = false;
    // The next this many answers are of another kind than asked for.
    size_t wrongReplies = 0;
    // The answers to the next this many reads (and status lines announced
    // to new connections) are held back by slowBy; setting slowBy to 0 lets
    // held answers go at once.
    size_t slowReplies = 0;
    std::chrono::milliseconds slowBy{0};

    // What the printer was asked: host-based packets by function code,
    // inquiry keywords, default-value questions and resets.
    std::map<int, size_t> packets;
    std::vector<std::string> inquiries;
    size_t defaultQuestions = 0;
    size_t resets = 0;

    // The reply to the next status request: the next scripted one, else the
    // state's status line, else "".
    std::string nextStatusReply();
    // True (and one fewer due) when the next answer is to be of the wrong kind.
    bool takeWrongReply();
};

// One protocol the printer speaks on its connections.
class ProtocolHandler {
public:
    virtual ~ProtocolHandler() = default;
    // Looks at what one connection has received from position from on,
    // appends the answers to every complete request found to reply, and
    // returns the position from which it must look again next time (a
    // request that is not complete yet begins there or later).
    virtual size_t scan(std::string_view received, size_t from, PrinterModel& printer, std::string& reply) = 0;
    // True for a handler that answers the host-based packets of a job.
    virtual bool answersJobPackets() const { return false; }
};

// The job-language status request, 1B 01 "@ZRK RQ STATUS=1" 0D 0A, answered
// with the model's next status reply.
class StatusRequestHandler final : public ProtocolHandler {
public:
    static constexpr std::string_view kRequest{"\x1b\x01@ZRK RQ STATUS=1\r\n", 20};
    size_t scan(std::string_view received, size_t from, PrinterModel& printer, std::string& reply) override;
};

// What a page printer printed from its stream: jobs started ("@ZRK SJ")
// and ended ("@ZRK EJ"), and pages (form feeds), counted with the stream
// decoder up to the first byte it does not read.
struct PrintedCounts {
    size_t jobsStarted = 0;
    size_t jobsEnded = 0;
    size_t pages = 0;
    // False when something in the stream did not decode (host-based data,
    // a broken command); the counts then cover what came before it.
    bool decoded = true;
};

PrintedCounts countPrinted(std::string_view stream);

// The stream with the status requests a relay sent between its writes taken
// out: what a standalone run of the same job writes.
std::string withoutStatusRequests(std::string bytes);

class PrinterSim {
public:
    struct Options {
        int port = 0;                // 0: any free port
        int receiveBufferBytes = 0;  // socket receive buffer; 0: the system's
    };

    // Starts listening with a StatusRequestHandler, a HostBasedHandler and
    // a JobLanguageHandler installed; the thread runs until the object goes
    // (it is joined then).
    PrinterSim() : PrinterSim(Options{}) {}
    explicit PrinterSim(const Options& options);
    ~PrinterSim();
    PrinterSim(const PrinterSim&) = delete;
    PrinterSim& operator=(const PrinterSim&) = delete;

    bool running() const { return port_ > 0; }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    // "socket://127.0.0.1:<port>".
    std::string deviceUri() const;

    // A handler added while connections are open looks at what arrives on
    // them from then on.
    void addHandler(std::unique_ptr<ProtocolHandler> handler);
    void setStatusReplies(std::vector<std::string> replies);
    // The printer's state (kind, status, answers).
    void setPrinter(PrinterState state);
    // A printer of the state (a page-language one by default) with status
    // reporting on the network on: its status requests are answered with
    // the state's status line, and each new connection first receives that
    // line, so no read of the status waits out its limit.
    void reportStatus(const PrinterState& state);
    // Changes the model while the printer runs.
    void change(const std::function<void(PrinterModel&)>& edit);
    // A copy of the model as it is now.
    PrinterModel model() const;

    // Stalled, the printer reads nothing; senders' writes back up.
    void setStalled(bool stalled);
    // Silent, the printer records but answers nothing.
    void setSilent(bool silent);
    // Dropping, the printer closes its connections and every new one at once.
    void setDropping(bool dropping);
    // Once this many bytes have come in over all connections (counted as
    // received() holds them), the printer stalls as setStalled(true) does,
    // or closes the connections it has then (later ones it serves): a job
    // that stops mid-page on a printer that hung, or that dropped it. 0
    // never.
    void stallAt(size_t bytes);
    void dropAt(size_t bytes);

    // Everything received so far, over all connections in arrival order.
    std::string received() const;
    // Makes room for this many received bytes in all before they come, so
    // that a long job is recorded at the speed of a copy.
    void reserve(size_t bytes);
    size_t connections() const;
    size_t statusRequests() const;
    // The jobs and pages in everything received so far.
    PrintedCounts printed() const { return countPrinted(received()); }

    // Block until the condition holds or the kind's budget (a guard against
    // a hung test, not a timing) runs out; the failure says what was
    // awaited, how long, and the printer's counters (describe()).
    ::testing::AssertionResult waitForBytes(size_t count, WaitKind kind = WaitKind::Answer) const;
    ::testing::AssertionResult waitForConnections(size_t count, WaitKind kind = WaitKind::Answer) const;
    // Until every connection has been closed by its peer and read to its
    // end: all that the senders wrote has come in.
    ::testing::AssertionResult waitForHangUps(WaitKind kind = WaitKind::Answer) const;
    // The same for a condition on what the handlers keep; it is tested with
    // the printer's lock held, each time the printer received something.
    ::testing::AssertionResult waitFor(const std::function<bool()>& condition, WaitKind kind,
                                       std::string_view what = "the printer's awaited state") const;

    // "12345 bytes on 2 connections (1 open), 3 status requests; read
    // 1 job started, 0 ended, 2 pages; stalled".
    std::string describe() const;

private:
    struct Connection;

    ::testing::AssertionResult waitLocked(std::unique_lock<std::mutex>& lock, const std::function<bool()>& condition,
                                          WaitKind kind, std::string_view what) const;
    std::string describeLocked() const;

    void serve();
    void wake() const;
    void acceptOne();
    // Queues the text to go out on the connection, held back while slow.
    void answer(Connection& connection, const std::string& text);
    // False when the connection is to be closed.
    bool readFrom(Connection& connection);
    bool writeTo(Connection& connection);

    int listenFd_ = -1;
    int wakeFd_ = -1;
    int port_ = 0;
    std::string error_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    PrinterModel model_;
    std::vector<std::unique_ptr<ProtocolHandler>> handlers_;
    std::vector<std::unique_ptr<Connection>> connections_;
    ReceivedLog received_;
    size_t accepted_ = 0;
    bool stalled_ = false;
    bool silent_ = false;
    bool dropping_ = false;
    size_t stallAt_ = 0;
    size_t dropAt_ = 0;
    bool dropNow_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace test_support
