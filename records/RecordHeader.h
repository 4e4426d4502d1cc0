#pragma once
// The 100-byte header at the start of every record file: the record's identity
// (operation number, operator, wheel and assembly indices), its measuring algorithm,
// the counts, the limits as single-precision floats and a CRC-8 check byte. Every
// byte of the layout has a field here, reserved ones included, so a header read
// from a file is written back unchanged apart from its check byte.

#include "records/RecordParameter.h"

#include <QByteArray>
#include <QString>

#include <array>

class RecordHeader
{
public:
    static constexpr int SIZE = 100;

    static constexpr int PRODUCT_NUMBER_OFFSET = 0;
    static constexpr int PRODUCT_NUMBER_WIDTH = 21;
    static constexpr int OPERATION_NUMBER_OFFSET = 21;
    static constexpr int OPERATION_NUMBER_WIDTH = 13;
    static constexpr int ALGORITHM_OFFSET = 34;
    static constexpr int OPERATOR_OFFSET = 35;
    static constexpr int WHEEL_OFFSET = 36;
    static constexpr int ASSEMBLY_OFFSET = 37;
    static constexpr int RESERVED_38_OFFSET = 38;
    static constexpr int RESERVED_38_WIDTH = 6;
    static constexpr int MEASURED_COUNT_OFFSET = 44;
    static constexpr int BOLT_COUNT_OFFSET = 46;
    static constexpr int CHECK_BYTE_OFFSET = 48;
    static constexpr int RESERVED_49_OFFSET = 49;
    static constexpr int RESERVED_50_OFFSET = 50;
    static constexpr int RESERVED_50_WIDTH = 2;
    static constexpr int LOW_MOMENT_OFFSET = 52;
    static constexpr int HIGH_MOMENT_OFFSET = 56;
    static constexpr int HEAD_MM_OFFSET = 60;
    static constexpr int LOW_ANGLE_OFFSET = 64;
    static constexpr int HIGH_ANGLE_OFFSET = 68;
    static constexpr int START_MOMENT_OFFSET = 72;
    static constexpr int PITCH_STEP_OFFSET = 76;
    static constexpr int ANGLE_OFFSET = 80;
    static constexpr int RESERVED_84_OFFSET = 84;
    static constexpr int RESERVED_84_WIDTH = 16;

    // Text fields keep their raw bytes: NUL-terminated UTF-8, zero-filled.
    std::array<quint8, PRODUCT_NUMBER_WIDTH> iProductNumber{};
    std::array<quint8, OPERATION_NUMBER_WIDTH> iOperationNumber{};
    quint8 iAlgorithm = 0;
    quint8 iOperator = 0;       // index into the operator templates, 0-9
    quint8 iWheel = 0;          // index into the wheel templates, 0-49
    quint8 iAssembly = 0;       // index into the assembly-unit templates, 0-99
    std::array<quint8, RESERVED_38_WIDTH> iReserved38{};
    quint16 iMeasuredCount = 0; // measured entries that follow the header
    quint16 iBoltCount = 0;     // bolts of the whole job
    quint8 iCheckByte = 0;
    quint8 iReserved49 = 0;
    std::array<quint8, RESERVED_50_WIDTH> iReserved50{};
    float iLowMoment = 0;
    float iHighMoment = 0;
    float iHeadMM = 0;
    float iLowAngle = 0;
    float iHighAngle = 0;
    float iStartMoment = 0;
    float iPitchStep = 0;
    float iAngle = 0;
    std::array<quint8, RESERVED_84_WIDTH> iReserved84{};

    // A header of a new or edited record: everything zero (no measured entries, no
    // product number) except the identity and the algorithm; the caller then sets the
    // limits and the bolt count with SetParameter.
    static RecordHeader NewRecord(const QString& aOperationNumber, quint8 aAlgorithm, quint8 aOperator,
                                  quint8 aWheel, quint8 aAssembly);

    // aBytes must hold at least SIZE bytes.
    static RecordHeader FromBytes(const char* aBytes);
    // The fields exactly as they stand, check byte included.
    QByteArray ToBytes() const;
    // The bytes as a record file stores them: byte 49 zero and byte 48 the check byte.
    QByteArray ToCheckedBytes() const;
    // CRC-8 of SIZE header bytes taken with bytes 48 and 49 as zero.
    static quint8 CheckByte(const char* aBytes);

    QString ProductNumber() const;
    // Stored as UTF-8, cut at a character boundary so that the terminator fits.
    void SetProductNumber(const QString& aText);
    QString OperationNumber() const;
    // Stored as UTF-8, at most 12 bytes, cut at a character boundary.
    void SetOperationNumber(const QString& aText);

    // The value of one record parameter as the record page shows it.
    double Parameter(eRecordParameter aParameter) const;
    // Limits become single precision; the bolt count is truncated toward zero and
    // kept within 0-65535.
    void SetParameter(eRecordParameter aParameter, double aValue);
};
