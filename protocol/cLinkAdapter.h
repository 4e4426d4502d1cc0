#pragma once

#include "protocol/cJsonLink.h"
#include "protocol/cQueueReply.h"
#include "protocol/cSupervisedLinks.h"

class cGlobalData;
class cPacketSender;
class cUsbLink;
class cWifi;

// The real links behind the JSON calls and the connection supervision: the active
// interface code from the global state, sending through the packet sender, the serial
// link's queue, and the Wi-Fi key table with its per-key queues. Nothing here is owned;
// every pointer must outlive the adapter. The Wi-Fi transport may be null (no Wi-Fi).
class cLinkAdapter : public cJsonLink, public cSupervisedLinks
{
public:
    cLinkAdapter(cGlobalData* aGlobalData, cPacketSender* aSender, cUsbLink* aUsb, cWifi* aWifi);

    // cJsonLink
    quint8 ActiveInterface() const override;
    bool SendPacket(quint8 aMask, quint8 aType, quint8 aSecondByte, const QByteArray& aPayload, quint8 aAttempts,
                    quint32 aNoReply) override;
    bool SendPacketToKey(const QString& aLinkName, quint8 aMask, quint8 aType, quint8 aSecondByte,
                         const QByteArray& aPayload, quint8 aAttempts, quint32 aNoReply) override;
    bool IsSelectedKey(const QString& aMac) const override;
    cReplyQueue* SerialQueue() override;
    cReplyQueue* KeyQueue(const QString& aMac) override;

    // cSupervisedLinks
    QVector<WifiKey> WifiKeys() const override;
    void RegisterKey(quint16 aRemotePort, quint16 aLocalPort, const QString& aMac, const QString& aKeyName,
                     const QString& aOperatorName, const QHostAddress& aSenderAddress,
                     quint16 aSenderPort) override;
    int FindKeyByMAC(const QString& aMac) const override;
    void SetKeyName(int aIndex, const QString& aText) override;
    QSerialPort::SerialPortError SerialPortError() const override;
    bool SerialPortOpen() const override;

    // The Wi-Fi transport, once it is made; null leaves the adapter without Wi-Fi.
    void SetWifi(cWifi* aWifi) { iWifi = aWifi; }

private:
    cGlobalData* iGlobalData;
    cPacketSender* iSender;
    cUsbLink* iUsb;
    cWifi* iWifi;
    cQueueReply iSerialReply;
    cQueueReply iKeyReply;
};
