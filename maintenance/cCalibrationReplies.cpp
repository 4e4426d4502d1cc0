/*
 * Wires the two calibration replies to their handlers on cJsonCalls and carries out both: the read
 * reply goes to cCalibration along with the key's current facts, and a write reply can start a
 * fetch of every file in the templates directory.
 */
#include "maintenance/cCalibrationReplies.h"

#include "maintenance/cCalibration.h"
#include "protocol/JsonFunction.h"
#include "protocol/cFileExchange.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cJsonReply.h"

bool cCalibrationReplies::Register(cJsonCalls* aCalls, cCalibration* aCalibration, KeyFactsFunction aKeyFacts,
                                   FetchFunction aFetch)
{
    if (!aCalls || !aCalibration)
        return false;
    // Each handler is registered on its own, so the write handler is still added when the read
    // handler fails.
    const bool read = aCalls->AddHandler(
        QLatin1String(JsonFunction::FE_SettingsCalibrate_Read), aCalibration,
        [aCalibration, aKeyFacts](const cJsonReply& aReply) {
            // The facts are asked for on each reply rather than at registration, so they are the
            // latest the key reported; without a function the defaults (0, empty, 0) go along.
            ReadReply(aReply, aCalibration, aKeyFacts ? aKeyFacts() : KeyFacts());
        });
    const bool write = aCalls->AddHandler(QLatin1String(JsonFunction::FE_SettingsCalibrate_Write), aCalibration,
                                          [aFetch](const cJsonReply& aReply) { WriteReply(aReply, aFetch); });
    return read && write;
}

void cCalibrationReplies::ReadReply(const cJsonReply& aReply, cCalibration* aCalibration, const KeyFacts& aFacts)
{
    aCalibration->ReadReplyReceived(aReply.text, aReply.object, aFacts.iFirmwareVersion, aFacts.iSerialNumber,
                                    aFacts.iUnits);
}

bool cCalibrationReplies::WriteReply(const cJsonReply& aReply, const FetchFunction& aFetch)
{
    // An absent or zero RequestTemplates, or no fetch function, ends here with false and no fetch.
    if (aReply.object.value(QLatin1String(REQUEST_TEMPLATES)).toInt() == 0 || !aFetch)
        return false;
    return aFetch(QLatin1String(cFileExchange::TEMPLATES_DIRECTORY), QLatin1String(cFileExchange::ALL_FILES));
}
