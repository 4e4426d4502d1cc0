#pragma once

#include "app/cStoredSettings.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

class QLabel;
class QTextEdit;
class QTimer;
class cFileExchange;
class cUsbLink;

// The process-wide state shared by the window and the services. Created by main before
// the window, destroyed after it. It owns no widget or timer: the pointers below are
// filled in by the window, whose parent tree owns what they point to. Only the GUI
// thread reads or writes it.
class cGlobalData : public QObject
{
    Q_OBJECT
public:
    // The program's own version, shown as "Version PC: 6.20".
    static constexpr float PROGRAM_VERSION = 6.2f;
    static QString ProgramVersionText();

    // Active interface code; senders use it as a mask (bit 0 USB, bit 1 Wi-Fi).
    static constexpr quint8 INTERFACE_NONE = 0;
    static constexpr quint8 INTERFACE_USB = 1;
    static constexpr quint8 INTERFACE_WIFI = 2;

    // Poll mode value set on every connection.
    static constexpr qint32 POLL_MODE_NORMAL = 1500;

    cGlobalData();

    // Clears everything that belongs to the connected key and restores the default PC
    // address. Every buffer of per-key data is cleared here, in one call.
    void ResetKeyState();

    // Configuration files.
    QJsonObject settingsJson;
    QJsonObject versionsJson;
    cStoredSettings storedSettings;

    // The connected key.
    quint16 keyFirmwareVersion;

    // Widgets and timers created by the window.
    QTimer* fileListTimer;
    QTimer* jsonEventsTimer;
    QLabel* statusLabel;
    QTextEdit* consoleEdit;

    // The link to the key.
    quint8 iActiveInterface;
    // The USB transport, created by the window's start-up for the whole run: it owns the
    // serial port object (Port()) and, while a USB key is connected, the serial link
    // object (Slip(), else null).
    cUsbLink* iUsbLink;

    // Status poll of the connected key.
    quint8 iMissedPolls;            // polls without any packet from the key
    qint32 iPollMode;               // 1500 normally
    quint8 iWifiPolling;            // set once Wi-Fi status polling may start

    // The file exchange with the key (GetFromKey, PutToKey, the pending file-operation
    // list and the PC mirror), created by the window's start-up; null before and after.
    cFileExchange* iFileExchange;
};
