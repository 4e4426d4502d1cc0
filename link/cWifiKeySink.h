#pragma once

#include <QString>
#include <QtGlobal>

// What the packet sender needs from the Wi-Fi transport: the selected key, whether a
// key is in the key table, and queuing a packet on that key's transmit queue.
class cWifiKeySink
{
public:
    virtual ~cWifiKeySink() = default;

    // MAC text of the first key marked selected in the key table; empty when none.
    virtual QString SelectedKeyName() const = 0;
    virtual bool HasKey(const QString& aMac) const = 0;
    virtual void EnqueuePacket(const QString& aMac, quint8 aType, quint8 aSecondByte,
                               const quint8* aPayload, int aLength, quint8 aAttempts,
                               quint32 aNoReply) = 0;
};
