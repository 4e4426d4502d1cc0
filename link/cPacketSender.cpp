/*
 * Puts each packet for the key into the serial link's transmit queue, a Wi-Fi key's queue, or
 * both, as the interface mask bits say. SendPacket chooses the selected Wi-Fi key and the caller's
 * attempts only for a mask of exactly MASK_WIFI. Every other case goes through SendPacketToKey
 * with the serial attempts.
 */
#include "link/cPacketSender.h"

#include "link/ComSlip.h"
#include "link/cQueueElement.h"
#include "link/cUsbLink.h"
#include "link/cWifiKeySink.h"

cPacketSender::cPacketSender(cUsbLink* aUsb)
    : iUsb(aUsb)
{
}

bool cPacketSender::SendPacket(quint8 aMask, quint8 aType, quint8 aSecondByte, const quint8* aPayload,
                               int aLength, quint8 aAttempts, quint32 aNoReply)
{
    const QString selected = iWifi ? iWifi->SelectedKeyName() : QString();
    // Mask 3 (both links) also lands here: the serial queue and, when the selected key is in the
    // table, that key's queue both get the packet with 3 attempts.
    if (aMask != MASK_WIFI || selected.isEmpty())
        return SendPacketToKey(selected, aMask, aType, aSecondByte, aPayload, aLength,
                               cQueueElement::ATTEMPTS_SERIAL, aNoReply);
    return SendPacketToKey(selected, MASK_WIFI, aType, aSecondByte, aPayload, aLength, aAttempts, aNoReply);
}

bool cPacketSender::SendPacketToKey(const QString& aLinkName, quint8 aMask, quint8 aType, quint8 aSecondByte,
                                    const quint8* aPayload, int aLength, quint8 aAttempts, quint32 aNoReply)
{
    if (aMask == 0)
        return false;
    if (aMask & MASK_USB) {
        ComSlip* slip = iUsb ? iUsb->Slip() : nullptr;
        if (slip && slip->IsOpen())
            slip->EnqueuePacket(aType, aSecondByte, aPayload, aLength, aAttempts, aNoReply);
    }
    if ((aMask & MASK_WIFI) && iWifi && iWifi->HasKey(aLinkName))
        iWifi->EnqueuePacket(aLinkName, aType, aSecondByte, aPayload, aLength, aAttempts, aNoReply);
    // True only says the mask was non-zero; a closed port or an unknown key still gives true with
    // nothing queued.
    return true;
}

bool cPacketSender::SendPacketToKey(const QString& aLinkName, quint8 aMask, quint8 aType, quint8 aSecondByte,
                                    const quint8* aPayload, int aLength, quint32 aNoReply)
{
    return SendPacketToKey(aLinkName, aMask, aType, aSecondByte, aPayload, aLength,
                           cQueueElement::ATTEMPTS_SERIAL, aNoReply);
}
