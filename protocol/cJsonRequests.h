#pragma once

#include <QByteArray>
#include <QString>

class QDateTime;

// The text of every JSON function call the application sends to the key. Each builder
// returns the packet data: the request text followed by its terminating zero byte.
// Text values are JSON-escaped, so a double quote or backslash in a name cannot break
// the request. A request whose text would exceed TEXT_LIMIT bytes (the key's request
// buffer, zero byte included, is BUFFER_SIZE) or that would carry a number that is not
// finite is refused: the builder logs why and returns an empty array, which the
// senders do not send.
//
// Requests that expect no reply are sent with noReply 1: PageDelete and WiFiIAmHere.
class cJsonRequests
{
public:
    static constexpr int BUFFER_SIZE = 698;
    static constexpr int TEXT_LIMIT = BUFFER_SIZE - 1;

    // Values of FE_SettingsCalibrate_Write, named as the key names them.
    struct Calibration
    {
        double nm = 0;
        int offset = 0;
        int amplify = 0;
        int right = 0;
        int left = 0;
        double nm2 = 0;
        int right2 = 0;
        int left2 = 0;
        int used = 0;
        int nolR = 0;
        int nolL = 0;
        int gyrocorrection = 0;
        double gyrodeviation = 0;
        int anglecorrention = 0;
        double headstandartmm = 0;
        double keylengthmm = 0;
    };

    static QByteArray KeyNameRead();
    static QByteArray KeyNameWrite(const QString& aKeyName, const QString& aOperatorName);
    static QByteArray DeviceSettingRead();
    static QByteArray DeviceSettingWrite(int aLanguage, int aUnits, int aWiFiEnable, int aOPCUAEnable,
                                         int aSleepTime, int aDisplayTime, int aSoundEffects);
    static QByteArray DateTimeRead();
    static QByteArray DateTimeWrite(int aYear, int aMonth, int aDay, int aHour, int aMinutes, int aSeconds);
    static QByteArray DateTimeWrite(const QDateTime& aLocalTime);
    static QByteArray WiFiSettingsRead();
    static QByteArray WiFiSettingsWrite(const QString& aSSID, const QString& aPassword, const QString& aIP,
                                        int aPCPort, const QString& aUserLogin, const QString& aUserPassword,
                                        int aWPA2Enterprise);
    static QByteArray MenuLevelRead(int aIndex);
    static QByteArray MenuLevelWrite(const QString& aNameTop, const QString& aNameBottom, int aActive,
                                     int aOrder, int aIndex);
    static QByteArray ProductNumberWrite(const QString& aProductNumber, const QString& aPageNumber);
    static QByteArray PageCurrentWrite(const QString& aPageNumber);
    static QByteArray PageDelete(const QString& aPageNumber, int aAll);
    static QByteArray SettingsCalibrateRead();
    static QByteArray SettingsCalibrateWrite(const Calibration& aValues);
    static QByteArray JsonNotificationStatus(int aKeyInFocus, int aPCMenu, int aTestConnectCounter);
    static QByteArray WiFiIAmHere(int aTestConnectCounter);
    static QByteArray RebootWrite(int aWithResetToDefault);

    // A text value as it stands between the quotes of a JSON string, in UTF-8.
    static QByteArray EscapeText(const QString& aText);
};
