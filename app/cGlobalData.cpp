/*
 * Constructs the shared state with no parent, every pointer null and every counter zero, and
 * formats the program version for display.
 */
#include "app/cGlobalData.h"

cGlobalData::cGlobalData()
    : QObject(nullptr)
    , storedSettings{0.0, QString(), QString()}
    , keyFirmwareVersion(0)
    , fileListTimer(nullptr)
    , jsonEventsTimer(nullptr)
    , statusLabel(nullptr)
    , consoleEdit(nullptr)
    , iActiveInterface(INTERFACE_NONE)
    , iUsbLink(nullptr)
    , iMissedPolls(0)
    , iPollMode(0)
    , iWifiPolling(0)
    , iFileExchange(nullptr)
{
}

QString cGlobalData::ProgramVersionText()
{
    // 6.2f printed with two decimals gives "6.20"; float rounding does not show at two places.
    return QString::number(double(PROGRAM_VERSION), 'f', 2);
}

void cGlobalData::ResetKeyState()
{
    storedSettings.pcAddress = QString::fromLatin1(cStoredSettings::DEFAULT_PC_ADDRESS);
}
