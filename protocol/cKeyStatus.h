#pragma once

#include <QMetaType>
#include <QtGlobal>

// One FE_JsonNotification_Status of the key in use, as plain values: what the key's
// supervision knows of its state. Which picture or text shows it is the window's business.
struct cKeyStatus
{
    // Key states (StateMachine) that the status display reacts to.
    static constexpr quint8 STATE_MEASURING = 1;
    static constexpr quint8 STATE_LIVE_CALIBRATION = 26;
    static constexpr quint8 STATE_SECOND_TIGHTENING = 31;
    static constexpr quint8 STATE_SENSOR_ERROR = 35;
    // MeasureRotationStatus values.
    static constexpr quint8 ROTATION_RIGHT = 1;
    static constexpr quint8 ROTATION_LEFT = 2;
    static constexpr quint8 ROTATION_NONE = 255;
    static constexpr quint8 BATTERY_LOW = 1;   // battery levels 0 and 1 are low
    static constexpr quint8 RSSI_BAD = 0;

    quint8 iInterface = 0;   // the link the key is connected over (cGlobalData::INTERFACE_*)
    quint8 iState = 0;
    quint8 iRotation = ROTATION_NONE;
    quint8 iBattery = 0;
    quint8 iRssi = 0;
    double iMoment = 0;
    quint16 iAdc = 0;

    bool BatteryLow() const { return iBattery <= BATTERY_LOW; }
};

Q_DECLARE_METATYPE(cKeyStatus)
