/*
 * Forwards the link requests of the JSON calls and the supervisor to the packet sender, the USB
 * link and the Wi-Fi transport. Each pointer is checked first, so a missing Wi-Fi transport or
 * slip yields an empty list, null, -1, NoError or false. The two cQueueReply members are reused:
 * each call to SerialQueue or KeyQueue rebinds one to the current queue and returns its address. A
 * pointer from an earlier KeyQueue call therefore follows the key asked for most recently.
 */
#include "protocol/cLinkAdapter.h"

#include "app/cGlobalData.h"
#include "link/ComSlip.h"
#include "link/MyQueueTX.h"
#include "link/cPacketSender.h"
#include "link/cUsbLink.h"
#include "link/cWifi.h"

namespace {

const quint8* Bytes(const QByteArray& aBytes)
{
    // The pointer stays valid only while the QByteArray lives unchanged; both callers pass it
    // straight into the sender call together with its size.
    return reinterpret_cast<const quint8*>(aBytes.constData());
}

} // namespace

cLinkAdapter::cLinkAdapter(cGlobalData* aGlobalData, cPacketSender* aSender, cUsbLink* aUsb, cWifi* aWifi)
    : iGlobalData(aGlobalData)
    , iSender(aSender)
    , iUsb(aUsb)
    , iWifi(aWifi)
{
}

quint8 cLinkAdapter::ActiveInterface() const
{
    return iGlobalData->iActiveInterface;
}

bool cLinkAdapter::SendPacket(quint8 aMask, quint8 aType, quint8 aSecondByte, const QByteArray& aPayload,
                              quint8 aAttempts, quint32 aNoReply)
{
    return iSender->SendPacket(aMask, aType, aSecondByte, Bytes(aPayload), aPayload.size(), aAttempts, aNoReply);
}

bool cLinkAdapter::SendPacketToKey(const QString& aLinkName, quint8 aMask, quint8 aType, quint8 aSecondByte,
                                   const QByteArray& aPayload, quint8 aAttempts, quint32 aNoReply)
{
    return iSender->SendPacketToKey(aLinkName, aMask, aType, aSecondByte, Bytes(aPayload), aPayload.size(),
                                    aAttempts, aNoReply);
}

bool cLinkAdapter::IsSelectedKey(const QString& aMac) const
{
    // The transport answers with a number, and any nonzero value counts as selected.
    return iWifi && iWifi->IsSelectedKey(aMac) != 0;
}

cReplyQueue* cLinkAdapter::SerialQueue()
{
    ComSlip* slip = iUsb ? iUsb->Slip() : nullptr;
    if (!slip)
        return nullptr;
    // Rebinding on every call keeps the reply wrapper on the slip's current queue.
    iSerialReply.SetQueue(slip->Queue());
    return &iSerialReply;
}

cReplyQueue* cLinkAdapter::KeyQueue(const QString& aMac)
{
    MyQueueTX* queue = iWifi ? iWifi->QueueOfKey(aMac) : nullptr;
    if (!queue)
        return nullptr;
    iKeyReply.SetQueue(queue);
    return &iKeyReply;
}

QVector<cSupervisedLinks::WifiKey> cLinkAdapter::WifiKeys() const
{
    QVector<WifiKey> keys;
    if (!iWifi)
        return keys;
    for (const KeyAddr& key : iWifi->Keys()) {
        WifiKey entry;
        entry.mac = key.MAC;
        entry.selected = key.selected != 0;
        // A key without a queue leaves the entry's queue fields at their defaults.
        if (const MyQueueTX* queue = iWifi->QueueOfKey(key.MAC)) {
            entry.queueReady = queue->IsReady();
            entry.queueBacklog = queue->Count();
        }
        keys.append(entry);
    }
    return keys;
}

void cLinkAdapter::RegisterKey(quint16 aRemotePort, quint16 aLocalPort, const QString& aMac,
                               const QString& aKeyName, const QString& aOperatorName,
                               const QHostAddress& aSenderAddress, quint16 aSenderPort)
{
    if (iWifi)
        iWifi->RegisterKey(aRemotePort, aLocalPort, aMac, aKeyName, aOperatorName, aSenderAddress, aSenderPort);
}

int cLinkAdapter::FindKeyByMAC(const QString& aMac) const
{
    return iWifi ? iWifi->FindKeyByMAC(aMac) : -1;
}

void cLinkAdapter::SetKeyName(int aIndex, const QString& aText)
{
    if (iWifi)
        iWifi->SetKeyName(aIndex, aText);
}

QSerialPort::SerialPortError cLinkAdapter::SerialPortError() const
{
    const ComSlip* slip = iUsb ? iUsb->Slip() : nullptr;
    // Without a slip or a port the answer is NoError, so the supervisor's tick goes on polling
    // instead of suspending.
    if (!slip || !iUsb->Port())
        return QSerialPort::NoError;
    return iUsb->Port()->error();
}

bool cLinkAdapter::SerialPortOpen() const
{
    const ComSlip* slip = iUsb ? iUsb->Slip() : nullptr;
    // Openness is judged by the slip, not by the serial port object.
    return slip && slip->IsOpen();
}
