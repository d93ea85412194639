// The loopback printer: one thread polls the listening socket, the
// connections and a wake-up descriptor, records what arrives and lets the
// protocol handlers answer.

#include "test_support/printer_sim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/unique_fd.h"
#include "test_support/printer_protocols.h"

namespace test_support {

// The request is counted before the reply is chosen, so one answered wrongly uses up its place in
// the script too. The last scripted reply repeats: with two replies, requests 0, 1 and 2 get
// replies 0, 1 and 1. Without a script the line is built from the current state, and without a
// state the reply is empty.
std::string PrinterModel::nextStatusReply()
{
    const size_t index = statusRequests++;
    if (takeWrongReply()) {
        return "@ZRK ECHO\r\n";
    }
    if (!statusReplies.empty()) {
        return statusReplies[std::min(index, statusReplies.size() - 1)];
    }
    return state ? statusLine(*state) : std::string();
}

// Each true uses up one of the wrong replies still due; at zero the count stays put, so it cannot
// wrap.
bool PrinterModel::takeWrongReply()
{
    if (wrongReplies == 0) {
        return false;
    }
    --wrongReplies;
    return true;
}

// Returns the position from which this handler has to look again once more bytes have come. The
// caller passes it back as from, shifted by whatever it has cut off the front.
size_t StatusRequestHandler::scan(std::string_view received, size_t from, PrinterModel& printer, std::string& reply)
{
    size_t position = from;
    for (size_t found = received.find(kRequest, position); found != std::string_view::npos;
         found = received.find(kRequest, position)) {
        reply += printer.nextStatusReply();
        position = found + kRequest.size();
    }
    // A request may have begun in the last bytes.
    const size_t tail = received.size() >= kRequest.size() ? received.size() - (kRequest.size() - 1) : 0;
    // Up to one byte less than a whole request may be its beginning: with a request of 10 bytes
    // and 100 received, the tail starts at 91. The larger position wins, so the bytes of a request
    // already answered are not searched again.
    return std::max(position, tail);
}

// The cursors count from the start of unscanned, so the two have to change together, as they do at
// the end of readFrom.
struct PrinterSim::Connection {
    platform::core::UniqueFd fd;
    std::string unscanned;                            // from the first byte a handler looks at again
    std::vector<size_t> cursors;                      // one per handler, into unscanned
    std::string out;                                  // answers not sent yet
    std::chrono::steady_clock::time_point holdUntil;  // a slow answer waits till then
};

// On failure error_ is set and no thread is started. The thread comes last because serve uses the
// descriptors and handlers stored before it.
PrinterSim::PrinterSim(const Options& options)
{
    // readFrom runs the handlers in this order and joins their replies in one string, so this is
    // also the order of the answers to a single read.
    handlers_.push_back(std::make_unique<StatusRequestHandler>());
    handlers_.push_back(std::make_unique<HostBasedHandler>());
    handlers_.push_back(std::make_unique<JobLanguageHandler>());
    platform::core::UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    platform::core::UniqueFd wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!listener.valid() || !wake.valid()) {
        error_ = std::string("socket: ") + std::strerror(errno);
        return;
    }
    // Lets a fixed port be bound again while connections from an earlier run still linger in
    // TIME_WAIT.
    const int on = 1;
    ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (options.receiveBufferBytes > 0) {
        // Accepted connections inherit it: a stalled printer then backs up
        // its senders after little data.
        ::setsockopt(listener.get(), SOL_SOCKET, SO_RCVBUF, &options.receiveBufferBytes,
                     sizeof options.receiveBufferBytes);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(options.port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // With port 0 the kernel picks a free port, and getsockname reads back which one, for port_
    // and deviceUri.
    if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), 8) != 0 ||
        ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error_ = std::string("listen: ") + std::strerror(errno);
        return;
    }
    // From here on the destructor closes both descriptors.
    listenFd_ = listener.release();
    wakeFd_ = wake.release();
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

// The thread has to be joined before the connections and descriptors go, since it uses them
// without asking whether they are still there.
PrinterSim::~PrinterSim()
{
    // Not joinable when the constructor gave up early.
    if (thread_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // Without this the thread could sit in a poll that has no timeout and would not see
        // stopping_.
        wake();
        thread_.join();
    }
    connections_.clear();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
    }
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
    }
}

std::string PrinterSim::deviceUri() const
{
    return "socket://127.0.0.1:" + std::to_string(port_);
}

// The eventfd keeps its count until serve reads it, so a wake that falls between serve's unlocking
// and its poll is not lost. Several wakes before a read add up and cost one turn.
void PrinterSim::wake() const
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

// Connections already open get a cursor for the new handler at their next read, where readFrom
// resizes the list.
void PrinterSim::addHandler(std::unique_ptr<ProtocolHandler> handler)
{
    const std::lock_guard lock(mutex_);
    model_.jobPrinterAnswersPackets = model_.jobPrinterAnswersPackets || handler->answersJobPackets();
    handlers_.push_back(std::move(handler));
}

// No wake is needed: the replies are looked up when a request arrives. The count of requests is
// not reset, so a new script is entered at the running total.
void PrinterSim::setStatusReplies(std::vector<std::string> replies)
{
    const std::lock_guard lock(mutex_);
    model_.statusReplies = std::move(replies);
}

void PrinterSim::setPrinter(PrinterState state)
{
    const std::lock_guard lock(mutex_);
    model_.state = std::move(state);
}

// Turns on the announcement that acceptOne sends to each new connection. Connections already open
// get the new state with their next status request.
void PrinterSim::reportStatus(const PrinterState& state)
{
    {
        const std::lock_guard lock(mutex_);
        // No scripted replies: every status request is answered from the
        // state, so a later change of the state shows in them too.
        model_.statusReplies.clear();
        model_.state = state;
        model_.announceStatus = true;
    }
    wake();
}

// The edit runs with mutex_ held, so it must not call methods of this class that lock it. The wake
// makes serve work out its waits again: setting slowBy to zero, for instance, releases the answers
// held back.
void PrinterSim::change(const std::function<void(PrinterModel&)>& edit)
{
    {
        const std::lock_guard lock(mutex_);
        edit(model_);
    }
    wake();
}

PrinterModel PrinterSim::model() const
{
    const std::lock_guard lock(mutex_);
    return model_;
}

// The wake makes serve rebuild its poll list. Without it, a printer set going again would not ask
// for input until something else ended the poll.
void PrinterSim::setStalled(bool stalled)
{
    {
        const std::lock_guard lock(mutex_);
        stalled_ = stalled;
    }
    wake();
}

// A silent printer still reads, records and counts requests. Replies made meanwhile are discarded,
// not sent later.
void PrinterSim::setSilent(bool silent)
{
    const std::lock_guard lock(mutex_);
    silent_ = silent;
}

// While this is set, open connections are closed on the next turn of serve, and new ones are
// accepted, counted and closed at once.
void PrinterSim::setDropping(bool dropping)
{
    {
        const std::lock_guard lock(mutex_);
        dropping_ = dropping;
    }
    wake();
}

// Counts the bytes of all connections together, and 0 turns it off. The test comes after a read,
// so the record may run past the limit. The limit stays in force: after setStalled(false) the next
// read beyond it stalls the printer again.
void PrinterSim::stallAt(size_t bytes)
{
    const std::lock_guard lock(mutex_);
    stallAt_ = bytes;
}

// Works once: readFrom clears the limit when it is reached, and serve closes the connections open
// at its next turn. Later connections are left alone.
void PrinterSim::dropAt(size_t bytes)
{
    const std::lock_guard lock(mutex_);
    dropAt_ = bytes;
}

std::string PrinterSim::received() const
{
    const std::lock_guard lock(mutex_);
    return received_.str();
}

void PrinterSim::reserve(size_t bytes)
{
    const std::lock_guard lock(mutex_);
    received_.reserve(bytes);
}

size_t PrinterSim::connections() const
{
    const std::lock_guard lock(mutex_);
    return accepted_;
}

size_t PrinterSim::statusRequests() const
{
    const std::lock_guard lock(mutex_);
    return model_.statusRequests;
}

::testing::AssertionResult PrinterSim::waitLocked(std::unique_lock<std::mutex>& lock,
                                                  const std::function<bool()>& condition, WaitKind kind,
                                                  std::string_view what) const
{
    const WaitBudget budget(kind);
    // The wait gives up the lock while it sleeps and tests the condition with the lock held, once
    // at the start and again after each notification from serve.
    if (changed_.wait_until(lock, budget.deadline(), condition)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << budget.ranOutMessage(what, describeLocked());
}

::testing::AssertionResult PrinterSim::waitForBytes(size_t count, WaitKind kind) const
{
    std::unique_lock lock(mutex_);
    return waitLocked(
        lock, [&] { return received_.size() >= count; }, kind,
        "the printer to have received " + std::to_string(count) + " bytes");
}

::testing::AssertionResult PrinterSim::waitFor(const std::function<bool()>& condition, WaitKind kind,
                                               std::string_view what) const
{
    // The condition runs under mutex_, so it must not call the locking methods of this class. It
    // is tested again after a turn of serve; a change made elsewhere without a wake may go
    // unnoticed until the next one.
    std::unique_lock lock(mutex_);
    return waitLocked(lock, condition, kind, what);
}

::testing::AssertionResult PrinterSim::waitForConnections(size_t count, WaitKind kind) const
{
    std::unique_lock lock(mutex_);
    // Connections closed since then still count, as accepted_ does not go down.
    return waitLocked(
        lock, [&] { return accepted_ >= count; }, kind,
        "the printer to have accepted " + std::to_string(count) + " connections");
}

::testing::AssertionResult PrinterSim::waitForHangUps(WaitKind kind) const
{
    std::unique_lock lock(mutex_);
    // Also true before the first connection arrives, so a test that expects one has to wait for it
    // first.
    return waitLocked(
        lock, [&] { return connections_.empty(); }, kind, "every connection to the printer to be closed");
}

std::string PrinterSim::describe() const
{
    const std::lock_guard lock(mutex_);
    return describeLocked();
}

// Needs mutex_ held. waitLocked calls it with its own lock, where describe would lock the mutex a
// second time.
std::string PrinterSim::describeLocked() const
{
    const PrintedCounts printed = countPrinted(received_.str());
    std::string text = std::to_string(received_.size()) + " bytes on " + std::to_string(accepted_) + " connections (" +
                       std::to_string(connections_.size()) + " open), " + std::to_string(model_.statusRequests) +
                       " status requests; read " + std::to_string(printed.jobsStarted) + " jobs started, " +
                       std::to_string(printed.jobsEnded) + " ended, " + std::to_string(printed.pages) + " pages";
    if (!printed.decoded) {
        text += " (the rest does not decode as a page stream)";
    }
    for (const auto& [flag, name] :
         {std::pair{stalled_, "stalled"}, std::pair{silent_, "silent"}, std::pair{dropping_, "dropping"}}) {
        if (flag) {
            text += std::string("; ") + name;
        }
    }
    return text;
}

// Runs under the lock of serve. A client that has gone before the accept leaves nothing to take,
// and the printer carries on.
void PrinterSim::acceptOne()
{
    platform::core::UniqueFd fd(::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!fd.valid()) {
        return;
    }
    ++accepted_;
    if (dropping_) {
        return;
    }
    auto connection = std::make_unique<Connection>();
    connection->fd = std::move(fd);
    if (model_.announceStatus && model_.state && !silent_) {
        answer(*connection, statusLine(*model_.state));
    }
    connections_.push_back(std::move(connection));
}

// The hold applies to the connection, not to this text alone: whatever is still in out waits as
// well, which keeps the answers in order.
void PrinterSim::answer(Connection& connection, const std::string& text)
{
    if (model_.slowReplies > 0) {
        --model_.slowReplies;
        connection.holdUntil = std::chrono::steady_clock::now() + model_.slowBy;
    }
    connection.out += text;
}

// False tells serve to close the connection: the peer has hung up or the read failed for good. No
// data yet, or an interrupted call, keeps it open.
bool PrinterSim::readFrom(Connection& connection)
{
    // Straight into the record, as much as the socket holds.
    const std::span<char> room = received_.tail();
    const ssize_t got = ::read(connection.fd.get(), room.data(), room.size());
    if (got < 0) {
        return errno == EAGAIN || errno == EINTR;
    }
    if (got == 0) {
        return false;
    }
    const std::string_view bytes(room.data(), static_cast<size_t>(got));
    received_.commit(bytes.size());
    // Once stalled, the printer stays so until setStalled clears it.
    stalled_ = stalled_ || (stallAt_ > 0 && received_.size() >= stallAt_);
    if (dropAt_ > 0 && received_.size() >= dropAt_) {
        dropAt_ = 0;
        dropNow_ = true;
    }
    // The handlers look at the record itself unless an unfinished request
    // is waiting for its rest.
    std::string_view scanned = bytes;
    if (!connection.unscanned.empty()) {
        connection.unscanned += bytes;
        scanned = connection.unscanned;
    }
    // Handlers added since the last read start at 0, so they see what is left of the earlier
    // bytes.
    connection.cursors.resize(handlers_.size(), 0);
    std::string reply;
    for (size_t i = 0; i < handlers_.size(); ++i) {
        connection.cursors[i] = handlers_[i]->scan(scanned, connection.cursors[i], model_, reply);
    }
    // What every handler has passed is never looked at again: a long job
    // keeps only the tail of an unfinished request.
    const size_t passed = connection.cursors.empty()
                              ? scanned.size()
                              : *std::min_element(connection.cursors.begin(), connection.cursors.end());
    // With cursors 91, 100 and 95 in 100 bytes, 91 are passed, 9 are kept, and the cursors become
    // 0, 9 and 4. The copy is made before the assignment, as scanned may be a view of unscanned
    // itself.
    connection.unscanned = std::string(scanned.substr(passed));
    for (size_t& cursor : connection.cursors) {
        cursor -= passed;
    }
    if (!silent_ && !reply.empty()) {
        answer(connection, reply);
    }
    return true;
}

// A short send leaves its rest in out, and serve asks for POLLOUT until it is gone. MSG_NOSIGNAL
// turns a write to a closed peer into an error instead of a signal that could end the test
// process.
bool PrinterSim::writeTo(Connection& connection)
{
    const ssize_t sent =
        ::send(connection.fd.get(), connection.out.data(), connection.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
        return errno == EAGAIN || errno == EINTR;
    }
    connection.out.erase(0, static_cast<size_t>(sent));
    return true;
}

// Each turn builds the poll list under the lock, polls without it so that tests can get in, then
// locks again to act. The pointers in polled survive the gap because this thread alone changes
// connections_ while it runs.
void PrinterSim::serve()
{
    std::vector<pollfd> entries;
    std::vector<Connection*> polled;  // the connection of each entry from the third on
    int timeout = -1;
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
            // Done before the list is built, so that no closed descriptor gets polled.
            if (dropping_ || dropNow_) {
                connections_.clear();
                dropNow_ = false;
            }
            entries.assign({{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}});
            polled.clear();
            timeout = -1;
            const auto now = std::chrono::steady_clock::now();
            for (const auto& connection : connections_) {
                // A slow answer is not offered before its time, unless the
                // printer is no longer slow.
                const bool held = !connection->out.empty() && connection->holdUntil > now && model_.slowBy.count() > 0;
                if (held) {
                    // Rounded up: with 0.4 ms left, rounding down would give a timeout of 0 and a
                    // busy loop until the time came. The shortest wait of all connections counts,
                    // and -1 means no limit.
                    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(connection->holdUntil - now);
                    timeout = timeout < 0 ? static_cast<int>(wait.count())
                                          : std::min(timeout, static_cast<int>(wait.count()));
                }
                // A stalled printer does not even notice a hang-up, so that
                // poll does not keep reporting it.
                const short events =
                    static_cast<short>((stalled_ ? 0 : POLLIN) | (connection->out.empty() || held ? 0 : POLLOUT));
                if (events != 0) {
                    entries.push_back({connection->fd.get(), events, 0});
                    polled.push_back(connection.get());
                }
            }
        }
        // An interrupted poll starts the turn again with a fresh list.
        if (::poll(entries.data(), entries.size(), timeout) < 0) {
            continue;
        }
        // Reading sets the count back to zero; otherwise every later poll would return at once.
        if (entries[0].revents != 0) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &count, sizeof count);
        }
        const std::lock_guard lock(mutex_);
        // Collected here and removed after the loop, so that the pointers still to be visited stay
        // valid.
        std::vector<Connection*> closing;
        for (size_t i = 0; i < polled.size(); ++i) {
            Connection& connection = *polled[i];
            const short revents = entries[i + 2].revents;
            // After a good write the same turn goes on to read; a failed one skips the read and
            // closes. The stall is tested again because it may have begun during the poll or with
            // the read of an earlier connection in this loop.
            if ((revents & POLLOUT) != 0 && !writeTo(connection)) {
                closing.push_back(&connection);
            } else if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !stalled_ && !readFrom(connection)) {
                closing.push_back(&connection);
            }
        }
        std::erase_if(connections_, [&](const std::unique_ptr<Connection>& connection) {
            return std::find(closing.begin(), closing.end(), connection.get()) != closing.end();
        });
        // One connection a turn is enough, as poll reports the socket again while more are
        // waiting. Coming last, it leaves the entries just walked in step with polled.
        if (entries[1].revents != 0) {
            acceptOne();
        }
        // The waiting tests see the state after the whole turn, as they cannot run before the lock
        // is released.
        changed_.notify_all();
    }
}

}  // namespace test_support
