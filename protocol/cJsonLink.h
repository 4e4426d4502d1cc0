#pragma once

#include <QByteArray>
#include <QString>

class cReplyQueue;

// What the JSON calls need from the links: the active interface code, the two packet
// entry points of the transmit queues, the Wi-Fi key selection and the queues that a
// reply releases. Implemented over the serial link, the Wi-Fi transport and the
// global state; tests give a fake.
class cJsonLink
{
public:
    virtual ~cJsonLink() = default;

    // 0 no key, 1 USB, 2 Wi-Fi; used as a mask (bit 0 USB, bit 1 Wi-Fi).
    virtual quint8 ActiveInterface() const = 0;

    // To the serial link and/or the selected Wi-Fi key (mask = active interface code).
    virtual bool SendPacket(quint8 aMask, quint8 aType, quint8 aSecondByte, const QByteArray& aPayload,
                            quint8 aAttempts, quint32 aNoReply) = 0;
    // To the serial link (bit 0) and/or the Wi-Fi key named aLinkName (bit 1).
    virtual bool SendPacketToKey(const QString& aLinkName, quint8 aMask, quint8 aType, quint8 aSecondByte,
                                 const QByteArray& aPayload, quint8 aAttempts, quint32 aNoReply) = 0;

    // True when the Wi-Fi key with this MAC text is the selected key.
    virtual bool IsSelectedKey(const QString& aMac) const = 0;

    // The serial link's queue; null while no serial key is connected.
    virtual cReplyQueue* SerialQueue() = 0;
    // The queue of the Wi-Fi key with this MAC text; null when the key is not in the key table.
    virtual cReplyQueue* KeyQueue(const QString& aMac) = 0;
};
