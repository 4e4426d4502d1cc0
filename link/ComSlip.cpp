#include "link/ComSlip.h"

#include "link/MyQueueTX.h"

#include <QDebug>
#include <QMetaEnum>

namespace {

QString ErrorName(QSerialPort::SerialPortError aError)
{
    const char* key = QMetaEnum::fromType<QSerialPort::SerialPortError>().valueToKey(aError);
    return key ? QString::fromLatin1(key) : QString::number(int(aError));
}

} // namespace

ComSlip::ComSlip(QObject* aParent)
    : QObject(aParent)
    , iQueue(std::make_unique<MyQueueTX>(QString()))
{
    iCodec.SetByteSink([this](quint8 aByte, bool aFlush, quint32 aNoReply) {
        SendByteSLIP(aByte, aFlush, aNoReply);
    });
    connect(&iCodec, &cSlipCodec::rx_data, this, &ComSlip::rx_data);
    connect(iQueue.get(), &MyQueueTX::resultReady, this, &ComSlip::SendCommandToUART_QueueElement,
            Qt::QueuedConnection);
}

ComSlip::~ComSlip()
{
    if (iPort)
        disconnect(iPort, &QSerialPort::readyRead, this, &ComSlip::handleReadyRead);
    disconnect(iQueue.get(), &MyQueueTX::resultReady, this, &ComSlip::SendCommandToUART_QueueElement);
    iQueue->Shutdown();
    iQueue.reset();
}

void ComSlip::AttachPort(QSerialPort* aPort)
{
    if (iPort)
        disconnect(iPort, &QSerialPort::readyRead, this, &ComSlip::handleReadyRead);
    iPort = aPort;
    if (iPort)
        connect(iPort, &QSerialPort::readyRead, this, &ComSlip::handleReadyRead);
}

bool ComSlip::IsOpen() const
{
    return iPort && iPort->isOpen();
}

MyQueueTX* ComSlip::Queue()
{
    return iQueue.get();
}

void ComSlip::EnqueuePacket(quint8 aType, quint8 aSecondByte, const quint8* aPayload, int aLength,
                            quint8 aAttempts, quint32 aNoReply)
{
    cQueueElement element;
    element.linkName = LINK_NAME;
    element.type = aType;
    element.secondByte = aSecondByte;
    element.SetPayload(aPayload, aLength);
    element.attempts = aAttempts;
    element.noReply = aNoReply;
    iQueue->Enqueue(element);
}

void ComSlip::SendByteSLIP(quint8 aByte, bool aFlush, quint32 aNoReply)
{
    // A frame that awaits a reply starts the queue's reply timer when it ends, whether or
    // not it could be written: an unwritten frame is then treated like an unanswered
    // one (resent, then given up) instead of holding the queue for ever.
    if (aFlush && aNoReply == cQueueElement::AWAIT_REPLY)
        iQueue->StartReplyTimer();

    if (iPort && iPort->error() != QSerialPort::NoError) {
        qDebug().noquote() << QStringLiteral("ComSlip::SendByteSLIP - ") + ErrorName(iPort->error());
        return;
    }
    if (iTxCounter >= TX_BUFFER_SIZE) {
        // A frame that does not fit is not written whole: collection starts over.
        iTxCounter = 0;
        return;
    }
    iTxBuffer[size_t(iTxCounter++)] = aByte;
    if (!aFlush)
        return;
    if (iPort)
        iPort->write(reinterpret_cast<const char*>(iTxBuffer.data()), iTxCounter);
    iTxCounter = 0;
}

void ComSlip::SendCommandToUART_QueueElement(char* aData)
{
    // The hand-over copy is ours from here on and is freed when this returns.
    const std::unique_ptr<cQueueElement> element = MyQueueTX::TakeHandOver(aData);
    if (!element)
        return;
    iCodec.SendPacketSLIP(element->type, element->secondByte, element->payload.data(), element->length,
                          element->noReply);
}

void ComSlip::handleReadyRead()
{
    if (!iPort)
        return;
    if (iPort->error() != QSerialPort::NoError) {
        qDebug().noquote() << QStringLiteral("ComSlip::handleReadyRead - ") + ErrorName(iPort->error());
        return;
    }
    iCodec.ReceiveBytesSLIP(iPort->readAll(), LINK_NAME, QHostAddress(), 0);
}
