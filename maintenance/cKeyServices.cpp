/*
 * Builds a key session's calibration and backup-and-restore services. Both send requests through
 * the session's JSON calls object, and both read key files through its file exchange. The
 * callbacks capture those raw pointers, so they depend on the session outliving the services.
 */
#include "maintenance/cKeyServices.h"

#include "app/cGlobalData.h"
#include "maintenance/cCalibration.h"
#include "protocol/cDeviceSettings.h"
#include "protocol/cFileExchange.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cKeyConfiguration.h"
#include "protocol/cKeySession.h"
#include "records/cBackupRestore.h"

cKeyServices::cKeyServices(cKeySession* aSession)
    : iSession(aSession)
{
    cJsonCalls* calls = aSession->Calls();
    cFileExchange* exchange = aSession->Exchange();
    iCalibration = std::make_unique<cCalibration>([calls](const QByteArray& aRequest) {
        return calls->SendJsonRequest(aRequest);
    });
    // The facts callback captures this, so each call reads the session's current state and
    // configuration rather than a copy taken here.
    cCalibrationReplies::Register(
        calls, iCalibration.get(), [this] { return KeyFacts(); },
        [exchange](const QString& aDirectory, const QString& aFile) { return exchange->GetFromKey(aDirectory, aFile); });
    iBackupRestore = std::make_unique<cBackupRestore>(exchange, [calls](const QByteArray& aRequest, quint32 aNoReply) {
        return calls->SendJsonRequest(aRequest, aNoReply);
    });
}

cKeyServices::~cKeyServices() = default;

cCalibrationReplies::KeyFacts cKeyServices::KeyFacts() const
{
    cCalibrationReplies::KeyFacts facts;
    facts.iFirmwareVersion = iSession->State()->keyFirmwareVersion;
    const cDeviceSettings& settings = iSession->Configuration()->DeviceSettings();
    facts.iSerialNumber = settings.iSerialNo;
    facts.iUnits = int(settings.iUnits);
    return facts;
}
