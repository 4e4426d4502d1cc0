#pragma once

#include <QCoreApplication>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The key's device settings: what FE_DeviceSetting_Read reports and what
// FE_DeviceSetting_Write sends back. The four combo values are indexes into the item
// lists below (index 0 first), the three switches are 0 (off) or non-zero (on).
class cDeviceSettings
{
    Q_DECLARE_TR_FUNCTIONS(cDeviceSettings)
public:
    // Units: the unit of every moment the key reports.
    static constexpr int UNITS_NM = 0;
    static constexpr int UNITS_KGF_M = 1;

    quint16 iLanguage = 0;
    quint16 iUnits = 0;
    quint16 iSleepTime = 0;         // index into SleepTimeItems()
    quint16 iDisplayTime = 0;       // index into DisplayTimeItems()
    quint16 iSoundEffects = 0;
    quint16 iWiFiEnable = 0;
    quint16 iOPCUAEnable = 0;
    quint16 iVersionSW = 0;         // the key's firmware version
    QString iSerialNo;
    quint8 iProductNumberEn = 0;
    quint8 iBalanceResistor = 0;

    // The reply's fields, narrowed to the widths the key gives them; a missing field is 0.
    static cDeviceSettings FromReply(const QJsonObject& aReply);

    // The 8-bit copies of language and units.
    quint8 LanguageByte() const { return quint8(iLanguage); }
    quint8 UnitsByte() const { return quint8(iUnits); }

    // " (0123)" for version 123.
    QString VersionText() const;
    // "S/N: " and the serial number.
    QString SerialText() const;

    // The combo box items, index 0 first.
    static QStringList UnitsItems();
    static QStringList SleepTimeItems();
    static QStringList DisplayTimeItems();
    static QStringList LanguageItems();
};

Q_DECLARE_METATYPE(cDeviceSettings)
