// The loopback printer as a plain TCP client sees it.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "test_support/printer_sim.h"

namespace {

using test_support::PrinterSim;
using test_support::StatusRequestHandler;

class Client {
public:
    explicit Client(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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

const std::string kRequest(StatusRequestHandler::kRequest);

TEST(PrinterSim, RecordsBytesAndAnswersStatusRequestsInTurn)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setStatusReplies({"ST:first\n", "ST:second\n"});
    Client client(printer.port());
    ASSERT_TRUE(client.connected());

    // A request split over two sends is still one request.
    ASSERT_TRUE(client.send("job" + kRequest.substr(0, 7)));
    ASSERT_TRUE(printer.waitForBytes(10));
    ASSERT_TRUE(client.send(kRequest.substr(7) + "data"));
    EXPECT_EQ(client.receive(9), "ST:first\n");
    ASSERT_TRUE(client.send(kRequest + kRequest));
    EXPECT_EQ(client.receive(20), "ST:second\nST:second\n");

    const std::string expected = "job" + kRequest + "data" + kRequest + kRequest;
    ASSERT_TRUE(printer.waitForBytes(expected.size()));
    EXPECT_EQ(printer.received(), expected);
    EXPECT_EQ(printer.statusRequests(), 3u);
    EXPECT_EQ(printer.connections(), 1u);
}

TEST(PrinterSim, SilentPrinterRecordsButDoesNotAnswer)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setStatusReplies({"ST:one\n", "ST:two\n"});
    printer.setSilent(true);
    Client client(printer.port());
    ASSERT_TRUE(client.send(kRequest));
    ASSERT_TRUE(printer.waitForBytes(kRequest.size()));
    EXPECT_EQ(printer.statusRequests(), 1u);

    printer.setSilent(false);
    ASSERT_TRUE(client.send(kRequest));
    // The first answer the client sees is the one to the second request.
    EXPECT_EQ(client.receive(7), "ST:two\n");
}

TEST(PrinterSim, StalledPrinterBacksUpItsSenderUntilItReadsAgain)
{
    PrinterSim printer(PrinterSim::Options{.receiveBufferBytes = 4096});
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setStalled(true);
    Client client(printer.port());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(printer.waitForConnections(1));
    ::fcntl(client.fd(), F_SETFL, O_NONBLOCK);

    std::string sent;
    const std::string block(65536, 'b');
    for (size_t round = 0; round < 4096; ++round) {
        const ssize_t taken = ::send(client.fd(), block.data(), block.size(), MSG_NOSIGNAL);
        if (taken < 0) {
            ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
            break;
        }
        sent.append(block, 0, static_cast<size_t>(taken));
    }
    EXPECT_LT(sent.size(), 4096u * block.size()) << "the sender never backed up";
    EXPECT_EQ(printer.received(), "");

    printer.setStalled(false);
    ASSERT_TRUE(printer.waitForBytes(sent.size()));
    EXPECT_EQ(printer.received(), sent);
}

TEST(PrinterSim, DroppingClosesOpenAndNewConnections)
{
    PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    Client first(printer.port());
    ASSERT_TRUE(printer.waitForConnections(1));
    printer.setDropping(true);
    EXPECT_EQ(first.receive(1), "");

    Client second(printer.port());
    ASSERT_TRUE(second.connected());
    EXPECT_EQ(second.receive(1), "");
    EXPECT_EQ(printer.connections(), 2u);
}

// A handler of another protocol answers from the same printer state.
class CountingHandler final : public test_support::ProtocolHandler {
public:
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
