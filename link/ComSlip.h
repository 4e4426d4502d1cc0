#pragma once

#include "link/RxDataBuffer.h"
#include "link/cQueueElement.h"
#include "link/cSlipCodec.h"

#include <QObject>
#include <QSerialPort>

#include <array>
#include <memory>

class MyQueueTX;

// The serial link to a key: a borrowed, opened QSerialPort, the SLIP codec that frames
// the packets going out and decodes the bytes coming in, and the link's transmit queue
// (empty name). Lives while a USB key is connected; deleting it ends the queue thread.
// Everything here runs on the GUI thread.
class ComSlip : public QObject
{
    Q_OBJECT
public:
    // Encoded bytes of one outgoing frame, written to the port in one piece.
    static constexpr int TX_BUFFER_SIZE = 1536;
    // Link name of everything that travels on the serial link.
    static inline const QString LINK_NAME = QString::fromLatin1(cQueueElement::USB_LINK_NAME);

    // Creates and starts the transmit queue and connects its hand-overs (queued) to
    // SendCommandToUART_QueueElement.
    explicit ComSlip(QObject* aParent = nullptr);
    // Disconnects the port and the queue, ends the queue thread and deletes the queue.
    // The port is not deleted.
    ~ComSlip() override;

    // Borrows the port (not owned) and reads from it on readyRead.
    void AttachPort(QSerialPort* aPort);
    bool IsOpen() const;                 // a port is attached and open
    MyQueueTX* Queue();
    QSerialPort* Port() const { return iPort; }

    // Queues one packet for the key: null address, port 0, link name "USB".
    void EnqueuePacket(quint8 aType, quint8 aSecondByte, const quint8* aPayload, int aLength,
                       quint8 aAttempts, quint32 aNoReply);

    // Collects one encoded byte; on aFlush writes the collected frame to the port,
    // starting the queue's reply timer first when aNoReply is 0.
    void SendByteSLIP(quint8 aByte, bool aFlush, quint32 aNoReply);

    int TxCounter() const { return iTxCounter; }    // bytes collected for the next write

signals:
    void rx_data(RxDataBuffer aRxDataBuffer);
    void interface_changed(int aInterface);          // not used by the serial link

public slots:
    // A hand-over from the queue: frames the element and writes it.
    void SendCommandToUART_QueueElement(char* aData);
    void handleReadyRead();

private:
    std::unique_ptr<MyQueueTX> iQueue;
    cSlipCodec iCodec;
    std::array<quint8, TX_BUFFER_SIZE> iTxBuffer{};
    qint32 iTxCounter = 0;
    QSerialPort* iPort = nullptr;
};
