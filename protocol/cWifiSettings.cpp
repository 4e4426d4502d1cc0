/*
 * Reads the Wi-Fi settings from a JSON reply, builds the address validation pattern, converts a
 * port field value and decides which credential fields are usable. WriteRequest passes the current
 * values to cJsonRequests, with the enterprise switch sent as 1 or 0.
 */
#include "protocol/cWifiSettings.h"

#include "protocol/cJsonRequests.h"

#include <cmath>

QString cWifiSettings::IpPattern()
{
    const QString octet = QLatin1String(IP_OCTET);
    // Anchored at both ends, so an address with extra text before or after it does not match.
    return QLatin1Char('^') + octet + QStringLiteral("\\.") + octet + QStringLiteral("\\.") + octet
        + QStringLiteral("\\.") + octet + QLatin1Char('$');
}

cWifiSettings cWifiSettings::FromReply(const QJsonObject& aReply)
{
    cWifiSettings s;
    // The cast to quint8 comes before the test, so a reply value of 256 reads as false.
    s.iWPA2Enterprise = quint8(aReply.value(QLatin1String("WPA2Enterprise")).toInt()) != 0;
    s.iUserPassword = aReply.value(QLatin1String("UserPassword")).toString();
    s.iUserLogin = aReply.value(QLatin1String("UserLogin")).toString();
    // The port keeps its low 16 bits: 65537 becomes 1, and a missing key gives 0.
    s.iPCPort = quint16(aReply.value(QLatin1String("PCPort")).toInt());
    s.iIP = aReply.value(QLatin1String("IP")).toString();
    s.iPassword = aReply.value(QLatin1String("Password")).toString();
    s.iSSID = aReply.value(QLatin1String("SSID")).toString();
    return s;
}

quint16 cWifiSettings::PortFromField(double aValue)
{
    if (!std::isfinite(aValue))
        return 0;
    // Rounded half away from zero, then the low 16 bits (fmod keeps any size in range).
    return quint16(qint64(std::fmod(std::round(aValue), 65536.0)) & 0xFFFF);
}

cWifiSettings::FieldsEnabled cWifiSettings::Enabling(bool aWPA2Enterprise)
{
    FieldsEnabled enabled;
    // Password is usable only when the login fields are not, matching the two ways the key logs
    // in.
    enabled.iPassword = !aWPA2Enterprise;
    enabled.iUserLogin = aWPA2Enterprise;
    enabled.iUserPassword = aWPA2Enterprise;
    return enabled;
}

QByteArray cWifiSettings::WriteRequest() const
{
    return cJsonRequests::WiFiSettingsWrite(iSSID, iPassword, iIP, iPCPort, iUserLogin, iUserPassword,
                                            iWPA2Enterprise ? 1 : 0);
}
