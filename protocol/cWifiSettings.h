#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

// The key's Wi-Fi credentials: what FE_WiFiSettings_Read reports and
// FE_WiFiSettings_Write sends. With WPA2 Enterprise the key logs in with UserLogin and
// UserPassword and the network Password is not used; without it only the Password is.
class cWifiSettings
{
public:
    // The PC's UDP port on the keys' network that a key may be given.
    static constexpr int PC_PORT_MIN = 32000;
    static constexpr int PC_PORT_MAX = 32500;
    // The key's address field accepts a dotted quad of 0..255 and starts with this.
    static constexpr const char* DEFAULT_IP = "192.168.0.100";
    static constexpr const char* IP_OCTET = "(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])";
    // "^" octet "\." octet "\." octet "\." octet "$"
    static QString IpPattern();

    QString iSSID;
    QString iPassword;
    QString iIP;
    quint16 iPCPort = 0;
    QString iUserLogin;
    QString iUserPassword;
    bool iWPA2Enterprise = false;

    static cWifiSettings FromReply(const QJsonObject& aReply);

    // The field's numeric value as the key takes it: rounded, cut to 16 bits.
    static quint16 PortFromField(double aValue);

    // Which credential fields are usable with the WPA2 Enterprise switch in this position.
    struct FieldsEnabled
    {
        bool iPassword = true;
        bool iUserLogin = false;
        bool iUserPassword = false;
    };
    static FieldsEnabled Enabling(bool aWPA2Enterprise);

    // FE_WiFiSettings_Write with these values (empty when refused, see cJsonRequests).
    QByteArray WriteRequest() const;
};

Q_DECLARE_METATYPE(cWifiSettings)
