/*
 * Converts a 28-byte measured entry to its fields and back at fixed offsets, and computes its
 * CRC-8 check byte. ToBytes writes iCheckByte as stored, so an entry that is read and written
 * again comes out unchanged. ToCheckedBytes replaces that byte with a check computed over the new
 * bytes.
 */
#include "records/MeasureEntry.h"

#include "link/Crc8.h"
#include "records/LittleEndian.h"

#include <algorithm>

MeasureEntry MeasureEntry::FromBytes(const char* aBytes)
{
    using namespace LittleEndian;
    MeasureEntry entry;
    entry.iMoment = ReadFloat(aBytes + MOMENT_OFFSET);
    entry.iSecondMoment = ReadFloat(aBytes + SECOND_MOMENT_OFFSET);
    entry.iAngle = ReadFloat(aBytes + ANGLE_OFFSET);
    // Multi-byte fields are read little-endian; single bytes are cast to quint8 so that values
    // above 127 do not turn negative.
    entry.iYear = ReadU16(aBytes + YEAR_OFFSET);
    entry.iMonth = quint8(aBytes[MONTH_OFFSET]);
    entry.iDay = quint8(aBytes[DAY_OFFSET]);
    entry.iHour = quint8(aBytes[HOUR_OFFSET]);
    entry.iMinute = quint8(aBytes[MINUTE_OFFSET]);
    entry.iSecond = quint8(aBytes[SECOND_OFFSET]);
    std::copy(aBytes + RESERVED_19_OFFSET, aBytes + RESERVED_19_OFFSET + RESERVED_19_WIDTH,
              entry.iReserved19.begin());
    entry.iCheckByte = quint8(aBytes[CHECK_BYTE_OFFSET]);
    std::copy(aBytes + RESERVED_25_OFFSET, aBytes + RESERVED_25_OFFSET + RESERVED_25_WIDTH,
              entry.iReserved25.begin());
    return entry;
}

QByteArray MeasureEntry::ToBytes() const
{
    using namespace LittleEndian;
    // Starts zeroed, and the offsets then cover every byte from 0 to 27.
    std::array<char, SIZE> buffer{};
    char* out = buffer.data();
    WriteFloat(out + MOMENT_OFFSET, iMoment);
    WriteFloat(out + SECOND_MOMENT_OFFSET, iSecondMoment);
    WriteFloat(out + ANGLE_OFFSET, iAngle);
    WriteU16(out + YEAR_OFFSET, iYear);
    out[MONTH_OFFSET] = char(iMonth);
    out[DAY_OFFSET] = char(iDay);
    out[HOUR_OFFSET] = char(iHour);
    out[MINUTE_OFFSET] = char(iMinute);
    out[SECOND_OFFSET] = char(iSecond);
    std::copy(iReserved19.begin(), iReserved19.end(), out + RESERVED_19_OFFSET);
    out[CHECK_BYTE_OFFSET] = char(iCheckByte);
    std::copy(iReserved25.begin(), iReserved25.end(), out + RESERVED_25_OFFSET);
    return QByteArray(buffer.data(), SIZE);
}

QByteArray MeasureEntry::ToCheckedBytes() const
{
    QByteArray bytes = ToBytes();
    // CheckByte zeroes byte 24 in its own copy, so the previous check value does not affect the
    // new one.
    bytes[CHECK_BYTE_OFFSET] = char(CheckByte(bytes.constData()));
    return bytes;
}

quint8 MeasureEntry::CheckByte(const char* aBytes)
{
    // The copy leaves the caller's bytes untouched, so a stored entry verifies when
    // CheckByte(bytes) equals its byte 24.
    QByteArray bytes(aBytes, SIZE);
    bytes[CHECK_BYTE_OFFSET] = '\0';
    return Crc8(reinterpret_cast<const quint8*>(bytes.constData()), SIZE);
}
