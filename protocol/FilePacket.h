#pragma once

#include "link/Packet.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The payload of a file transfer packet (packet type 0x31): a fixed 140-byte header that
// names the key file, the operation, a status and the position of a block, followed by
// at most 512 data bytes. Integers are little-endian. Fields are read and written one by
// one at their offsets; the layout is never taken from a struct's memory.
class FilePacket
{
public:
    // Layout.
    static constexpr int NAME_SIZE = 128;          // zero-terminated UTF-8 key path
    static constexpr int NAME_LIMIT = NAME_SIZE - 1;
    static constexpr int OFFSET_NAME = 0;
    static constexpr int OFFSET_OP = Packet::FILE_OP_OFFSET;
    static constexpr int OFFSET_STATUS = 129;
    static constexpr int OFFSET_FLAG = 130;
    static constexpr int OFFSET_RESERVED = 131;
    static constexpr int OFFSET_SEEK = 132;
    static constexpr int OFFSET_LENGTH = 136;
    static constexpr int OFFSET_DATA = 140;
    static constexpr int HEADER_SIZE = OFFSET_DATA;
    static constexpr int DATA_SIZE = 512;
    static constexpr int SIZE = HEADER_SIZE + DATA_SIZE;   // 652

    // Operations.
    static constexpr quint8 FA_READ = Packet::FILE_OP_READ;        // a block of a key file, key to PC
    static constexpr quint8 FA_WRITE = 2;       // a block of a PC file, PC to key
    static constexpr quint8 FA_READ_DIR = Packet::FILE_OP_READ_DIR;   // a part of a directory listing

    // Statuses.
    static constexpr quint8 STATUS_LAST = 0;    // the last part (requests carry it too)
    static constexpr quint8 STATUS_ERROR = 2;
    static constexpr quint8 STATUS_MORE = 255;  // more parts follow

    // Completion flags, chosen by the requester and echoed by the key.
    static constexpr quint8 FLAG_LISTED = 0;    // a file found by a listing
    static constexpr quint8 FLAG_SINGLE = 1;    // a single file
    static constexpr quint8 FLAG_NOTIFY = 2;    // a single file with its own completion event

    // Listing text: a name ended by LF is a file, by CR a subdirectory; zero ends the text.
    static constexpr char LISTING_FILE_END = '\n';
    static constexpr char LISTING_DIR_END = '\r';

    FilePacket();

    // Reads the SIZE bytes at aBytes as they lie (the caller guarantees SIZE readable bytes).
    static FilePacket Decode(const quint8* aBytes);

    // The 140-byte header followed by the first `length` bytes of data (length capped at
    // DATA_SIZE and at the data held).
    QByteArray Encode() const;
    QByteArray Header() const;

    // Puts aKeyPath into the name field. False, and the name left empty, when its UTF-8
    // form does not fit (more than NAME_LIMIT bytes).
    bool SetName(const QString& aKeyPath);
    // The name up to its zero byte, decoded as UTF-8. False when the field holds no zero
    // byte or the bytes are not valid UTF-8.
    bool Name(QString& aKeyPath) const;
    // The name as text for log lines, whatever it holds.
    QString NameForLog() const;

    // The number of data bytes that `length` declares, or -1 when it exceeds DATA_SIZE.
    int DataLength() const;

    static bool FitsNameField(const QString& aKeyPath);

    QByteArray name;        // the raw NAME_SIZE bytes of the name field
    quint8 op = 0;
    quint8 status = STATUS_LAST;
    quint8 flag = FLAG_LISTED;
    quint8 reserved = 0;
    quint32 seek = 0;
    quint32 length = 0;
    QByteArray data;        // DATA_SIZE bytes when decoded; what is sent when encoding
};
