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

// The operation byte of a file transfer payload, which decides how soon an unanswered
// request may be sent again: a read or a listing asks for the same block whatever copy
// the key answers, so it is repeated as soon as its answer is overdue; a write block is
// not (the key is not promised to take a repeated block harmlessly).
constexpr int FILE_OP_OFFSET = 128;
constexpr quint8 FILE_OP_READ = 1;
constexpr quint8 FILE_OP_READ_DIR = 77;

// Whether a packet is a file read or a listing request (see FILE_OP_OFFSET).
inline bool IsFileReadOrListing(quint8 aType, const quint8* aPayload, int aLength)
{
    if (aType != TYPE_FILE || !aPayload || aLength <= FILE_OP_OFFSET)
        return false;
    const quint8 op = aPayload[FILE_OP_OFFSET];
    return op == FILE_OP_READ || op == FILE_OP_READ_DIR;
}

} // namespace Packet

// Most decoded bytes (packet and CRC byte) kept for one received frame.
constexpr int PACKET_LENGTH_UPPER_LIMIT = 768;
