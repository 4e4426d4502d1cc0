#pragma once

#include "protocol/cKeyStatus.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class MyQueueTX;
class cDeviceSettings;
class cFileExchange;
class cFileSystemNotification;
class cGlobalData;
class cJsonCalls;
class cKeyConfiguration;
class cKeySupervisor;
class cLinkAdapter;
class cPacketRouter;
class cPacketSender;
class cUsbLink;
class cWifi;
struct RxDataBuffer;

// One key's connection, without widgets: the links (the USB link, and the Wi-Fi transport
// once StartWifi made it), the packet sender, the link adapter, the JSON calls, the packet
// router, the file exchange with its 200 ms tick, the file-system notifications, the
// supervision, the key's configuration, the connection check and the key's identity.
// The window and keyctl are two faces of it: they open it, read its signals and show them.
//
// The connection state (active interface, missed polls, poll flags) lives in the
// cGlobalData given to it, which belongs to this session alone: a program that talks to
// several keys gives each session its own.
class cKeySession : public QObject
{
    Q_OBJECT
public:
    static constexpr int FILE_TICK_MS = 200;

    // What one connection check found (CheckConnection).
    enum class eCheck {
        Connected,      // a key was connected: keyConnected has been emitted
        RetryAtOnce,    // the USB port failed to open in a way worth an immediate retry
        NotOpened,      // the USB key's port cannot be opened
        Silent,         // the USB key is silent with its port open: it is polled, not reopened
        InUse,          // a key is connected and polled: nothing to do
        WaitForWifi,    // a Wi-Fi key announced itself and is polled once its delay has passed
        NoKey           // neither a USB key nor a Wi-Fi key
    };

    // Who the key is: its serial number (FE_DeviceSetting_Read) and, on Wi-Fi, its MAC text.
    struct cIdentity
    {
        quint8 iInterface = 0;
        QString iSerialNumber;
        QString iMac;

        bool IsKnown() const { return !iSerialNumber.isEmpty(); }
        // The same key: same serial number, and the same MAC when both came over Wi-Fi.
        bool IsSameKey(const cIdentity& aOther) const;
    };

    // aState must outlive the session and be its own.
    explicit cKeySession(cGlobalData* aState, QObject* aParent = nullptr);
    ~cKeySession() override;

    // Serial ports without a USB serial number that count as the key's (keysim's terminal).
    void SetExtraPorts(const QStringList& aPorts);
    // Makes the Wi-Fi transport and listens on aAddress:aPort; false when it cannot bind
    // (the transport is made all the same, with its empty key table).
    bool StartWifi(const QString& aAddress, quint16 aPort);

    // The connection check: a USB key (by its port) first, then a polled Wi-Fi key.
    eCheck CheckConnection();
    // Opens this serial port only (a key's terminal given by hand); false when it cannot.
    bool OpenSerialPort(const QString& aPort);
    // A key is there on aInterface: the state is reset and the burst and the poll start.
    void Connect(quint8 aInterface);
    // No key any more: the poll stops, unfinished writes are set aside, the pending list
    // is emptied. Emits nothing.
    void Disconnect();
    // The serial port reported an error that closes it.
    void CloseSerialPort();

    cGlobalData* State() const { return iState; }
    cUsbLink* Usb() const { return iUsb.get(); }
    cWifi* Wifi() const { return iWifi.get(); }
    cPacketSender* Sender() const { return iSender.get(); }
    cJsonCalls* Calls() const { return iCalls.get(); }
    cPacketRouter* Router() const { return iRouter.get(); }
    cFileExchange* Exchange() const { return iExchange.get(); }
    cFileSystemNotification* Notifications() const { return iNotifications.get(); }
    cKeySupervisor* Supervisor() const { return iSupervisor.get(); }
    cKeyConfiguration* Configuration() const { return iConfiguration.get(); }
    QTimer* FileTick() { return &iFileTick; }

    quint8 ActiveInterface() const;
    bool IsKeySilent() const;
    const cIdentity& Identity() const { return iIdentity; }
    // The transmit queue of the key in use (the serial link's, or the selected Wi-Fi key's).
    MyQueueTX* ActiveQueue() const;

    // Every packet of either link.
    void Receive(const RxDataBuffer& aBuffer);

signals:
    // A key was connected on aInterface; its burst has begun.
    void keyConnected(quint8 aInterface);
    // The key in use told its serial number.
    void keyIdentified(const cKeySession::cIdentity& aIdentity);
    // The key stopped answering or the last Wi-Fi key was dropped (see cKeySupervisor::keyLost).
    void keyLost(quint8 aInterface);
    void statusChanged(const cKeyStatus& aStatus);
    // Every read of these key directories ("/" + name) has arrived in the mirror.
    void filesGot(const QStringList& aDirectories);
    // An error closed the serial port.
    void serialPortClosed();

private:
    void DeviceSettingsRead(const cDeviceSettings& aSettings);
    void KeyLost(quint8 aInterface);
    // Remembers the key whose unfinished writes wait, so that they go only to it.
    void SetWritesAside();

    cGlobalData* iState;
    std::unique_ptr<cUsbLink> iUsb;
    std::unique_ptr<cWifi> iWifi;
    std::unique_ptr<cPacketSender> iSender;
    std::unique_ptr<cLinkAdapter> iLinks;
    std::unique_ptr<cJsonCalls> iCalls;
    std::unique_ptr<cPacketRouter> iRouter;
    std::unique_ptr<cFileExchange> iExchange;
    std::unique_ptr<cFileSystemNotification> iNotifications;
    std::unique_ptr<cKeySupervisor> iSupervisor;
    std::unique_ptr<cKeyConfiguration> iConfiguration;
    QTimer iFileTick;
    cIdentity iIdentity;
    cIdentity iWritesFor;   // the key whose writes were set aside; unknown when none wait
    bool iWritesWaiting = false;
};

Q_DECLARE_METATYPE(cKeySession::cIdentity)
