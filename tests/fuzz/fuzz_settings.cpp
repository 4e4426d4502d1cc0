// The configuration files in settings/: settings.ini (a data stream of three values),
// settings.json and versions.json, with what reads their members. Byte 0 picks the file,
// the rest is its content. A settings.ini that was read must write and read back the
// same values.
#include "FuzzSupport.h"

#include "app/cConfigFiles.h"
#include "app/cGlobalData.h"
#include "app/cStoredSettings.h"
#include "app/cVersionChecker.h"
#include "link/cUsbLink.h"
#include "maintenance/cFirmwareServer.h"

#include <QJsonObject>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool SameSettings(const cStoredSettings& a, const cStoredSettings& b)
{
    // Bit for bit: a NaN read from the file must come back as the same NaN.
    return std::memcmp(&a.reservedNumber, &b.reservedNumber, sizeof(double)) == 0 && a.pcAddress == b.pcAddress
           && a.reservedText == b.reservedText && a.pcAddress.isNull() == b.pcAddress.isNull()
           && a.reservedText.isNull() == b.reservedText.isNull();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* aArgc, char*** aArgv)
{
    FuzzSupport::InitApplication(aArgc, aArgv);
    FuzzSupport::SharedScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (aSize < 1)
        return 0;
    const QByteArray content = FuzzSupport::Bytes(aData + 1, aSize - 1);
    switch (aData[0] % 3) {
    case 0: {
        const QString path = cAppDirectory::SettingsFile(QStringLiteral("settings.ini"));
        FuzzSupport::WriteFile(path, content);
        cStoredSettings settings;
        if (cConfigFiles::ReadSettingsIni(path, settings)) {
            const QString copy = FuzzSupport::SharedScratch()->download + QStringLiteral("/settings.ini");
            cStoredSettings again;
            if (!cConfigFiles::WriteSettingsIni(copy, settings) || !cConfigFiles::ReadSettingsIni(copy, again)
                || !SameSettings(settings, again))
                std::abort();
        } else if (!SameSettings(settings, cStoredSettings())) {
            std::abort();   // a refused file leaves the settings as they were
        }
        break;
    }
    case 1: {
        const QString path = cAppDirectory::SettingsFile(QStringLiteral("settings.json"));
        FuzzSupport::WriteFile(path, content);
        QJsonObject settings;
        cConfigFiles::LoadJsonFile(path, settings);
        (void)cUsbLink::ExtraPortsFromSettings(settings);
        const QString base = cFirmwareServer::BaseAddress(settings);
        (void)cFirmwareServer::DigestUrl(cFirmwareServer::ImageUrl(base, QStringLiteral("0123")));
        break;
    }
    default: {
        const QString path = cAppDirectory::SettingsFile(QStringLiteral("versions.json"));
        FuzzSupport::WriteFile(path, content);
        cGlobalData data;
        cConfigFiles::LoadJsonFile(path, data.versionsJson);
        cVersionChecker checker(&data);
        for (quint16 version : {quint16(0), quint16(123), quint16(65535)}) {
            data.keyFirmwareVersion = version;
            (void)checker.VersionChecker(QStringLiteral("CalibrateButton"), QStringLiteral("all"));
        }
        break;
    }
    }
    return 0;
}
