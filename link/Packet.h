#pragma once
// Layout of a packet exchanged with the key, on either link: a type byte, a second
// header byte and a payload. The serial link frames each packet with SLIP and a CRC-8
// byte; on Wi-Fi a datagram carries exactly one packet.

#include <QtGlobal>

namespace Packet {

constexpr quint8 TYPE_JSON = 0x30;           // JSON function call or reply
constexpr quint8 TYPE_FILE = 0x31;           // file transfer block (CMD_READ_WRITE_FILE)
constexpr quint8 SECOND_BYTE_JSON = 1;
constexpr quint8 SECOND_BYTE_FILE = 0;

constexpr int HEADER_SIZE = 2;
constexpr int PAYLOAD_LIMIT = 766;           // a longer payload is cut to this
constexpr int CRC_SIZE = 1;

} // namespace Packet

// Most decoded bytes (packet and CRC byte) kept for one received frame.
constexpr int PACKET_LENGTH_UPPER_LIMIT = 768;
