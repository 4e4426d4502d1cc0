#pragma once

#include "link/KeyAddr.h"
#include "link/RxDataBuffer.h"
#include "link/cWifiKeySink.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QStringListModel>
#include <QTimer>

#include <array>
#include <memory>
#include <vector>

class MyQueueTX;
class QUdpSocket;

// The Wi-Fi transport. Keys announce themselves on the main socket; each registered key
// gets a table entry, an item in the key selector, its own UDP socket (bound to
// pcAddress:RemotePort) and its own transmit queue (named by its MAC text). One packet
// travels per datagram, without framing or CRC. A key that has had no acknowledged reply
// for 10 seconds is dropped. One key is the selected key: requests without an explicit
// target go to it.
//
// The key selector is a list model with one row per key, at the key's table index, the
// row text being the key's name. The window shows it in a QComboBox (setModel) and hands
// the combo box's currentIndexChanged(int) to SelectKey. cWifi follows the selector's
// current row by the rules a QComboBox applies to its model (first row inserted into an
// empty selector becomes current; removing the current row makes the row now at that
// place current, or the last row), so that dropping the selected key selects the same key
// with or without a combo box attached.
//
// Everything here runs on the GUI thread; each queue thread reaches
// SendCommandToUART_QueueElement through a queued connection.
class cWifi : public QObject, public cWifiKeySink
{
    Q_OBJECT
public:
    static constexpr quint16 LISTEN_PORT = 32555;          // the PC's main port on the key network
    static constexpr int TICK_MS = 1000;                   // liveness check period
    static constexpr int TX_BUFFER_SIZE = 1536;            // transmit byte buffer
    // Keys known at a time. Each has a socket and a queue thread; announcements of more
    // keys (a flood of made-up MACs) are refused until a known key is dropped.
    static constexpr int MAX_KEYS = 32;
    static inline const QString DEFAULT_PC_ADDRESS = QStringLiteral("127.0.0.1");

    explicit cWifi(QObject* aParent = nullptr);
    // Stops the liveness timer and ends every key's queue thread.
    ~cWifi() override;

    // Binds the main socket to aPcAddress:aPort; announcements arrive there. Port 0 takes
    // a free port (see ListeningPort). False when the socket could not bind.
    bool StartListening(const QString& aPcAddress, quint16 aPort);
    quint16 ListeningPort() const;                         // 0 when not bound
    QString PcAddress() const { return iPcAddress; }

    // Registration of an announced key: adds it (not selected unless no key is) or renames
    // its selector item, then emits interface_changed(2). A new key that finds the table
    // full (MAX_KEYS) is refused, and nothing is emitted.
    void RegisterKey(quint16 aRemotePort, quint16 aLocalPort, const QString& aMac, const QString& aKeyName,
                     const QString& aOperatorName, const QHostAddress& aSenderAddress, quint16 aSenderPort);
    // AddMAC, then the key's selector item (and table entry) take aKey.KeyName. Returns the
    // key's selected flag.
    quint8 AddOrRenameKey(const KeyAddr& aKey);
    // Adds a key that is not in the table yet: selector item, table entry, socket, queue;
    // nothing when the table is full.
    void AddMAC(const KeyAddr& aKey);
    // Socket bound to pcAddress:aPort and a queue named aMac. False when such a queue exists.
    bool NewUdpSocket(const QString& aMac, const QHostAddress& aAddress, quint16 aPort);
    // Ends the queue named aMac and closes its socket.
    void DeleteUdpSocket(const QString& aMac);
    // Drops a key: table entry, socket, queue, selector item. When it was the selected key
    // and others remain, the selector's current key becomes the selected key; when none
    // remain, combobox_empty is emitted and the selector is emptied.
    void DeleteKey(const QString& aMac);
    // The selector's current row became aIndex: select that key and clear every other
    // key's queue. True when the selection changed.
    bool SelectKey(int aIndex);
    // Renames the selector item (and the table entry) at aIndex.
    void SetKeyName(int aIndex, const QString& aText);

    // Queues one packet for the key: its address and LocalPort, its MAC as link name.
    // Nothing happens when the key has no queue.
    void EnqueuePacket(const KeyAddr& aKey, quint8 aType, quint8 aSecondByte, const quint8* aPayload,
                       int aLength, quint8 aAttempts, quint32 aNoReply);

    // Lays out one packet (payload cut to 766 bytes) and pushes it byte by byte through
    // SendDataToWiFi, flushing on the last.
    void SendPacketWiFi(const QHostAddress& aAddress, quint16 aPort, quint8 aType, quint8 aSecondByte,
                        const quint8* aPayload, int aLength);
    // Stores one byte at aIndex; on aFlush sends bytes 0..aIndex as one datagram from the
    // socket of the key at aAddress (nothing to port 0 or to an unknown address), starting
    // that key's reply timer unless the packet awaits no reply.
    void SendDataToWiFi(const QHostAddress& aAddress, quint16 aPort, quint8 aByte, quint16 aIndex, bool aFlush);

    // One datagram received from aSenderAddress: emitted as rx_data with the sending key's
    // MAC as link name. From a sender that is not in the key table only an announcement
    // passes (with an empty link name); anything else is logged and dropped.
    void ReceiveDatagram(const QByteArray& aDatagram, const QHostAddress& aSenderAddress, quint16 aSenderPort);

    // Look-ups.
    QString SelectedKeyMAC() const;                        // first selected key; empty when none
    quint8 IsSelectedKey(const QString& aMac) const;       // 0 when unknown
    int FindKeyByMAC(const QString& aMac) const;           // table index, -1 when unknown
    QString MACOfAddress(const QHostAddress& aAddress) const;   // first key at that address
    MyQueueTX* QueueOfKey(const QString& aMac) const;      // null for an empty or unknown name
    int FindQueue(const QString& aMac) const;              // -1 for an empty or unknown name

    const QList<KeyAddr>& Keys() const { return iKeys; }   // in announcement order
    int KeyCount() const { return iKeys.size(); }

    // The key selector: one row per key, at the key's table index.
    QAbstractItemModel* KeySelectorModel() { return &iSelector; }
    int SelectorCurrentIndex() const { return iSelectorCurrent; }   // -1 when empty

    // cWifiKeySink
    QString SelectedKeyName() const override { return SelectedKeyMAC(); }
    bool HasKey(const QString& aMac) const override { return FindKeyByMAC(aMac) >= 0; }
    void EnqueuePacket(const QString& aMac, quint8 aType, quint8 aSecondByte, const quint8* aPayload,
                       int aLength, quint8 aAttempts, quint32 aNoReply) override;

signals:
    void interface_changed(int aInterface);
    void rx_data(RxDataBuffer aRxDataBuffer);
    void combobox_empty();
    void combobox_added();

public slots:
    // A hand-over from a key's queue: sends the element as one datagram.
    void SendCommandToUART_QueueElement(char* aData);
    void readPendingDatagramsCMD();                        // a key's socket
    void readPendingDatagramsCMD_TST();                    // the main socket
    void slot_iTmrOneSec();                                // drops keys whose liveness ran out

private:
    // One key's socket and queue, kept together so they stay at the same index.
    struct KeyLink
    {
        QUdpSocket* socket = nullptr;                      // child of cWifi
        std::unique_ptr<MyQueueTX> queue;
    };

    void ReadDatagrams(QUdpSocket* aSocket, bool aKeySocket);
    void EndKeyLink(KeyLink& aLink);
    void ApplySelection(int aIndex);
    void iSelectorRowsInserted(const QModelIndex& aParent, int aFirst, int aLast);
    void iSelectorRowsRemoved(const QModelIndex& aParent, int aFirst, int aLast);

    std::vector<KeyLink> iLinks;
    QTimer iTmrOneSec;
    QList<KeyAddr> iKeys;
    QStringListModel iSelector;
    int iSelectorCurrent = -1;
    QString iPcAddress = DEFAULT_PC_ADDRESS;
    QByteArray iDatagram;
    QUdpSocket* iMainSocket = nullptr;
    std::array<quint8, TX_BUFFER_SIZE> iTxBuffer{};
    quint16 iTxIndex = 0;
    bool iTxFlush = false;
};
