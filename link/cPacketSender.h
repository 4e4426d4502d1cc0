#pragma once

#include <QString>
#include <QtGlobal>

class cUsbLink;
class cWifiKeySink;

// The two ways every packet for the key enters a transmit queue. The mask is the active
// interface code: bit 0 the serial link, bit 1 Wi-Fi. A packet gets 3 attempts on the
// serial link and the caller's attempts (8) on Wi-Fi.
class cPacketSender
{
public:
    static constexpr quint8 MASK_USB = 0x01;
    static constexpr quint8 MASK_WIFI = 0x02;

    explicit cPacketSender(cUsbLink* aUsb);

    // The Wi-Fi transport (not owned); with none set nothing is sent on Wi-Fi.
    void SetWifi(cWifiKeySink* aWifi) { iWifi = aWifi; }

    // Sends to the selected Wi-Fi key when the mask is exactly MASK_WIFI and a key is
    // selected (with aAttempts); otherwise per mask with 3 attempts. False for mask 0.
    bool SendPacket(quint8 aMask, quint8 aType, quint8 aSecondByte, const quint8* aPayload,
                    int aLength, quint8 aAttempts, quint32 aNoReply);

    // Bit 0: the serial link's queue when its port is open. Bit 1: the queue of the Wi-Fi
    // key named aLinkName when it is in the key table. False for mask 0, true otherwise.
    bool SendPacketToKey(const QString& aLinkName, quint8 aMask, quint8 aType, quint8 aSecondByte,
                         const quint8* aPayload, int aLength, quint8 aAttempts, quint32 aNoReply);
    // The same with the attempts fixed at 3.
    bool SendPacketToKey(const QString& aLinkName, quint8 aMask, quint8 aType, quint8 aSecondByte,
                         const quint8* aPayload, int aLength, quint32 aNoReply);

private:
    cUsbLink* iUsb;
    cWifiKeySink* iWifi = nullptr;
};
