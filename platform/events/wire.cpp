// Socket folders, the event message on the wire and the peer checks.

#include "wire.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/root.h"

namespace platform::events {

namespace {

// Turns events into bytes and back, derives the socket paths, and checks folders and peers by
// effective user. Paths build on each other: the shared folder is placed by core::path,
// runtimeFolder() adds the user's number and socketPath() adds the signature. Folders below the
// shared one are accepted only when they are real folders, while links are allowed above it. The
// functions report failure by returning false and leave the reaction to the caller.
constexpr const char* kSharedFolder = "/var/run/VornaEvents";

void putBigEndian(std::string& out, uint32_t value)
{
    // Highest byte first, whatever the machine's own order: the value 8 is written as 00 00 00 08.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

uint32_t bigEndianAt(const uint8_t* bytes)
{
    // The casts come before the shifts because a byte is promoted to a signed int, where 0x80 <<
    // 24 would not fit.
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

bool isFolder(const std::string& folder)
{
    struct stat info {};
    // lstat() looks at the name itself, so a link to a folder does not count as one.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Folders above the root may well be links to folders.
bool isFolderOrLinkToOne(const std::string& folder)
{
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes one folder with the mode set on the folder itself (not through a
// link put in its place); an existing folder is left as it is.
bool makeFolder(const std::string& folder, mode_t mode)
{
    if (::mkdir(folder.c_str(), mode) != 0) {
        return errno == EEXIST && isFolder(folder);
    }
    // The umask may have taken bits from mkdir(): 01777 under a umask of 022 comes out as 01755.
    // Setting the mode again through the descriptor gives the exact value.
    const detail::Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return fd.valid() && ::fchmod(fd.get(), mode) == 0;
}

}  // namespace

Event openApplicationEvent()
{
    return {kCoreEventClass, kOpenApplication, 0, 0, {}};
}

Event quitApplicationEvent()
{
    return {kCoreEventClass, kQuitApplication, 0, 0, {}};
}

std::string runtimeFolder()
{
    return core::path(kSharedFolder) + "/" + std::to_string(::geteuid());
}

namespace detail {

std::string encodeMessage(const Event& event)
{
    std::string out;
    out.reserve(kHeaderSize + event.data.size());
    putBigEndian(out, event.eventClass);
    putBigEndian(out, event.eventID);
    putBigEndian(out, event.keyword);
    putBigEndian(out, event.type);
    putBigEndian(out, static_cast<uint32_t>(event.data.size()));
    out.append(reinterpret_cast<const char*>(event.data.data()), event.data.size());
    return out;
}

Header decodeHeader(const uint8_t (&bytes)[kHeaderSize])
{
    // The length is passed on as the sender wrote it; a caller must check it before reserving
    // memory for the parameter.
    return {bigEndianAt(bytes), bigEndianAt(bytes + 4), bigEndianAt(bytes + 8), bigEndianAt(bytes + 12),
            bigEndianAt(bytes + 16)};
}

std::string socketPath(FourCharCode signature)
{
    // Needs 10 characters: the slash, eight digits and the terminating zero.
    char name[16];
    std::snprintf(name, sizeof name, "/%08X", static_cast<unsigned>(signature));
    return runtimeFolder() + name;
}

bool ensureRuntimeFolder()
{
    const std::string shared = core::path(kSharedFolder);
    // The parents of the shared folder, from the root down.
    for (size_t slash = shared.find('/', 1); slash != std::string::npos; slash = shared.find('/', slash + 1)) {
        // For /var/run/VornaEvents this gives /var and then /var/run; the last part is left for
        // the stricter call below.
        const std::string parent = shared.substr(0, slash);
        if (!isFolderOrLinkToOne(parent) && !makeFolder(parent, 0755)) {
            return false;
        }
    }
    const std::string own = runtimeFolder();
    // The sticky bit lets every user add a folder but not remove or rename another's. makeFolder()
    // accepts an existing folder unchanged, so owner and mode still have to be checked at the end.
    return makeFolder(shared, 01777) && makeFolder(own, 0700) && isOwnFolder(own);
}

bool isOwnFolder(const std::string& folder)
{
    struct stat info {};
    // The mask 022 holds the write bits of group and others: 0711 passes, 0777 does not.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 022) == 0;
}

bool peerIsSameUser(int fd)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    // The kernel fills in the peer's user, so nothing the peer sends can alter it.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::geteuid();
}

bool socketAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool readExactly(int fd, void* buffer, size_t size)
{
    auto* out = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        const ssize_t got = ::recv(fd, out, size, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 means that the peer ended its side before size bytes had come. A size of 0
        // succeeds without a read.
        if (got <= 0) {
            return false;
        }
        out += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into
        // an error instead of a signal.
        const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        done += static_cast<size_t>(sent);
    }
    return true;
}

}  // namespace detail

}  // namespace platform::events
