#pragma once
// Explicit little-endian reads and writes of the fixed-width fields in the key's files.
// Floats are IEEE-754 single precision: their bit pattern travels as a 32-bit integer.

#include <QtEndian>
#include <QtGlobal>

#include <cstring>

namespace LittleEndian {

inline quint16 ReadU16(const char* aBytes)
{
    return qFromLittleEndian<quint16>(aBytes);
}

inline void WriteU16(char* aBytes, quint16 aValue)
{
    qToLittleEndian<quint16>(aValue, aBytes);
}

inline float ReadFloat(const char* aBytes)
{
    const quint32 bits = qFromLittleEndian<quint32>(aBytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void WriteFloat(char* aBytes, float aValue)
{
    quint32 bits;
    std::memcpy(&bits, &aValue, sizeof bits);
    qToLittleEndian<quint32>(bits, aBytes);
}

} // namespace LittleEndian
