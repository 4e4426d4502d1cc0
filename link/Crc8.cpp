/*
 * Builds the 256-entry CRC table at compile time and folds in each byte with one lookup.
 */
#include "link/Crc8.h"

#include <array>

namespace {

constexpr quint8 REFLECTED_POLYNOMIAL = 0x8C;

constexpr std::array<quint8, 256> MakeTable()
{
    std::array<quint8, 256> table{};
    for (int i = 0; i < 256; ++i) {
        quint8 value = static_cast<quint8>(i);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? static_cast<quint8>((value >> 1) ^ REFLECTED_POLYNOMIAL)
                                : static_cast<quint8>(value >> 1);
        table[i] = value;
    }
    return table;
}

constexpr std::array<quint8, 256> CRC8_TABLE = MakeTable();

} // namespace

quint8 Crc8(const quint8* aBytes, int aCount)
{
    quint8 crc = 0;
    for (int i = 0; i < aCount; ++i)
        crc = CRC8_TABLE[crc ^ aBytes[i]];
    return crc;
}
