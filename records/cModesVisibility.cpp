/*
 * Keeps the first USED_SIZE bytes of the key's file. FlagIndex maps a parameter to its column,
 * Flag reads that byte in an algorithm's row, and IsShown combines the two.
 */
#include "records/cModesVisibility.h"

#include <algorithm>

cModesVisibility::cModesVisibility()
    : iBytes(USED_SIZE, '\0')
{
}

void cModesVisibility::SetFileBytes(const QByteArray& aBytes)
{
    Clear();
    // Clearing first leaves the bytes a short file lacks at zero rather than at an earlier file's
    // values.
    std::copy(aBytes.constBegin(), aBytes.constBegin() + std::min(aBytes.size(), int(USED_SIZE)), iBytes.begin());
}

void cModesVisibility::Clear()
{
    iBytes.fill('\0', USED_SIZE);
}

bool cModesVisibility::Flag(int aAlgorithm, int aFlag) const
{
    if (aAlgorithm < 0 || aAlgorithm >= ALGORITHM_ROWS || aFlag < 0 || aFlag >= FLAGS_PER_ALGORITHM)
        return false;
    // Algorithm 2, flag 3 reads byte 66 + 16 + 3 = 85. The last row's last flag is byte 169, the
    // final byte kept.
    return iBytes.at(FLAGS_OFFSET + FLAGS_PER_ALGORITHM * aAlgorithm + aFlag) != '\0';
}

bool cModesVisibility::IsShown(eRecordParameter aParameter, int aAlgorithm) const
{
    const int flag = FlagIndex(aParameter);
    return flag < 0 || Flag(aAlgorithm, flag);
}

int cModesVisibility::FlagIndex(eRecordParameter aParameter)
{
    switch (aParameter) {
    case eRecordParameter::LowMoment: return 0;
    case eRecordParameter::HighMoment: return 1;
    case eRecordParameter::LowAngle: return 2;
    case eRecordParameter::HighAngle: return 3;
    case eRecordParameter::StartMoment: return 4;
    case eRecordParameter::PitchStep: return 5;
    case eRecordParameter::Angle: return 6;
    case eRecordParameter::HeadMM:
    case eRecordParameter::BoltCount: return -1;
    }
    return -1;
}
