#pragma once

#include <QHostAddress>
#include <QSerialPort>
#include <QString>
#include <QVector>

// What connection supervision needs from the links besides the JSON calls: the Wi-Fi
// key table with the state of each key's transmit queue, registering and renaming keys,
// and the serial port's error state. Implemented over the real links by cLinkAdapter;
// tests give a fake.
class cSupervisedLinks
{
public:
    // One key of the Wi-Fi key table as the status poll sees it.
    struct WifiKey
    {
        QString mac;
        bool selected = false;
        bool queueReady = false;    // the queue's ready flag: set a few seconds after it was made
        int queueBacklog = 0;       // packets still waiting in the key's queue
    };

    virtual ~cSupervisedLinks() = default;

    // The Wi-Fi key table, in announcement order.
    virtual QVector<WifiKey> WifiKeys() const = 0;
    // Adds an announced key (or renames its selector item) and switches to Wi-Fi.
    virtual void RegisterKey(quint16 aRemotePort, quint16 aLocalPort, const QString& aMac,
                             const QString& aKeyName, const QString& aOperatorName,
                             const QHostAddress& aSenderAddress, quint16 aSenderPort) = 0;
    // Index in the key table; -1 when the key is not in it.
    virtual int FindKeyByMAC(const QString& aMac) const = 0;
    // Renames the key selector item at aIndex.
    virtual void SetKeyName(int aIndex, const QString& aText) = 0;
    // The serial port's error; NoError while no serial link is up.
    virtual QSerialPort::SerialPortError SerialPortError() const = 0;
    // Whether the serial link is up (its port open), whatever the key does.
    virtual bool SerialPortOpen() const { return false; }
};
