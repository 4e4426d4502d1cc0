#pragma once
// One measured bolt as the key appends it to a record file: 28 bytes with the moment,
// the second moment, the angle, the time of the measurement and a CRC-8 check byte.
// The reserved bytes are carried as read.

#include <QByteArray>

#include <array>

class MeasureEntry
{
public:
    static constexpr int SIZE = 28;

    static constexpr int MOMENT_OFFSET = 0;
    static constexpr int SECOND_MOMENT_OFFSET = 4;
    static constexpr int ANGLE_OFFSET = 8;
    static constexpr int YEAR_OFFSET = 12;
    static constexpr int MONTH_OFFSET = 14;
    static constexpr int DAY_OFFSET = 15;
    static constexpr int HOUR_OFFSET = 16;
    static constexpr int MINUTE_OFFSET = 17;
    static constexpr int SECOND_OFFSET = 18;
    static constexpr int RESERVED_19_OFFSET = 19;
    static constexpr int RESERVED_19_WIDTH = 5;
    static constexpr int CHECK_BYTE_OFFSET = 24;
    static constexpr int RESERVED_25_OFFSET = 25;
    static constexpr int RESERVED_25_WIDTH = 3;

    // The year field counts from this year.
    static constexpr int YEAR_BASE = 2000;

    float iMoment = 0;          // signed
    float iSecondMoment = 0;    // signed
    float iAngle = 0;           // degrees
    quint16 iYear = 0;          // years since 2000
    quint8 iMonth = 0;
    quint8 iDay = 0;
    quint8 iHour = 0;
    quint8 iMinute = 0;
    quint8 iSecond = 0;
    std::array<quint8, RESERVED_19_WIDTH> iReserved19{};
    quint8 iCheckByte = 0;
    std::array<quint8, RESERVED_25_WIDTH> iReserved25{};

    // aBytes must hold at least SIZE bytes.
    static MeasureEntry FromBytes(const char* aBytes);
    // The fields exactly as they stand, check byte included.
    QByteArray ToBytes() const;
    // The bytes as a record file stores them: byte 24 is the check byte.
    QByteArray ToCheckedBytes() const;
    // CRC-8 of SIZE entry bytes taken with byte 24 as zero.
    static quint8 CheckByte(const char* aBytes);
};
