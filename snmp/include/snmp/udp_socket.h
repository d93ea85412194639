#pragma once
// UDP sockets to a printer's SNMP agent as both SNMP libraries name them:
// the platform's datagram socket, and the result of a reply that is none.

#include "platform/iolink/udp_socket.h"

namespace snmp {

// The result of a receive that brought no valid reply: a datagram that does
// not decode, or a reply to another request.
inline constexpr short kNoValidReply = 74;  // EBADMSG

using platform::iolink::DatagramSocket;
using platform::iolink::lookupHostAddress;
using platform::iolink::openDatagramSocket;
using platform::iolink::receiveFromPeer;
using platform::iolink::SocketFactory;

}  // namespace snmp
