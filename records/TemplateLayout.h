#pragma once
// The binary layouts of the three template files. Every file is its entries back to
// back; an entry holds fixed-width texts (NUL-terminated UTF-8), an enable byte and the
// index of the slot it fills. Assembly units also carry the defaults of a new record.
//
//   FioTypes    10 entries of  95 bytes: Text1, Text2, Text3 (31 each), IsEnable, index
//   WheelTypes  50 entries of 103 bytes: Text (101), IsEnable, index
//   UzelTypes  100 entries of 160 bytes: Text2, Text3, Text1 (41 each, in this order),
//              CountBolts, IsEnable, index, reserved, Algorithm, eight floats

#include "records/TemplateKind.h"

#include <QString>

#include <array>

struct TemplateLayout
{
    static constexpr int MAX_TEXT_PARTS = 3;

    static constexpr int FIO_COUNT = 10;
    static constexpr int FIO_ENTRY_SIZE = 95;
    static constexpr int FIO_TEXT_WIDTH = 31;
    static constexpr int FIO_TEXT1_OFFSET = 0;
    static constexpr int FIO_TEXT2_OFFSET = 31;
    static constexpr int FIO_TEXT3_OFFSET = 62;
    static constexpr int FIO_ENABLE_OFFSET = 93;
    static constexpr int FIO_INDEX_OFFSET = 94;

    static constexpr int WHEEL_COUNT = 50;
    static constexpr int WHEEL_ENTRY_SIZE = 103;
    static constexpr int WHEEL_TEXT_WIDTH = 101;
    static constexpr int WHEEL_TEXT_OFFSET = 0;
    static constexpr int WHEEL_ENABLE_OFFSET = 101;
    static constexpr int WHEEL_INDEX_OFFSET = 102;

    static constexpr int UZEL_COUNT = 100;
    static constexpr int UZEL_ENTRY_SIZE = 160;
    static constexpr int UZEL_TEXT_WIDTH = 41;
    static constexpr int UZEL_TEXT2_OFFSET = 0;
    static constexpr int UZEL_TEXT3_OFFSET = 41;
    static constexpr int UZEL_TEXT1_OFFSET = 82;
    static constexpr int UZEL_COUNT_BOLTS_OFFSET = 123;
    static constexpr int UZEL_ENABLE_OFFSET = 124;
    static constexpr int UZEL_INDEX_OFFSET = 125;
    static constexpr int UZEL_RESERVED_OFFSET = 126;
    static constexpr int UZEL_ALGORITHM_OFFSET = 127;
    static constexpr int UZEL_LOW_MOMENT_OFFSET = 128;
    static constexpr int UZEL_HIGH_MOMENT_OFFSET = 132;
    static constexpr int UZEL_HEAD_MM_OFFSET = 136;
    static constexpr int UZEL_LOW_ANGLE_OFFSET = 140;
    static constexpr int UZEL_HIGH_ANGLE_OFFSET = 144;
    static constexpr int UZEL_START_MOMENT_OFFSET = 148;
    static constexpr int UZEL_PITCH_STEP_OFFSET = 152;
    static constexpr int UZEL_ANGLE_OFFSET = 156;
    static constexpr int UZEL_COUNT_BOLTS_MAXIMUM = 255;

    eTemplateKind iKind;
    const char* iFileName;       // the key's file name, also the PC file name
    const char* iElementKey;     // the array of entries in the JSON copy
    int iCount;                  // entries (slots) of the list
    int iEntrySize;
    int iTextParts;              // texts per entry: 3, 1, 3
    int iTextWidth;              // bytes of each text field, terminator included
    std::array<int, MAX_TEXT_PARTS> iTextOffsets;   // of Text1, Text2, Text3 (a wheel: Text)
    int iEnableOffset;
    int iIndexOffset;

    int FileSize() const { return iCount * iEntrySize; }

    static const TemplateLayout& Of(eTemplateKind aKind);
};
