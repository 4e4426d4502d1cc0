/*
 * Holds a template entry as its raw file bytes and reads or edits single fields in place, at the
 * offsets TemplateLayout gives for the entry's kind. Texts go through Utf8Field, floats through
 * LittleEndian, and algorithm codes are checked against cAlgorithm::COUNT. Each setter compares
 * with what the bytes already hold and writes only on a difference, so equal or untouched fields
 * keep their exact bytes. ToFileBytes rewrites the index and reserved bytes only in the copy it
 * returns.
 */
#include "records/TemplateEntry.h"

#include "records/LittleEndian.h"
#include "records/Utf8Field.h"
#include "records/cAlgorithm.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// ENABLED is written only when the state actually changes, so an enabled entry whose byte holds
// another nonzero value keeps that value.
constexpr char ENABLED = 1;
constexpr char DISABLED = 0;

} // namespace

// Every byte starts at zero, which reads as empty texts, disabled, index 0 and, for assembly
// units, algorithm 0 with all limits 0.0f.
TemplateEntry::TemplateEntry(eTemplateKind aKind)
    : iKind(aKind)
    , iBytes(TemplateLayout::Of(aKind).iEntrySize, '\0')
{
}

TemplateEntry TemplateEntry::FromBytes(eTemplateKind aKind, const char* aBytes)
{
    TemplateEntry entry(aKind);
    // Copies exactly the kind's entry size from aBytes; nothing past that is read.
    entry.iBytes = QByteArray(aBytes, entry.Layout().iEntrySize);
    return entry;
}

QByteArray TemplateEntry::ToFileBytes(int aPosition) const
{
    QByteArray bytes = iBytes;
    // The position is cut to its low byte, so position 300 would be stored as 44; the held bytes
    // keep their own index.
    bytes[Layout().iIndexOffset] = char(quint8(aPosition));
    if (IsAssembly())
        bytes[TemplateLayout::UZEL_RESERVED_OFFSET] = '\0';
    return bytes;
}

int TemplateEntry::Index() const
{
    return quint8(iBytes.at(Layout().iIndexOffset));
}

// Parts beyond iTextParts have no field, for example parts 1 and 2 of a wheel, and read as empty.
QString TemplateEntry::Text(int aPart) const
{
    const TemplateLayout& layout = Layout();
    if (aPart < 0 || aPart >= layout.iTextParts)
        return QString();
    return Utf8Field::Read(iBytes.constData() + layout.iTextOffsets[aPart], layout.iTextWidth);
}

void TemplateEntry::SetText(int aPart, const QString& aText)
{
    const TemplateLayout& layout = Layout();
    // Skipping an equal text keeps any bytes after the stored terminator, which Utf8Field::Write
    // would zero.
    if (aPart < 0 || aPart >= layout.iTextParts || aText == Text(aPart))
        return;
    Utf8Field::Write(iBytes.data() + layout.iTextOffsets[aPart], layout.iTextWidth, aText);
}

// Empty parts still take a separator: texts "A", "" and "B" give "A  B".
QString TemplateEntry::Name() const
{
    QStringList parts;
    for (int part = 0; part < Layout().iTextParts; ++part)
        parts.append(Text(part));
    return parts.join(QLatin1Char(' '));
}

bool TemplateEntry::IsEnabled() const
{
    return iBytes.at(Layout().iEnableOffset) != DISABLED;
}

void TemplateEntry::SetEnabled(bool aEnabled)
{
    if (aEnabled != IsEnabled())
        iBytes[Layout().iEnableOffset] = aEnabled ? ENABLED : DISABLED;
}

int TemplateEntry::Algorithm() const
{
    // Non-assembly kinds have no algorithm byte and always report 0.
    return IsAssembly() ? quint8(iBytes.at(TemplateLayout::UZEL_ALGORITHM_OFFSET)) : 0;
}

bool TemplateEntry::SetAlgorithm(int aCode)
{
    if (!IsAssembly() || aCode < 0 || aCode >= cAlgorithm::COUNT)
        return false;
    iBytes[TemplateLayout::UZEL_ALGORITHM_OFFSET] = char(quint8(aCode));
    return true;
}

// Maps each float limit to its byte offset; the file order differs from the enum order, for
// example HeadMM sits before LowAngle. BoltCount has no float field, so callers must handle it
// before using the offset.
int TemplateEntry::FloatOffset(eRecordParameter aParameter)
{
    switch (aParameter) {
    case eRecordParameter::LowMoment: return TemplateLayout::UZEL_LOW_MOMENT_OFFSET;
    case eRecordParameter::HighMoment: return TemplateLayout::UZEL_HIGH_MOMENT_OFFSET;
    case eRecordParameter::HeadMM: return TemplateLayout::UZEL_HEAD_MM_OFFSET;
    case eRecordParameter::LowAngle: return TemplateLayout::UZEL_LOW_ANGLE_OFFSET;
    case eRecordParameter::HighAngle: return TemplateLayout::UZEL_HIGH_ANGLE_OFFSET;
    case eRecordParameter::StartMoment: return TemplateLayout::UZEL_START_MOMENT_OFFSET;
    case eRecordParameter::PitchStep: return TemplateLayout::UZEL_PITCH_STEP_OFFSET;
    case eRecordParameter::Angle: return TemplateLayout::UZEL_ANGLE_OFFSET;
    case eRecordParameter::BoltCount: return -1;
    }
    return -1;
}

double TemplateEntry::Parameter(eRecordParameter aParameter) const
{
    if (!IsAssembly())
        return 0;
    if (aParameter == eRecordParameter::BoltCount)
        return quint8(iBytes.at(TemplateLayout::UZEL_COUNT_BOLTS_OFFSET));
    return LittleEndian::ReadFloat(iBytes.constData() + FloatOffset(aParameter));
}

void TemplateEntry::SetParameter(eRecordParameter aParameter, double aValue)
{
    if (!IsAssembly())
        return;
    if (aParameter == eRecordParameter::BoltCount) {
        // A plain cast would wrap 300 bolts round to 44.
        const double count = std::isnan(aValue) ? 0.0 : std::trunc(aValue);
        iBytes[TemplateLayout::UZEL_COUNT_BOLTS_OFFSET] =
            char(quint8(std::clamp(count, 0.0, double(TemplateLayout::UZEL_COUNT_BOLTS_MAXIMUM))));
        return;
    }
    // A double beyond the float range has no single-precision value: keep the largest.
    const float single = std::isnan(aValue)
        ? std::numeric_limits<float>::quiet_NaN()
        : static_cast<float>(std::clamp(aValue, double(std::numeric_limits<float>::lowest()),
                                        double(std::numeric_limits<float>::max())));
    // A value beyond the float range, such as 1e40, is stored as the largest float instead of
    // infinity.
    char* field = iBytes.data() + FloatOffset(aParameter);
    const float held = LittleEndian::ReadFloat(field);
    // Equal values, or NaN against NaN, leave the four bytes alone, so a stored NaN keeps its own
    // bit pattern; a bolt count of 12.7 becomes 12, -3 becomes 0 and 300 becomes 255.
    if (single == held || (std::isnan(single) && std::isnan(held)))
        return;
    LittleEndian::WriteFloat(field, single);
}
