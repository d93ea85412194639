// The loopback printer as a plain TCP client sees it.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/printer_sim.h"

namespace {

using test_support::PrinterSim;
using test_support::StatusRequestHandler;

// A blocking loopback TCP connection that owns its socket: the constructor opens and connects it,
// the destructor closes it, and copying is deleted because two owners would close the same
// descriptor. A test sends raw bytes and reads answers through it, while the printer runs in the
// same process and is asked directly for what it saw.
class Client {
public:
    // A failed connect is kept for connected() and does not throw, so a test that depends on the
    // connection asserts it first.
    explicit Client(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The receive limit is set after this call, so it bounds the reads and not the connect
        // itself.
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        // A guard against a hung test, not a timing: answers come at once.
        const timeval limit{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~Client() { ::close(fd_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool connected() const { return connected_; }
    int fd() const { return fd_; }
    // True if one send call took the whole text; a partial send counts as failure and is not
    // continued. MSG_NOSIGNAL turns a write to a closed connection into an error return, where
    // SIGPIPE would end the whole test program.
    bool send(std::string_view bytes) const
    {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Blocks until count bytes came; what came before the connection ended.
    std::string receive(size_t count) const
    {
        std::string bytes;
        char chunk[256];
        while (bytes.size() < count) {
            // Asking for no more than is still missing leaves later bytes in the socket for the
            // next call. Tests rely on this when they read several answers one after another.
            const ssize_t got = ::recv(fd_, chunk, std::min(sizeof chunk, count - bytes.size()), 0);
            if (got <= 0) {
                break;
            }
            bytes.append(chunk, static_cast<size_t>(got));
        }
        return bytes;
    }

private:
    int fd_;
    bool connected_ = false;
};

// A std::string copy of the request, so that tests can cut it with substr and join it with +.
const std::string kRequest(StatusRequestHandler::kRequest);

// Two reply texts serve three requests here: the first request gets the first text, and the second
// text is repeated once the list is used up.
TEST(PrinterSim, RecordsBytesAndAnswersStatusRequestsInTurn)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setStatusReplies({"ST:first\n", "ST:second\n"});
    Client client(printer.port());
    ASSERT_TRUE(client.connected());

    // A request split over two sends is still one request.
    ASSERT_TRUE(client.send("job" + kRequest.substr(0, 7)));
    // The 10 bytes are "job" plus the first 7 of the request. Waiting for them makes sure the
    // printer has read the first part before the rest is sent; without the wait TCP could deliver
    // both parts together and the split would go untested.
    ASSERT_TRUE(printer.waitForBytes(10));
    ASSERT_TRUE(client.send(kRequest.substr(7) + "data"));
    EXPECT_EQ(client.receive(9), "ST:first\n");
    ASSERT_TRUE(client.send(kRequest + kRequest));
    // Two requests in one send earn two answers of 10 bytes, both the last text in the list.
    EXPECT_EQ(client.receive(20), "ST:second\nST:second\n");

    const std::string expected = "job" + kRequest + "data" + kRequest + kRequest;
    ASSERT_TRUE(printer.waitForBytes(expected.size()));
    // The requests stay in the record along with the job data, in the order they were sent.
    EXPECT_EQ(printer.received(), expected);
    EXPECT_EQ(printer.statusRequests(), 3u);
    EXPECT_EQ(printer.connections(), 1u);
}

// A silent printer still counts the request and uses up its turn in the reply list, so "ST:one" is
// lost and not put off until later.
TEST(PrinterSim, SilentPrinterRecordsButDoesNotAnswer)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setStatusReplies({"ST:one\n", "ST:two\n"});
    printer.setSilent(true);
    Client client(printer.port());
    ASSERT_TRUE(client.send(kRequest));
    // The silence may be lifted only after the request was read; otherwise the printer could come
    // to it late and answer it with "ST:one".
    ASSERT_TRUE(printer.waitForBytes(kRequest.size()));
    EXPECT_EQ(printer.statusRequests(), 1u);

    printer.setSilent(false);
    ASSERT_TRUE(client.send(kRequest));
    // The first answer the client sees is the one to the second request.
    EXPECT_EQ(client.receive(7), "ST:two\n");
}

// While stalled, the printer accepts a connection but reads nothing from it, so the socket buffers
// fill and the sender is refused. Once it reads again, the bytes that were accepted must arrive
// complete and in order.
TEST(PrinterSim, StalledPrinterBacksUpItsSenderUntilItReadsAgain)
{
    // A small receive buffer lets the sender back up after little data.
    PrinterSim printer(PrinterSim::Options{.receiveBufferBytes = 4096});
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setStalled(true);
    Client client(printer.port());
    ASSERT_TRUE(client.connected());
    // The connection is known to be accepted before the flood starts. The client is made
    // non-blocking next, because a blocking send to a stalled printer would hang in the loop
    // below.
    ASSERT_TRUE(printer.waitForConnections(1));
    ::fcntl(client.fd(), F_SETFL, O_NONBLOCK);

    std::string sent;
    const std::string block(65536, 'b');
    // The bound of 4096 rounds of 65536 bytes, 256 MiB, ends the loop even if the printer wrongly
    // keeps reading.
    for (size_t round = 0; round < 4096; ++round) {
        const ssize_t taken = ::send(client.fd(), block.data(), block.size(), MSG_NOSIGNAL);
        if (taken < 0) {
            ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
            break;
        }
        // A non-blocking send may take part of the block, so the count it returned is what goes
        // into the expected text.
        sent.append(block, 0, static_cast<size_t>(taken));
    }
    // Less than the full 256 MiB shows that a send was refused or cut short.
    EXPECT_LT(sent.size(), 4096u * block.size()) << "the sender never backed up";
    EXPECT_EQ(printer.received(), "");

    printer.setStalled(false);
    ASSERT_TRUE(printer.waitForBytes(sent.size()));
    EXPECT_EQ(printer.received(), sent);
}

// Dropping acts on a connection that is already open and on one made later. The later one still
// connects, is then closed without an answer, and counts as a connection.
TEST(PrinterSim, DroppingClosesOpenAndNewConnections)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    Client first(printer.port());
    // Without this wait, dropping could be switched on before the first connection was accepted,
    // and the case of an open connection would not be tested.
    ASSERT_TRUE(printer.waitForConnections(1));
    printer.setDropping(true);
    EXPECT_EQ(first.receive(1), "");

    Client second(printer.port());
    ASSERT_TRUE(second.connected());
    EXPECT_EQ(second.receive(1), "");
    EXPECT_EQ(printer.connections(), 2u);
}

// A job longer than a block of the record, with and without room made for
// it first: kept whole, and a request split after it still answered once.
TEST(PrinterSim, LongStreamsAreRecordedWholeAndLaterRequestsAnswered)
{
    // One block plus 123457 bytes makes the record cross from its first block into its second.
    std::string stream(test_support::ReceivedLog::kBlockBytes + 123457, '\0');
    uint32_t state = 12345;
    for (char& c : stream) {
        // A fixed-seed generator gives the same varied bytes on every run, so a lost or misplaced
        // stretch shows up in the comparison. The unsigned product wraps by definition, and the
        // top byte is taken because the low bits of such a generator repeat after short periods.
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    // With 0 the record adds blocks as bytes arrive; with two blocks' worth both exist beforehand
    // and the stream ends inside the second.
    for (const size_t reserved : {size_t{0}, 2 * test_support::ReceivedLog::kBlockBytes}) {
        SCOPED_TRACE(reserved);
        PrinterSim printer;
        ASSERT_TRUE(printer.running()) << printer.error();
        printer.reserve(reserved);
        printer.setStatusReplies({"ST:once\n"});
        Client client(printer.port());
        ASSERT_TRUE(client.send(stream + kRequest.substr(0, 5)));
        // The stream and the 5 request bytes are in before the rest follows, so the request is
        // split far behind the start of the record.
        ASSERT_TRUE(printer.waitForBytes(stream.size() + 5));
        ASSERT_TRUE(client.send(kRequest.substr(5)));
        EXPECT_EQ(client.receive(8), "ST:once\n");
        EXPECT_EQ(printer.statusRequests(), 1u);
        // EXPECT_TRUE on the comparison keeps a failure from printing two strings of megabytes, as
        // EXPECT_EQ would.
        EXPECT_TRUE(printer.received() == stream + kRequest);
    }
}

// A handler of another protocol answers from the same printer state.
class CountingHandler final : public test_support::ProtocolHandler {
public:
    // Answers each '?' from position from onwards with a line holding the current number of status
    // requests. The returned position is where the next scan starts; a '?' is one byte and cannot
    // be left half read, so everything received is passed over and no '?' is answered twice.
    size_t scan(std::string_view received, size_t from, test_support::PrinterModel& printer,
                std::string& reply) override
    {
        for (size_t at = received.find('?', from); at != std::string_view::npos; at = received.find('?', from)) {
            reply += std::to_string(printer.statusRequests) + "\n";
            from = at + 1;
        }
        return received.size();
    }
};

// The request and the '?' go out together. The reply "ST\n" followed by "1\n" shows that the
// status handler's count had already reached the shared model when the added handler read it.
TEST(PrinterSim, HandlersShareOnePrinterModel)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.addHandler(std::make_unique<CountingHandler>());
    printer.setStatusReplies({"ST\n"});
    Client client(printer.port());
    ASSERT_TRUE(client.send(kRequest + "?"));
    EXPECT_EQ(client.receive(5), "ST\n1\n");
}

}  // namespace

namespace {

using test_support::PrinterKind;
using test_support::PrinterModel;
using test_support::PrinterState;

// A printer of the given kind with its cover open and a job running, so that the reset tests can
// see which of the two a reset clears.
PrinterState hostBased(PrinterKind kind)
{
    PrinterState state;
    state.kind = kind;
    // 256 is 0x0100, whose two bytes differ, so a reply with them in the wrong order is caught.
    state.status.memorySize = 256;
    state.status.coverOpen = 1;
    state.status.jobRunning = 1;
    // The text is 16 characters and its end mark a 17th byte, so usbID must hold at least 17.
    std::strcpy(state.status.usbID, "SIMULATED-USB-ID");
    return state;
}

TEST(SimulatedPrinter, Generation02AnswersFramedRequests)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setPrinter(hostBased(PrinterKind::HostBased02));
    Client client(printer.port());
    // A packet is 0x1D, the payload length in decimal, "vrn{I" and the payload, here 'Q' and 0x01:
    // 9 bytes in all. The literal is broken after \x1D because a hex escape goes on over every hex
    // digit that follows and would take in the 2.
    const std::string config("\x1D"
                             "2vrn{IQ\x01",
                             9);
    // A packet split over two sends, behind bytes of other kinds.
    ASSERT_TRUE(client.send("job data" + config.substr(0, 4)));
    // "job data" is 8 bytes and the first part of the packet 4, so the printer holds an incomplete
    // packet before the rest is sent.
    ASSERT_TRUE(printer.waitForBytes(12));
    ASSERT_TRUE(client.send(config.substr(4) + std::string("\x1D"
                                                           "2vrn{IP\x01",
                                                           9)));
    // The 'Q' reply takes 120 bytes and the 'P' reply 128, so the second one starts at offset 120.
    const std::string replies = client.receive(120 + 128);
    ASSERT_EQ(replies.size(), 248u);
    EXPECT_EQ(replies[0], 'Q');
    EXPECT_EQ(replies.substr(18, 2), std::string("\x01\x00", 2));  // memorySize
    EXPECT_EQ(replies[120], 'P');
    const PrinterModel model = printer.model();
    EXPECT_EQ(model.packets.at('Q'), 1u);
    EXPECT_EQ(model.packets.at('P'), 1u);
}

// This generation's requests are bare code bytes without a frame, and each reply here is 32 bytes
// that begin with the request's code. The reset 0E 01 01 ends the running job but leaves the open
// cover reported.
TEST(SimulatedPrinter, Generation00ResetClearsFaults)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setPrinter(hostBased(PrinterKind::HostBased00));
    Client client(printer.port());
    ASSERT_TRUE(client.send(std::string("\x06\x01", 2)));
    std::string reply = client.receive(32);
    ASSERT_EQ(reply.size(), 32u);
    EXPECT_EQ(reply[0], 0x06);
    EXPECT_EQ(reply[9] & 0x04, 0x04);  // cover open

    ASSERT_TRUE(client.send(std::string("\x0E\x01\x01", 3)));
    reply = client.receive(32);
    EXPECT_EQ(reply[0], 0x0E);
    const PrinterModel model = printer.model();
    EXPECT_EQ(model.resets, 1u);
    EXPECT_EQ(model.state->status.jobRunning, 0);
    EXPECT_EQ(model.state->status.coverOpen, 1);  // a fault the operator mends
}

// Generation 00's job records are passed over whole: bytes inside them that
// look like a request earn nothing. The job reset is answered and leaves
// the printer's faults and job as they are; the printer reset clears them.
TEST(SimulatedPrinter, Generation00ReadsWholeRecordsAndTellsTheTwoResetsApart)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setPrinter(hostBased(PrinterKind::HostBased00));
    Client client(printer.port());
    // A band whose data holds "05 01", then the job reset.
    ASSERT_TRUE(client.send(std::string("\x04\x00\x02\x05\x01"
                                        "\x0E\x01\x00",
                                        8)));
    std::string reply = client.receive(32);
    ASSERT_EQ(reply.size(), 32u);
    EXPECT_EQ(reply[0], 0x0E);
    PrinterModel model = printer.model();
    EXPECT_EQ(model.packets.count(0x05), 0u);
    EXPECT_EQ(model.packets.at(0x0E), 1u);
    EXPECT_EQ(model.resets, 0u);
    EXPECT_EQ(model.state->status.jobRunning, 1);

    ASSERT_TRUE(client.send(std::string("\x0E\x01\x01", 3)));
    // Indexing is defined even if nothing came, since element 0 of an empty std::string is a zero
    // character; a missing reply fails the comparison and does not crash.
    EXPECT_EQ(client.receive(32)[0], 0x0E);
    model = printer.model();
    EXPECT_EQ(model.packets.at(0x0E), 2u);
    EXPECT_EQ(model.resets, 1u);
    EXPECT_EQ(model.state->status.jobRunning, 0);
}

// Generation 00's text commands, each answered with its code's reply, act
// on the printer in turn; its sleep code is read back from the 06 reply. A
// text the printer does not know is answered and changes nothing.
TEST(SimulatedPrinter, Generation00TextCommandsChangeItsState)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setPrinter(hostBased(PrinterKind::HostBased00));
    Client client(printer.port());
    // One command and the state expected after it. The expectations add up over the steps, because
    // one printer takes them all in turn.
    struct Step {
        std::string sent;
        std::vector<std::string> resets;
        std::map<int, int> settings;
        int sleepCode;
    };
    // The third and fourth steps send the same text under codes 09 and 0B. It adds TONERCOUNTER
    // under 09 and changes nothing under 0B, so the code counts as well as the text. The last step
    // also empties the settings, which brings the sleep code from 3 back to 0.
    const Step steps[] = {
        {std::string("\x0D\x0DSET STANDBY\x03", 14), {}, {{0x0D, 3}}, 3},
        {std::string("\x0B\x0BRESET OPCC", 12), {"OPCCOUNTER"}, {{0x0D, 3}}, 3},
        {std::string("\x09\x09RESET TNRC", 12), {"OPCCOUNTER", "TONERCOUNTER"}, {{0x0D, 3}}, 3},
        {std::string("\x0B\x0BRESET TNRC", 12), {"OPCCOUNTER", "TONERCOUNTER"}, {{0x0D, 3}}, 3},
        {std::string("\x0F\x0FINIT EEPROM", 13), {"OPCCOUNTER", "TONERCOUNTER", "EEPROM"}, {}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.sent);
        // The 06 request travels behind the command in the same send, so its reply, the second 32
        // bytes, shows the state the command left. The sleep code is byte 16 of that reply, offset
        // 48 of the two together.
        ASSERT_TRUE(client.send(step.sent + std::string("\x06\x01", 2)));
        const std::string replies = client.receive(64);
        ASSERT_EQ(replies.size(), 64u);
        EXPECT_EQ(replies[0], step.sent[0]);
        EXPECT_EQ(replies[32], 0x06);
        EXPECT_EQ(replies[32 + 16], step.sleepCode);
        const PrinterModel model = printer.model();
        EXPECT_EQ(model.state->resets, step.resets);
        EXPECT_EQ(model.state->hostSettings, step.settings);
    }
}

// A record of more than 9999 bytes is read whole: a packet inside its data
// is none, and the request after it is answered.
TEST(SimulatedPrinter, Generation02ReadsLongRecordsWhole)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setPrinter(hostBased(PrinterKind::HostBased02));
    Client client(printer.port());
    const std::string inner("\x1D"
                            "2vrn{IP\x01",
                            9);
    // 'L', the 9-byte packet and 10000 zeros make 10010 bytes, so the length in the frame has five
    // digits.
    std::string band = "L" + inner + std::string(10000, '\0');
    const std::string record = "\x1D" + std::to_string(band.size()) + "vrn{I" + band;
    ASSERT_TRUE(client.send(record + std::string("\x1D"
                                                 "2vrn{IQ\x01",
                                                 9)));
    // 16 bytes answer the 'L' record and 120 the 'Q' request; an answer to the inner 'P' packet
    // would shift what is read here.
    const std::string replies = client.receive(16 + 120);
    ASSERT_EQ(replies.size(), 136u);
    EXPECT_EQ(replies[0], 'L');
    EXPECT_EQ(replies[16], 'Q');
    const PrinterModel model = printer.model();
    EXPECT_EQ(model.packets.count('P'), 0u);
    EXPECT_EQ(model.packets.at('L'), 1u);
    EXPECT_EQ(model.packets.at('Q'), 1u);
}

// One wrong reply is ordered: the first request for 0x10 gets a reply marked 0x11, and the same
// request sent again gets the right one.
TEST(SimulatedPrinter, WrongFirstReplyThenTheRightOne)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setPrinter(hostBased(PrinterKind::HostBased01));
    printer.change([](PrinterModel& model) { model.wrongReplies = 1; });
    Client client(printer.port());
    const std::string config("\x1D"
                             "2vrn{I\x10\x01",
                             9);
    ASSERT_TRUE(client.send(config));
    EXPECT_EQ(client.receive(40)[0], 0x11);
    ASSERT_TRUE(client.send(config));
    EXPECT_EQ(client.receive(40)[0], 0x10);
    ASSERT_TRUE(client.send(std::string("\x1D"
                                        "2vrn{I\x14\x01",
                                        9)));
    // The 17 bytes from offset 18 are the 16 characters of the ID and its closing zero.
    EXPECT_EQ(client.receive(40).substr(18, 17), "SIMULATED-USB-ID" + std::string(1, '\0'));
}

// An hour's delay stands for a reply that does not come during the test. Setting the delay to zero
// must release the reply that is already held, with no new request.
TEST(SimulatedPrinter, SlowReplyIsHeldUntilThePrinterIsNoLongerSlow)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setPrinter(hostBased(PrinterKind::HostBased00));
    printer.change([](PrinterModel& model) {
        model.slowReplies = 1;
        model.slowBy = std::chrono::hours(1);
    });
    Client client(printer.port());
    ASSERT_TRUE(client.send(std::string("\x05\x01", 2)));
    // The request has been read by now, so an empty socket means the reply is being held and not
    // that the request is still on its way.
    ASSERT_TRUE(printer.waitForBytes(2));
    char byte = 0;
    // MSG_DONTWAIT looks once without using up the receive limit. The result -1 with EAGAIN tells
    // an open, quiet connection from a closed one, which would give 0.
    EXPECT_EQ(::recv(client.fd(), &byte, 1, MSG_DONTWAIT), -1);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);

    printer.change([](PrinterModel& model) { model.slowBy = std::chrono::milliseconds(0); });
    EXPECT_EQ(client.receive(32)[0], 0x05);
}

// A slow printer holds back the status line it announces as well.
TEST(SimulatedPrinter, AnnouncedStatusIsHeldUntilThePrinterIsNoLongerSlow)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    const PrinterState state;
    printer.setPrinter(state);
    printer.change([](PrinterModel& model) {
        model.announceStatus = true;
        model.slowReplies = 1;
        model.slowBy = std::chrono::hours(1);
    });
    Client client(printer.port());
    // No request is sent in this test, so the accepted connection is the event to wait for.
    ASSERT_TRUE(printer.waitForConnections(1));
    char byte = 0;
    EXPECT_EQ(::recv(client.fd(), &byte, 1, MSG_DONTWAIT), -1);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);

    printer.change([](PrinterModel& model) { model.slowBy = std::chrono::milliseconds(0); });
    const std::string line = test_support::statusLine(state);
    EXPECT_EQ(client.receive(line.size()), line);
}

// Status reporting on the network, set up by hand or as a reporting
// printer: the line comes without a request, and again when asked.
TEST(SimulatedPrinter, PageLanguageStatusFromItsState)
{
    PrinterState state;
    state.layoutVersion = 0xC1;
    state.status.printerID = 0x2A;
    state.status.statusCode = 1000;
    state.status.restOfToner = 55;
    const std::string line = test_support::statusLine(state);
    // The code joins the layout version C1, the printer ID 2A and the status code 1000 as four hex
    // digits, 03E8. The first 25 characters end right after it.
    ASSERT_EQ(line.substr(0, 25), "@ZRK STATUS CODE=C12A03E8");

    // Both ways must give the same behaviour, and both run before the client connects because the
    // line is sent on connecting.
    const std::function<void(PrinterSim&)> setUps[] = {
        [&state](PrinterSim& printer) {
            printer.setPrinter(state);
            printer.change([](PrinterModel& model) { model.announceStatus = true; });
        },
        [&state](PrinterSim& printer) { printer.reportStatus(state); },
    };
    for (const auto& setUp : setUps) {
        PrinterSim printer;
        ASSERT_TRUE(printer.running()) << printer.error();
        setUp(printer);
        Client client(printer.port());
        EXPECT_EQ(client.receive(line.size()), line);
        ASSERT_TRUE(client.send(kRequest));
        EXPECT_EQ(client.receive(line.size()), line);
    }
}

// Inquiries are answered from the answers map and default questions from the defaults map. The
// inquiry that gets the wrong answer is still recorded, which is why TOTALSTATUS is listed twice
// at the end.
TEST(SimulatedPrinter, InquiriesAndDefaults)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    PrinterState state = hostBased(PrinterKind::HostBased02);
    state.answers["TOTALSTATUS"] = "11000000";
    state.defaults = {{"WA", "ON"}, {"SG", "OFF"}, {"DL", "3"}};
    printer.setPrinter(state);
    printer.change([](PrinterModel& model) { model.wrongReplies = 1; });
    Client client(printer.port());

    // The first answer is the status line, which lacks the keyword.
    const std::string inquiry = "\x1B\x01@ZRK \r\n@ZRK RQ STATUS = 0 \r\n@ZRK INQUIRE TOTALSTATUS\r\n";
    ASSERT_TRUE(client.send(inquiry));
    EXPECT_EQ(client.receive(247), test_support::statusLine(state));
    // The line is sent in three pieces, which TCP may join or keep apart; the answer must wait for
    // the line end in either case.
    ASSERT_TRUE(client.send("@ZRK INQUIRE "));
    ASSERT_TRUE(client.send("TOTALSTATUS"));
    ASSERT_TRUE(client.send("\r\n"));
    const std::string answer = "@ZRK ANSWER TOTALSTATUS=11000000\r\n";
    EXPECT_EQ(client.receive(answer.size()), answer);

    // The values come back in the order of the question, SG before WA. The unknown XX is left out,
    // and so is DL, which was not asked for.
    ASSERT_TRUE(client.send("\x1B\x01@ZRK \r\n@ZRK GD SG XX WA\r\n"));
    const std::string defaults = "@ZRK DEFAULTVALUE SG=OFF WA=ON\r\n";
    EXPECT_EQ(client.receive(defaults.size()), defaults);
    const PrinterModel model = printer.model();
    EXPECT_EQ(model.inquiries, (std::vector<std::string>{"TOTALSTATUS", "TOTALSTATUS"}));
    EXPECT_EQ(model.defaultQuestions, 1u);
}

TEST(SimulatedPrinter, DefaultConfigAndResetLinesChangeItsState)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    PrinterState state;
    state.defaults = {{"PF", "SD"}, {"TE", "OFF"}};
    printer.setPrinter(state);
    Client client(printer.port());
    // Of two values for ST the later, 900, stays. PF=UB=MAX sets UB to MAX and leaves PF at SD,
    // and names the printer did not hold before, ST and UB, are added.
    ASSERT_TRUE(client.send("\x1B\x01@ZRK \r\n@ZRK DEFAULT ST=EN ST=900 PF=UB=MAX TE=ON \r\n@ZRK \r\n"));
    ASSERT_TRUE(client.send("\x1B\x01@ZRK \r\n\x1B\x01@ZRK PRINTERCONFIG SCANOFFSET = 1.25 \r\n\x1B\x01@ZRK \r\n"));
    ASSERT_TRUE(client.send("\x1B\x01@ZRK \r\n@ZRK PRINTERRESET CLEARLARGETONER\r\n@ZRK \r\n"));
    // The question goes last on the same connection, so its answer shows that the lines before it
    // have been handled and the model can be read.
    ASSERT_TRUE(client.send("\x1B\x01@ZRK \r\n@ZRK GD ST PF UB TE\r\n"));
    const std::string defaults = "@ZRK DEFAULTVALUE ST=900 PF=SD UB=MAX TE=ON\r\n";
    EXPECT_EQ(client.receive(defaults.size()), defaults);
    const PrinterModel model = printer.model();
    // The spaces around the equals sign and before the line end are not part of the stored name
    // and value.
    EXPECT_EQ(model.state->config, (std::map<std::string, std::string>{{"SCANOFFSET", "1.25"}}));
    EXPECT_EQ(model.state->resets, std::vector<std::string>{"CLEARLARGETONER"});
}

// A trailing space does not make another kind of sheet, so STATUSSHEET counts twice, and TESTPAGE
// is not counted at all.
TEST(SimulatedPrinter, ItsOwnSheetsAreCountedByKind)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    PrinterState state;
    state.defaults = {{"TE", "OFF"}};
    printer.setPrinter(state);
    Client client(printer.port());
    ASSERT_TRUE(client.send("\x1B\x01@ZRK PRINT STATUSSHEET\r\n\x1B\x01@ZRK PRINT COVERAGESHEET\r\n"
                            "\x1B\x01@ZRK PRINT STATUSSHEET \r\n\x1B\x01@ZRK PRINT TESTPAGE\r\n"));
    // The answer to a later question shows the lines before it were read.
    ASSERT_TRUE(client.send("\x1B\x01@ZRK \r\n@ZRK GD TE\r\n"));
    const std::string defaults = "@ZRK DEFAULTVALUE TE=OFF\r\n";
    EXPECT_EQ(client.receive(defaults.size()), defaults);
    EXPECT_EQ(printer.model().state->sheetsPrinted,
              (std::map<std::string, int>{{"COVERAGESHEET", 1}, {"STATUSSHEET", 2}}));
}

// Checks the fixed layout of the 260-character text first, then that an inquiry returns this same
// text when the state holds it and has no entry in answers.
TEST(SimulatedPrinter, TotalStatusIsWrittenFromItsState)
{
    test_support::TotalStatusA total;
    total.pages = 0x1A2B;
    total.supplies = {0, 0x64, 0x32, 0xFF, 1, 2, 3, 4};
    total.message = "Ready";
    total.serial = "SN12345678XYZ";
    const std::string text = test_support::totalStatusText(total);
    ASSERT_EQ(text.size(), 260u);
    // The page count is written as eight hex digits padded with zeros.
    EXPECT_EQ(text.substr(12, 8), "00001A2B");
    // Two hex digits per supply: 0, 0x64, 0x32 and 0xFF fill eight characters.
    EXPECT_EQ(text.substr(32, 8), "006432FF");
    // The message field is 90 wide, so the 5 letters of "Ready" are followed by 85 spaces.
    EXPECT_EQ(text.substr(92, 90), "Ready" + std::string(85, ' '));
    // Ten characters are left for the serial number, so the XYZ at its end is cut off.
    EXPECT_EQ(text.substr(250), "SN12345678");

    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    PrinterState state;
    state.totalStatus = total;
    printer.setPrinter(state);
    Client client(printer.port());
    ASSERT_TRUE(client.send("\x1B\x01@ZRK \r\n@ZRK INQUIRE TOTALSTATUS\r\n"));
    const std::string answer = "@ZRK ANSWER TOTALSTATUS=" + text + "\r\n";
    EXPECT_EQ(client.receive(answer.size()), answer);
}

}  // namespace

namespace {

TEST(PrinterSim, CountsJobsAndPagesOfWhatItReceived)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setStatusReplies({"ST:ready\n"});
    // The job holds two form feeds and so counts as two pages. The literals are broken after \x1d
    // to keep the digits that follow out of the hex escape.
    const std::string job = std::string("\x1b\x01@ZRK \r\n@ZRK SJ ID=\"7\"\r\n@ZRK EN LA=KLXPAGE\r\n") +
                            "\x1d"
                            "1;0;18ccE\f\x1d"
                            "32;1;16;16sp{E" +
                            std::string(32, '\x0f') + "\f@ZRK EJ\r\n";
    Client client(printer.port());
    ASSERT_TRUE(client.connected());
    // The last 9 bytes of a job are its "@ZRK EJ" line with the line end. The second copy goes
    // without them, which gives two jobs started, one ended and four pages, and the status request
    // between the copies must not upset the count.
    ASSERT_TRUE(client.send(job + kRequest + job.substr(0, job.size() - 9)));
    EXPECT_EQ(client.receive(9), "ST:ready\n");
    ASSERT_TRUE(printer.waitForBytes(2 * job.size() - 9 + kRequest.size()));
    const test_support::PrintedCounts counts = printer.printed();
    EXPECT_TRUE(counts.decoded);
    EXPECT_EQ(counts.jobsStarted, 2u);
    EXPECT_EQ(counts.jobsEnded, 1u);
    EXPECT_EQ(counts.pages, 4u);

    // Bytes the decoder does not read end the count there.
    const test_support::PrintedCounts broken = test_support::countPrinted("\f\f\x1b\x02\f");
    EXPECT_FALSE(broken.decoded);
    EXPECT_EQ(broken.pages, 2u);
    // SJX and EJECT merely begin with the letters of the job commands; the whole word has to match
    // for a job to count as started.
    EXPECT_EQ(test_support::countPrinted("@ZRK SJX\r\n@ZRK EJECT\r\n").jobsStarted, 0u);
}

}  // namespace
