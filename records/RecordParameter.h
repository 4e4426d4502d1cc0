#pragma once
// The editable numeric values of a record: the eight limits stored as floats in the
// record header and the bolt count. The order is the order of the record page.

#include <array>

enum class eRecordParameter {
    LowMoment,
    HighMoment,
    LowAngle,
    HighAngle,
    StartMoment,
    Angle,
    PitchStep,
    HeadMM,
    BoltCount,
};

constexpr std::array<eRecordParameter, 9> RECORD_PARAMETERS = {
    eRecordParameter::LowMoment, eRecordParameter::HighMoment, eRecordParameter::LowAngle,
    eRecordParameter::HighAngle, eRecordParameter::StartMoment, eRecordParameter::Angle,
    eRecordParameter::PitchStep, eRecordParameter::HeadMM,     eRecordParameter::BoltCount,
};
