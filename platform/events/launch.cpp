// Sending events to running applications and starting application bundles.

#include "platform/events/launch.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

#include "launch_handover.h"
#include "platform/bundle/bundle.h"
#include "wire.h"

namespace platform::events {

namespace {

// Reaches an application by the signature in its bundle's information dictionary. openApplication
// first tries a running instance through sendEvent and starts the executable only when the answer
// is kProcNotFound. The event travels either over a connection made here or as an encoded message
// given to spawnDetached. startProgram needs no bundle or event but shares the same detached
// start.
std::optional<FourCharCode> signatureOf(const cf::Value& info)
{
    const cf::Value* value = info.find("CFBundleSignature");
    const std::string* text = value != nullptr ? value->asString() : nullptr;
    if (text == nullptr || text->size() != 4 || *text == "????") {
        return std::nullopt;
    }
    FourCharCode code = 0;
    for (const char c : *text) {
        // The first character ends in the high byte, as in fourCharCode: "Mntr" gives 0x4D6E7472.
        // The cast keeps a byte above 0x7F from sign-extending over the characters before it.
        code = code << 8 | static_cast<uint8_t>(c);
    }
    return code;
}

}  // namespace

std::optional<FourCharCode> applicationSignature(const std::string& appPath)
{
    const std::optional<bundle::Bundle> app = bundle::Bundle::open(appPath);
    return app ? signatureOf(app->infoDictionary()) : std::nullopt;
}

bool isApplicationPackage(const std::string& appPath)
{
    const std::optional<bundle::Bundle> app = bundle::Bundle::open(appPath);
    return app && ::access(app->executablePath().c_str(), X_OK) == 0;
}

int32_t sendEvent(FourCharCode signature, const Event& event)
{
    // Only a folder of our own can hold the sockets of our applications.
    if (!detail::isOwnFolder(runtimeFolder())) {
        return kProcNotFound;
    }
    struct sockaddr_un address {};
    if (!detail::socketAddress(detail::socketPath(signature), address)) {
        return kConnectionInvalid;
    }
    const detail::Fd connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!connection.valid()) {
        return kConnectionInvalid;
    }
    if (::connect(connection.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // No socket, or one left behind by an application that ended.
        return errno == ENOENT || errno == ECONNREFUSED ? kProcNotFound : kConnectionInvalid;
    }
    // The peer is checked before anything is written, so another user's process gets no event.
    // Shutting down the write side marks the end of the message, which the receiver waits for
    // before it accepts the event.
    if (!detail::peerIsSameUser(connection.get()) ||
        !detail::writeAll(connection.get(), detail::encodeMessage(event)) ||
        ::shutdown(connection.get(), SHUT_WR) != 0) {
        return kConnectionInvalid;
    }
    // Success means the bytes were handed to the socket; a receiver that refuses the event does
    // not report back.
    return 0;
}

int32_t openApplication(const std::string& appPath, const Event* event)
{
    const std::optional<bundle::Bundle> app = bundle::Bundle::open(appPath);
    if (!app) {
        return kApplicationNotFound;
    }
    const std::optional<FourCharCode> signature = signatureOf(app->infoDictionary());
    if (!signature) {
        return kApplicationNotFound;
    }
    const int32_t sent = sendEvent(*signature, event != nullptr ? *event : openApplicationEvent());
    if (sent != kProcNotFound) {
        return sent;
    }
    if (::access(app->executablePath().c_str(), X_OK) != 0) {
        return kNoExecutable;
    }
    // Without an event the program gets no hand-over socket, whereas a running instance is sent an
    // explicit open-application event above.
    return detail::spawnDetached(app->executablePath(),
                                 event != nullptr ? std::optional(detail::encodeMessage(*event)) : std::nullopt);
}

int32_t startProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    struct stat info {};
    // Directories can pass the X_OK check too, since the same permission bit means search for
    // them, so the file type is tested as well.
    if (::stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::access(program.c_str(), X_OK) != 0) {
        return kNoExecutable;
    }
    return detail::spawnDetached(program, std::nullopt, arguments);
}

}  // namespace platform::events
