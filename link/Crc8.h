#pragma once

#include <QtGlobal>

// CRC-8/MAXIM (Dallas 1-Wire): reflected polynomial 0x8C, initial value 0, no final
// XOR, one table lookup per byte. Used by the serial frames and by the record files.
quint8 Crc8(const quint8* aBytes, int aCount);
