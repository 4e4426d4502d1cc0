#pragma once
// Routes the key's answers to the calibration calls: the FE_SettingsCalibrate_Read reply
// goes to cCalibration with what the key told of itself (firmware version, serial
// number, display unit), and an FE_SettingsCalibrate_Write reply that asks for it makes
// the application fetch the key's templates again (the key rebuilds its default
// templates when its calibration changes).

#include <QString>
#include <QtGlobal>

#include <functional>

class cCalibration;
class cJsonCalls;
struct cJsonReply;

class cCalibrationReplies
{
public:
    // Member of the FE_SettingsCalibrate_Write reply: non-zero asks for a fetch of "templates".
    static constexpr const char* REQUEST_TEMPLATES = "RequestTemplates";

    // What the key reported in its device settings.
    struct KeyFacts
    {
        quint16 iFirmwareVersion = 0;
        QString iSerialNumber;
        int iUnits = 0;
    };
    using KeyFactsFunction = std::function<KeyFacts()>;
    // cFileExchange::GetFromKey
    using FetchFunction = std::function<bool(const QString& aDirectory, const QString& aFile)>;

    // Registers both handlers with aCalls; they live as long as aCalibration. False when
    // a handler could not be registered.
    static bool Register(cJsonCalls* aCalls, cCalibration* aCalibration, KeyFactsFunction aKeyFacts,
                         FetchFunction aFetch);

    // The handlers, also callable directly.
    static void ReadReply(const cJsonReply& aReply, cCalibration* aCalibration, const KeyFacts& aFacts);
    // True when the templates were asked for.
    static bool WriteReply(const cJsonReply& aReply, const FetchFunction& aFetch);
};
