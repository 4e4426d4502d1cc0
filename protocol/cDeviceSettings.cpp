/*
 * Turns the key's device-settings JSON reply into a cDeviceSettings value and builds the
 * translated texts that the settings form shows. FromReply reads each member through two helpers
 * that convert with toInt and then truncate to 16 or 8 bits. The item builders produce the lists
 * whose positions the stored indexes point into, so the order of their numbers must stay as it is.
 */
#include "protocol/cDeviceSettings.h"

#include <initializer_list>

namespace {

// toInt gives 0 for a missing or non-numeric member; the cast keeps the low 16 bits, so 70000
// becomes 4464.
quint16 Word(const QJsonObject& aObject, const char* aMember)
{
    return quint16(aObject.value(QLatin1String(aMember)).toInt());
}

// Same as Word but keeps the low 8 bits: 300 becomes 44.
quint8 Byte(const QJsonObject& aObject, const char* aMember)
{
    return quint8(aObject.value(QLatin1String(aMember)).toInt());
}

// "2 min", "3 min"...: each number, a blank and the unit word.
void AddItems(QStringList& aItems, std::initializer_list<int> aNumbers, const QString& aUnit)
{
    for (int number : aNumbers)
        aItems.append(QString::number(number) + QLatin1Char(' ') + aUnit);
}

} // namespace

cDeviceSettings cDeviceSettings::FromReply(const QJsonObject& aReply)
{
    cDeviceSettings s;
    s.iBalanceResistor = Byte(aReply, "BalanceResistor");
    s.iProductNumberEn = Byte(aReply, "ProductNumberEn");
    s.iSoundEffects = Word(aReply, "SoundEffects");
    s.iDisplayTime = Word(aReply, "DisplayTime");
    s.iSleepTime = Word(aReply, "SleepTime");
    // Read as text; a member holding a number yields an empty string from QJsonValue::toString.
    s.iSerialNo = aReply.value(QLatin1String("SerialNo")).toString();
    s.iVersionSW = Word(aReply, "VersionSW");
    s.iOPCUAEnable = Word(aReply, "OPCUAEnable");
    s.iWiFiEnable = Word(aReply, "WiFiEnable");
    s.iUnits = Word(aReply, "Units");
    s.iLanguage = Word(aReply, "Language");
    return s;
}

QString cDeviceSettings::VersionText() const
{
    // The zero is a literal prefix, not padding: version 45 gives " (045)", version 1234 gives "
    // (01234)".
    return QStringLiteral(" (0") + QString::number(iVersionSW) + QLatin1Char(')');
}

QString cDeviceSettings::SerialText() const
{
    return QStringLiteral("S/N: ") + iSerialNo;
}

QStringList cDeviceSettings::UnitsItems()
{
    return {tr("Nm"), tr("kgsm")};
}

QStringList cDeviceSettings::SleepTimeItems()
{
    QStringList items;
    // Eighteen items: eight minute values at indexes 0–7, then ten hour values at 8–17.
    AddItems(items, {2, 3, 5, 10, 15, 20, 30, 45}, tr("min"));
    AddItems(items, {1, 2, 3, 5, 8, 10, 12, 16, 24, 48}, tr("hour"));
    return items;
}

QStringList cDeviceSettings::DisplayTimeItems()
{
    QStringList items;
    // Sixteen items: seconds at indexes 0–2, minutes at 3–10, hours at 11–15.
    AddItems(items, {10, 20, 30}, tr("sec"));
    AddItems(items, {1, 2, 3, 5, 10, 15, 20, 30}, tr("min"));
    AddItems(items, {1, 2, 3, 12, 24}, tr("hour"));
    return items;
}

QStringList cDeviceSettings::LanguageItems()
{
    return {tr("Russian"), tr("English")};
}
