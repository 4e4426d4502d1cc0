#pragma once
// The key services that take the key's replies, put together as the window does it but
// without widgets: connection supervision, the key's configuration, the calibration
// replies, and the file exchange with the file-system notifications, all on one
// dispatcher.

#include "app/cGlobalData.h"
#include "maintenance/cCalibration.h"
#include "maintenance/cCalibrationReplies.h"
#include "protocol/cFileExchange.h"
#include "protocol/cFileSystemNotification.h"
#include "protocol/cFileTransfer.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cKeyConfiguration.h"
#include "protocol/cKeySupervisor.h"

#include <QDateTime>

namespace FuzzSupport {

struct cKeyServices
{
    // aSendFile carries the file exchange's packets to the key.
    cKeyServices(cGlobalData* aData, cJsonCalls* aCalls, cSupervisedLinks* aLinks, cFileTransfer::SendFunction aSendFile)
        : supervisor(aData, aCalls, aLinks)
        , configuration(aData, aCalls)
        , calibration([aCalls](const QByteArray& aRequest) { return aCalls->SendJsonRequest(aRequest); })
        , exchange(std::move(aSendFile), [aCalls](const QString& aLinkName) { aCalls->AcknowledgeReply(aLinkName); })
        , notifications(&exchange)
    {
        // A fixed clock: the same input always does the same thing.
        const QDateTime clock(QDate(2026, 1, 2), QTime(3, 4, 5));
        supervisor.SetClock([clock] { return clock; });
        configuration.SetClock([clock] { return clock; });
        cFileExchange* files = &exchange;
        cFileSystemNotification* notify = &notifications;
        supervisor.SetFetchFunction(
            [files](const QString& aDirectory, const QString& aFile) { return files->GetFromKey(aDirectory, aFile); });
        supervisor.SetNotificationFunction([notify](const QString& aDirname, const QString& aFilename, int aType) {
            notify->Handle(aDirname, aFilename, aType);
        });
        QObject::connect(&supervisor, &cKeySupervisor::connectionStarted, &exchange, &cFileExchange::BeginConnection);
        cKeyConfiguration* config = &configuration;
        cCalibrationReplies::Register(
            aCalls, &calibration,
            [aData, config] {
                cCalibrationReplies::KeyFacts facts;
                facts.iFirmwareVersion = aData->keyFirmwareVersion;
                facts.iSerialNumber = config->DeviceSettings().iSerialNo;
                facts.iUnits = int(config->DeviceSettings().iUnits);
                return facts;
            },
            [files](const QString& aDirectory, const QString& aFile) { return files->GetFromKey(aDirectory, aFile); });
    }

    cKeySupervisor supervisor;
    cKeyConfiguration configuration;
    cCalibration calibration;
    cFileExchange exchange;
    cFileSystemNotification notifications;
};

} // namespace FuzzSupport
