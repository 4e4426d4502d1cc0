/*
 * Maps the 100-byte record header to its fields and back at fixed offsets, reads and writes its
 * text fields as NUL-terminated UTF-8, and gets and sets the record parameters. ToBytes reproduces
 * every byte, reserved ones included. ToCheckedBytes zeroes byte 49 and puts at byte 48 a fresh
 * CRC-8 that CheckByte computes with both bytes taken as zero. The record page goes through
 * Parameter and SetParameter: the limits are stored clamped to single precision, and the bolt
 * count is stored as a truncated 16-bit integer.
 */
#include "records/RecordHeader.h"

#include "link/Crc8.h"
#include "records/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The largest quint16, the upper bound for the bolt count.
constexpr double BOLT_COUNT_LIMIT = 65535;

template <std::size_t N>
void CopyIn(std::array<quint8, N>& aField, const char* aBytes)
{
    // Copies exactly N bytes, so the source must hold N bytes from aBytes.
    std::copy(aBytes, aBytes + N, aField.begin());
}

template <std::size_t N>
void CopyOut(const std::array<quint8, N>& aField, char* aBytes)
{
    std::copy(aField.begin(), aField.end(), aBytes);
}

// Text up to the first NUL, or the whole field when it has none.
template <std::size_t N>
QString FieldText(const std::array<quint8, N>& aField)
{
    // With no zero byte, end is the field's end and all N bytes are decoded.
    const auto end = std::find(aField.begin(), aField.end(), quint8(0));
    return QString::fromUtf8(reinterpret_cast<const char*>(aField.data()), int(end - aField.begin()));
}

// UTF-8 text cut to at most N - 1 bytes without splitting a character, zero-filled.
template <std::size_t N>
void SetFieldText(std::array<quint8, N>& aField, const QString& aText)
{
    const QByteArray utf8 = aText.toUtf8();
    // N - 1 always leaves at least one zero byte: the 13-byte operation number holds at most 12
    // bytes of text.
    int length = std::min(utf8.size(), int(N) - 1);
    // A continuation byte (10xxxxxx) at the cut means a character was split.
    while (length > 0 && length < utf8.size() && (quint8(utf8[length]) & 0xC0) == 0x80)
        --length;
    // The field is zeroed first, so a shorter text leaves none of an earlier, longer one behind.
    aField.fill(0);
    std::copy(utf8.constBegin(), utf8.constBegin() + length, aField.begin());
}

} // namespace

RecordHeader RecordHeader::NewRecord(const QString& aOperationNumber, quint8 aAlgorithm, quint8 aOperator,
                                     quint8 aWheel, quint8 aAssembly)
{
    RecordHeader header;
    // The operation number goes through SetFieldText and is therefore cut and terminated; the
    // product number and counts stay zero.
    header.SetOperationNumber(aOperationNumber);
    header.iAlgorithm = aAlgorithm;
    header.iOperator = aOperator;
    header.iWheel = aWheel;
    header.iAssembly = aAssembly;
    return header;
}

RecordHeader RecordHeader::FromBytes(const char* aBytes)
{
    using namespace LittleEndian;
    RecordHeader header;
    CopyIn(header.iProductNumber, aBytes + PRODUCT_NUMBER_OFFSET);
    CopyIn(header.iOperationNumber, aBytes + OPERATION_NUMBER_OFFSET);
    header.iAlgorithm = quint8(aBytes[ALGORITHM_OFFSET]);
    header.iOperator = quint8(aBytes[OPERATOR_OFFSET]);
    header.iWheel = quint8(aBytes[WHEEL_OFFSET]);
    header.iAssembly = quint8(aBytes[ASSEMBLY_OFFSET]);
    CopyIn(header.iReserved38, aBytes + RESERVED_38_OFFSET);
    // Both counts are little-endian 16-bit values.
    header.iMeasuredCount = ReadU16(aBytes + MEASURED_COUNT_OFFSET);
    header.iBoltCount = ReadU16(aBytes + BOLT_COUNT_OFFSET);
    header.iCheckByte = quint8(aBytes[CHECK_BYTE_OFFSET]);
    header.iReserved49 = quint8(aBytes[RESERVED_49_OFFSET]);
    CopyIn(header.iReserved50, aBytes + RESERVED_50_OFFSET);
    header.iLowMoment = ReadFloat(aBytes + LOW_MOMENT_OFFSET);
    header.iHighMoment = ReadFloat(aBytes + HIGH_MOMENT_OFFSET);
    header.iHeadMM = ReadFloat(aBytes + HEAD_MM_OFFSET);
    header.iLowAngle = ReadFloat(aBytes + LOW_ANGLE_OFFSET);
    header.iHighAngle = ReadFloat(aBytes + HIGH_ANGLE_OFFSET);
    header.iStartMoment = ReadFloat(aBytes + START_MOMENT_OFFSET);
    header.iPitchStep = ReadFloat(aBytes + PITCH_STEP_OFFSET);
    header.iAngle = ReadFloat(aBytes + ANGLE_OFFSET);
    CopyIn(header.iReserved84, aBytes + RESERVED_84_OFFSET);
    return header;
}

QByteArray RecordHeader::ToBytes() const
{
    using namespace LittleEndian;
    // Starts zeroed, and the offsets then cover every byte from 0 to 99.
    std::array<char, SIZE> buffer{};
    char* out = buffer.data();
    CopyOut(iProductNumber, out + PRODUCT_NUMBER_OFFSET);
    CopyOut(iOperationNumber, out + OPERATION_NUMBER_OFFSET);
    out[ALGORITHM_OFFSET] = char(iAlgorithm);
    out[OPERATOR_OFFSET] = char(iOperator);
    out[WHEEL_OFFSET] = char(iWheel);
    out[ASSEMBLY_OFFSET] = char(iAssembly);
    CopyOut(iReserved38, out + RESERVED_38_OFFSET);
    WriteU16(out + MEASURED_COUNT_OFFSET, iMeasuredCount);
    WriteU16(out + BOLT_COUNT_OFFSET, iBoltCount);
    out[CHECK_BYTE_OFFSET] = char(iCheckByte);
    out[RESERVED_49_OFFSET] = char(iReserved49);
    CopyOut(iReserved50, out + RESERVED_50_OFFSET);
    WriteFloat(out + LOW_MOMENT_OFFSET, iLowMoment);
    WriteFloat(out + HIGH_MOMENT_OFFSET, iHighMoment);
    WriteFloat(out + HEAD_MM_OFFSET, iHeadMM);
    WriteFloat(out + LOW_ANGLE_OFFSET, iLowAngle);
    WriteFloat(out + HIGH_ANGLE_OFFSET, iHighAngle);
    WriteFloat(out + START_MOMENT_OFFSET, iStartMoment);
    WriteFloat(out + PITCH_STEP_OFFSET, iPitchStep);
    WriteFloat(out + ANGLE_OFFSET, iAngle);
    CopyOut(iReserved84, out + RESERVED_84_OFFSET);
    return QByteArray(buffer.data(), SIZE);
}

QByteArray RecordHeader::ToCheckedBytes() const
{
    QByteArray bytes = ToBytes();
    // iReserved49 is not stored: byte 49 is written as zero, the same value CheckByte assumes for
    // it.
    bytes[RESERVED_49_OFFSET] = '\0';
    bytes[CHECK_BYTE_OFFSET] = char(CheckByte(bytes.constData()));
    return bytes;
}

quint8 RecordHeader::CheckByte(const char* aBytes)
{
    // The copy is zeroed, not the caller's bytes, so a stored header verifies when
    // CheckByte(bytes) equals its byte 48 whatever byte 49 holds.
    QByteArray bytes(aBytes, SIZE);
    bytes[CHECK_BYTE_OFFSET] = '\0';
    bytes[RESERVED_49_OFFSET] = '\0';
    return Crc8(reinterpret_cast<const quint8*>(bytes.constData()), SIZE);
}

QString RecordHeader::ProductNumber() const
{
    return FieldText(iProductNumber);
}

void RecordHeader::SetProductNumber(const QString& aText)
{
    SetFieldText(iProductNumber, aText);
}

QString RecordHeader::OperationNumber() const
{
    return FieldText(iOperationNumber);
}

void RecordHeader::SetOperationNumber(const QString& aText)
{
    SetFieldText(iOperationNumber, aText);
}

double RecordHeader::Parameter(eRecordParameter aParameter) const
{
    switch (aParameter) {
    case eRecordParameter::LowMoment: return iLowMoment;
    case eRecordParameter::HighMoment: return iHighMoment;
    case eRecordParameter::LowAngle: return iLowAngle;
    case eRecordParameter::HighAngle: return iHighAngle;
    case eRecordParameter::StartMoment: return iStartMoment;
    case eRecordParameter::Angle: return iAngle;
    case eRecordParameter::PitchStep: return iPitchStep;
    case eRecordParameter::HeadMM: return iHeadMM;
    // The 16-bit count is exact as a double.
    case eRecordParameter::BoltCount: return iBoltCount;
    }
    // Reached only for a value outside the listed enumerators.
    return 0;
}

void RecordHeader::SetParameter(eRecordParameter aParameter, double aValue)
{
    // A double beyond the float range has no single-precision value: keep the largest.
    const float single = std::isnan(aValue)
        ? static_cast<float>(aValue)
        : static_cast<float>(std::clamp(aValue, double(std::numeric_limits<float>::lowest()),
                                        double(std::numeric_limits<float>::max())));
    switch (aParameter) {
    case eRecordParameter::LowMoment: iLowMoment = single; break;
    case eRecordParameter::HighMoment: iHighMoment = single; break;
    case eRecordParameter::LowAngle: iLowAngle = single; break;
    case eRecordParameter::HighAngle: iHighAngle = single; break;
    case eRecordParameter::StartMoment: iStartMoment = single; break;
    case eRecordParameter::Angle: iAngle = single; break;
    case eRecordParameter::PitchStep: iPitchStep = single; break;
    case eRecordParameter::HeadMM: iHeadMM = single; break;
    case eRecordParameter::BoltCount: {
        // Examples: 12.9 gives 12; -3.7 truncates to -3 and clamps to 0; 70000 clamps to 65535;
        // NaN gives 0.
        const double count = std::isnan(aValue) ? 0.0 : std::trunc(aValue);
        iBoltCount = quint16(std::clamp(count, 0.0, BOLT_COUNT_LIMIT));
        break;
    }
    }
}
