/*
 * Converts one file-exchange packet between raw bytes and its fields: the name field, op, status,
 * flag, reserved byte, little-endian 32-bit seek and length, then the data area. Decode reads a
 * complete packet from a buffer; Encode writes the header plus only as many data bytes as length
 * allows. The name field always stays NAME_SIZE bytes, zero-padded.
 */
#include "protocol/FilePacket.h"

#include <QTextCodec>
#include <QtEndian>

#include <algorithm>

namespace {

quint32 ReadU32(const quint8* aBytes)
{
    return qFromLittleEndian<quint32>(aBytes);
}

void WriteU32(char* aBytes, quint32 aValue)
{
    qToLittleEndian<quint32>(aValue, aBytes);
}

} // namespace

FilePacket::FilePacket()
    : name(NAME_SIZE, '\0')
{
}

// aBytes must hold a whole packet; nothing here checks its size, and the data area is copied whole
// whatever length says.
FilePacket FilePacket::Decode(const quint8* aBytes)
{
    FilePacket packet;
    packet.name = QByteArray(reinterpret_cast<const char*>(aBytes + OFFSET_NAME), NAME_SIZE);
    packet.op = aBytes[OFFSET_OP];
    packet.status = aBytes[OFFSET_STATUS];
    packet.flag = aBytes[OFFSET_FLAG];
    packet.reserved = aBytes[OFFSET_RESERVED];
    packet.seek = ReadU32(aBytes + OFFSET_SEEK);
    packet.length = ReadU32(aBytes + OFFSET_LENGTH);
    packet.data = QByteArray(reinterpret_cast<const char*>(aBytes + OFFSET_DATA), DATA_SIZE);
    return packet;
}

QByteArray FilePacket::Header() const
{
    QByteArray header(HEADER_SIZE, '\0');
    std::copy_n(name.constData(), std::min(int(name.size()), NAME_SIZE), header.data() + OFFSET_NAME);
    header[OFFSET_OP] = char(op);
    header[OFFSET_STATUS] = char(status);
    header[OFFSET_FLAG] = char(flag);
    header[OFFSET_RESERVED] = char(reserved);
    WriteU32(header.data() + OFFSET_SEEK, seek);
    WriteU32(header.data() + OFFSET_LENGTH, length);
    return header;
}

QByteArray FilePacket::Encode() const
{
    // The data part is the smallest of length, DATA_SIZE and data.size(): length 10 with 64 data
    // bytes appends 10.
    const int count = int(std::min<quint32>({length, quint32(DATA_SIZE), quint32(data.size())}));
    return Header() + data.left(count);
}

bool FilePacket::FitsNameField(const QString& aKeyPath)
{
    return aKeyPath.toUtf8().size() <= NAME_LIMIT;
}

bool FilePacket::SetName(const QString& aKeyPath)
{
    // Cleared before the size check, so a path that is too long leaves an all-zero name and
    // returns false.
    name.fill('\0', NAME_SIZE);
    const QByteArray utf8 = aKeyPath.toUtf8();
    if (utf8.size() > NAME_LIMIT)
        return false;
    std::copy(utf8.begin(), utf8.end(), name.begin());
    return true;
}

bool FilePacket::Name(QString& aKeyPath) const
{
    const int zero = name.indexOf('\0');
    // A field without a NUL has no end mark and is rejected.
    if (zero < 0)
        return false;
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(name.constData(), zero, &state);
    // Invalid or cut-off UTF-8 is rejected, and aKeyPath is left as it was.
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return false;
    aKeyPath = text;
    return true;
}

QString FilePacket::NameForLog() const
{
    const int zero = name.indexOf('\0');
    // For logs only: a field without a NUL is shown whole instead of being rejected.
    return QString::fromUtf8(name.left(zero < 0 ? NAME_SIZE : zero));
}

int FilePacket::DataLength() const
{
    // -1 marks a length larger than the data area, such as DATA_SIZE + 1.
    return length > quint32(DATA_SIZE) ? -1 : int(length);
}
