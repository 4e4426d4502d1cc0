/*
 * Runs the Wi-Fi side of the key link over UDP. Datagrams from the main socket or a key's socket
 * pass through ReadDatagrams to ReceiveDatagram, which names the key by sender address and emits
 * rx_data. Outgoing packets are queued per key, return from the queue thread through
 * SendCommandToUART_QueueElement, and are laid out in one shared buffer by SendPacketWiFi and
 * SendDataToWiFi. AddMAC and DeleteKey change the key table, the selector rows and the link list
 * together, and a one-second timer drops keys whose liveness ran out.
 */
#include "link/cWifi.h"

#include "link/MyQueueTX.h"
#include "link/Packet.h"
#include "link/cQueueElement.h"
#include "link/cSecretMask.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUdpSocket>

#include <algorithm>

namespace {

// Active interface code announced by every registration.
constexpr int INTERFACE_WIFI = 2;

// The only thing taken from a sender that is not in the key table: its announcement.
const QString FUNCTION_NAME_MEMBER = QStringLiteral("function_name");
const QString ANNOUNCEMENT_FUNCTION = QStringLiteral("FE_WiFi_I_Am_Here");

// A datagram's bytes as log text: up to its first zero byte, secrets masked.
QString LogText(const QByteArray& aDatagram)
{
    // Text after the first zero byte is left out of the log; a datagram with no zero byte is
    // logged whole.
    const int zero = aDatagram.indexOf('\0');
    return cSecretMask::MaskSecrets(zero < 0 ? aDatagram : aDatagram.left(zero));
}

// A JSON packet whose function_name is the announcement.
bool IsAnnouncement(const QByteArray& aPacket)
{
    // The first byte must be the JSON type and some text must follow the header. Unparsable text
    // gives an empty object, so it never counts as an announcement.
    if (aPacket.size() <= Packet::HEADER_SIZE || quint8(aPacket.at(0)) != Packet::TYPE_JSON)
        return false;
    QByteArray text = aPacket.mid(Packet::HEADER_SIZE);
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    return object.value(FUNCTION_NAME_MEMBER).toString() == ANNOUNCEMENT_FUNCTION;
}

} // namespace

cWifi::cWifi(QObject* aParent)
    : QObject(aParent)
{
    qRegisterMetaType<RxDataBuffer>("RxDataBuffer");
    qRegisterMetaType<char*>("char*");
    // These three connections keep iSelectorCurrent in step with whatever changes the selector,
    // whether cWifi does it or an attached combo box does.
    connect(&iSelector, &QAbstractItemModel::rowsInserted, this, &cWifi::iSelectorRowsInserted);
    connect(&iSelector, &QAbstractItemModel::rowsRemoved, this, &cWifi::iSelectorRowsRemoved);
    connect(&iSelector, &QAbstractItemModel::modelReset, this,
            [this] { iSelectorCurrent = iSelector.rowCount() > 0 ? 0 : -1; });
    iTmrOneSec.setInterval(TICK_MS);
    connect(&iTmrOneSec, &QTimer::timeout, this, &cWifi::slot_iTmrOneSec);
    // Started at construction, so liveness checks run even before StartListening.
    iTmrOneSec.start();
}

cWifi::~cWifi()
{
    iTmrOneSec.stop();
    for (KeyLink& link : iLinks)
        EndKeyLink(link);
    iLinks.clear();
}

bool cWifi::StartListening(const QString& aPcAddress, quint16 aPort)
{
    iPcAddress = aPcAddress;
    // Calling this again replaces the main socket. readyRead is connected even when bind fails.
    delete iMainSocket;
    iMainSocket = new QUdpSocket(this);
    const bool bound = iMainSocket->bind(QHostAddress(iPcAddress), aPort, QAbstractSocket::DefaultForPlatform);
    if (!bound)
        qDebug().noquote() << "StartListening: bind failed" << iPcAddress << aPort << iMainSocket->errorString();
    connect(iMainSocket, &QUdpSocket::readyRead, this, &cWifi::readPendingDatagramsCMD_TST);
    return bound;
}

quint16 cWifi::ListeningPort() const
{
    return iMainSocket && iMainSocket->state() == QAbstractSocket::BoundState ? iMainSocket->localPort() : 0;
}

void cWifi::RegisterKey(quint16 aRemotePort, quint16 aLocalPort, const QString& aMac, const QString& aKeyName,
                        const QString& aOperatorName, const QHostAddress& aSenderAddress, quint16 aSenderPort)
{
    KeyAddr key;
    key.address = aSenderAddress;
    key.senderPort = aSenderPort;
    key.MAC = aMac;
    key.selected = 0;
    key.KeyName = aKeyName;
    key.OperatorName = aOperatorName;
    key.RemotePort = aRemotePort;
    key.LocalPort = aLocalPort;
    AddOrRenameKey(key);
    // Checked again because AddMAC refuses a new key when the table is full; such a key triggers
    // no interface_changed.
    if (FindKeyByMAC(aMac) >= 0)
        emit interface_changed(INTERFACE_WIFI);
}

quint8 cWifi::AddOrRenameKey(const KeyAddr& aKey)
{
    AddMAC(aKey);
    const int index = FindKeyByMAC(aKey.MAC);
    // A refused key reports 0, not selected.
    if (index < 0)
        return 0;
    SetKeyName(index, aKey.KeyName);
    return iKeys[index].selected;
}

void cWifi::AddMAC(const KeyAddr& aKey)
{
    if (FindKeyByMAC(aKey.MAC) >= 0)
        return;
    if (iKeys.size() >= MAX_KEYS) {
        qDebug().noquote() << "ERROR: AddMAC key table full, refused" << "MAC:" << aKey.MAC;
        return;
    }
    KeyAddr key = aKey;
    // Only the first key added while none is selected becomes the selected key.
    key.selected = SelectedKeyMAC().isEmpty() ? 1 : 0;
    if (iSelector.rowCount() == 0)
        emit combobox_added();
    // The item comes first, as in a combo box: a selector that was empty makes its first
    // item current before the key is in the table.
    const int row = iSelector.rowCount();
    iSelector.insertRows(row, 1);
    iSelector.setData(iSelector.index(row), key.MAC);
    iKeys.append(key);
    // The key stays in the table even if this fails, which happens when a queue with that MAC
    // already exists. A failed bind only logs and still returns true.
    if (!NewUdpSocket(key.MAC, key.address, key.RemotePort))
        qDebug().noquote() << "ERROR: AddMAC not added!" << "MAC:" << key.MAC;
}

bool cWifi::NewUdpSocket(const QString& aMac, const QHostAddress& aAddress, quint16 aPort)
{
    if (FindQueue(aMac) >= 0)
        return false;
    KeyLink link;
    link.socket = new QUdpSocket(this);
    if (!link.socket->bind(QHostAddress(iPcAddress), aPort, QAbstractSocket::DefaultForPlatform))
        qDebug().noquote() << "NewUdpSocket: bind failed" << iPcAddress << aPort << link.socket->errorString();
    connect(link.socket, &QUdpSocket::readyRead, this, &cWifi::readPendingDatagramsCMD);
    qDebug().noquote() << "NewUdpSocket ID" << int(iLinks.size()) << "IP" << aAddress.toString() << "PORT" << aPort;
    link.queue = std::make_unique<MyQueueTX>(aMac);
    // Queued, because the queue works on its own thread and its hand-overs must be handled on this
    // object's thread.
    connect(link.queue.get(), &MyQueueTX::resultReady, this, &cWifi::SendCommandToUART_QueueElement,
            Qt::QueuedConnection);
    iLinks.push_back(std::move(link));
    return true;
}

void cWifi::EndKeyLink(KeyLink& aLink)
{
    if (aLink.queue) {
        // Disconnected before the shutdown, so nothing the queue or socket emits from here on
        // reaches this object.
        disconnect(aLink.queue.get(), nullptr, this, nullptr);
        aLink.queue->Shutdown();
        aLink.queue.reset();
    }
    if (aLink.socket) {
        disconnect(aLink.socket, nullptr, this, nullptr);
        aLink.socket->close();
        // Later: this may run while the socket's own readyRead is being handled.
        aLink.socket->deleteLater();
        aLink.socket = nullptr;
    }
}

void cWifi::DeleteUdpSocket(const QString& aMac)
{
    const int index = FindQueue(aMac);
    if (index < 0)
        return;
    qDebug().noquote() << "DeleteUdpSocket ID" << index << "MAC" << aMac;
    EndKeyLink(iLinks[size_t(index)]);
    // Erasing shifts every later link down one place; callers must not hold link indexes across
    // this.
    iLinks.erase(iLinks.begin() + index);
}

void cWifi::DeleteKey(const QString& aMac)
{
    const int index = FindKeyByMAC(aMac);
    if (index < 0 || iSelector.rowCount() == 0)
        return;
    const bool wasSelected = iKeys[index].selected != 0;
    // The table entry goes before the selector row. By the time a combo box reacts to the row
    // removal and calls SelectKey, its current row already indexes the shifted table. For example,
    // with keys A, B, C, B selected and row 1 current, removing B leaves row 1 current and selects
    // C.
    iKeys.removeAt(index);
    DeleteUdpSocket(aMac);
    if (iKeys.isEmpty()) {
        emit combobox_empty();
        // The window clears its combo box on combobox_empty; without one the selector is
        // emptied here.
        if (iSelector.rowCount() > 0)
            iSelector.removeRows(0, iSelector.rowCount());
        return;
    }
    // A combo box showing the selector moves its current item here and hands the new
    // current row to SelectKey at once; without one the selection follows below.
    if (index < iSelector.rowCount())
        iSelector.removeRows(index, 1);
    // Reached without a combo box, or when the combo box's SelectKey did not select a key; the
    // tracked current row picks the new selected key.
    if (wasSelected && SelectedKeyMAC().isEmpty() && iSelectorCurrent >= 0 && iSelectorCurrent < iKeys.size())
        ApplySelection(iSelectorCurrent);
}

bool cWifi::SelectKey(int aIndex)
{
    // The current row is recorded even when the selection itself does not change.
    if (aIndex >= 0 && aIndex < iSelector.rowCount())
        iSelectorCurrent = aIndex;
    if (aIndex < 0 || aIndex >= iKeys.size() || iKeys[aIndex].selected)
        return false;
    ApplySelection(aIndex);
    return true;
}

void cWifi::ApplySelection(int aIndex)
{
    for (int i = 0; i < iKeys.size(); ++i) {
        // Exactly one key ends up selected; an out-of-range index deselects all keys.
        iKeys[i].selected = i == aIndex ? 1 : 0;
        if (i == aIndex)
            continue;
        // What was still queued for another key is thrown away.
        if (MyQueueTX* queue = QueueOfKey(iKeys[i].MAC))
            queue->Clear();
    }
}

void cWifi::SetKeyName(int aIndex, const QString& aText)
{
    // The selector bounds the index; the table name changes only when the table also has that row.
    if (aIndex < 0 || aIndex >= iSelector.rowCount())
        return;
    iSelector.setData(iSelector.index(aIndex), aText);
    if (aIndex < iKeys.size())
        iKeys[aIndex].KeyName = aText;
}

void cWifi::EnqueuePacket(const KeyAddr& aKey, quint8 aType, quint8 aSecondByte, const quint8* aPayload,
                          int aLength, quint8 aAttempts, quint32 aNoReply)
{
    MyQueueTX* queue = QueueOfKey(aKey.MAC);
    if (!queue)
        return;
    cQueueElement element;
    element.address = aKey.address;
    // The packet goes to the key's LocalPort, while the key's socket is bound to its RemotePort.
    element.port = aKey.LocalPort;
    element.linkName = aKey.MAC;
    element.type = aType;
    element.secondByte = aSecondByte;
    element.SetPayload(aPayload, aLength);
    element.attempts = aAttempts;
    element.noReply = aNoReply;
    queue->Enqueue(element);
}

void cWifi::EnqueuePacket(const QString& aMac, quint8 aType, quint8 aSecondByte, const quint8* aPayload,
                          int aLength, quint8 aAttempts, quint32 aNoReply)
{
    const int index = FindKeyByMAC(aMac);
    if (index >= 0)
        EnqueuePacket(iKeys[index], aType, aSecondByte, aPayload, aLength, aAttempts, aNoReply);
}

void cWifi::SendCommandToUART_QueueElement(char* aData)
{
    // The hand-over copy is ours from here on and is freed when this returns.
    const std::unique_ptr<cQueueElement> element = MyQueueTX::TakeHandOver(aData);
    if (!element)
        return;
    SendPacketWiFi(element->address, element->port, element->type, element->secondByte,
                   element->payload.data(), element->length);
}

void cWifi::SendPacketWiFi(const QHostAddress& aAddress, quint16 aPort, quint8 aType, quint8 aSecondByte,
                           const quint8* aPayload, int aLength)
{
    iTxIndex = 0;
    iTxFlush = false;
    // A null payload sends only the header. Longer payloads are cut to PAYLOAD_LIMIT bytes.
    const int n = aPayload ? std::clamp(aLength, 0, Packet::PAYLOAD_LIMIT) : 0;
    // With n payload bytes, the flush falls on index HEADER_SIZE + n - 1, the last payload byte.
    // With n = 0 it falls on the header byte at HEADER_SIZE - 1.
    const int last = Packet::HEADER_SIZE + n - 1;
    SendDataToWiFi(aAddress, aPort, aType, 0, last == 0);
    SendDataToWiFi(aAddress, aPort, aSecondByte, 1, last == 1);
    for (int i = 0; i < n; ++i) {
        const int index = Packet::HEADER_SIZE + i;
        SendDataToWiFi(aAddress, aPort, aPayload[i], quint16(index), index == last);
    }
}

void cWifi::SendDataToWiFi(const QHostAddress& aAddress, quint16 aPort, quint8 aByte, quint16 aIndex, bool aFlush)
{
    // Bytes beyond the buffer are dropped, and so is a flush that would have fallen on one of
    // them.
    if (aIndex >= TX_BUFFER_SIZE)
        return;
    iTxBuffer[aIndex] = aByte;
    iTxIndex = aIndex;
    iTxFlush = aFlush;
    if (!iTxFlush)
        return;

    // The datagram holds bytes 0 through aIndex and is rebuilt even when nothing is sent.
    iDatagram = QByteArray(reinterpret_cast<const char*>(iTxBuffer.data()), iTxIndex + 1);
    if (aPort == 0)
        return;
    // The sending socket is found through the MAC of the destination address, so a key must
    // already be registered at that address.
    const int index = FindQueue(MACOfAddress(aAddress));
    if (index < 0) {
        qDebug().noquote() << "ERROR: SendDataToWiFi" << aAddress.toString() << aPort;
        return;
    }
    KeyLink& link = iLinks[size_t(index)];
    if (link.queue->CurrentNoReply() != cQueueElement::NO_REPLY)
        link.queue->StartReplyTimer();
    link.socket->writeDatagram(iDatagram, aAddress, aPort);
    qDebug().noquote() << ">>>> SEND:" << index << "data" << LogText(iDatagram);
}

void cWifi::readPendingDatagramsCMD()
{
    // Called through a key socket's readyRead, sender() is that socket; called with no sender,
    // every key socket is drained.
    if (auto* socket = qobject_cast<QUdpSocket*>(sender())) {
        ReadDatagrams(socket, true);
        return;
    }
    for (size_t i = 0; i < iLinks.size(); ++i)
        if (iLinks[i].socket)
            ReadDatagrams(iLinks[i].socket, true);
}

void cWifi::readPendingDatagramsCMD_TST()
{
    if (iMainSocket)
        ReadDatagrams(iMainSocket, false);
}

void cWifi::ReadDatagrams(QUdpSocket* aSocket, bool aKeySocket)
{
    // A receiver of rx_data may drop a key, which closes its socket: check on every pass.
    while (aSocket->state() == QAbstractSocket::BoundState && aSocket->hasPendingDatagrams()) {
        // A negative pending size gives an empty buffer instead of a negative length.
        QByteArray datagram(int(std::max<qint64>(aSocket->pendingDatagramSize(), 0)), '\0');
        QHostAddress senderAddress;
        quint16 senderPort = 0;
        const qint64 read = aSocket->readDatagram(datagram.data(), datagram.size(), &senderAddress, &senderPort);
        if (read < 0)
            break;
        // The datagram keeps only the bytes actually read.
        datagram.truncate(int(read));
        if (aKeySocket)
            qDebug().noquote() << QStringLiteral("readPendingDatagramsCMD: ") + LogText(datagram)
                               << "len=" << datagram.size();
        ReceiveDatagram(datagram, senderAddress, senderPort);
    }
}

void cWifi::ReceiveDatagram(const QByteArray& aDatagram, const QHostAddress& aSenderAddress, quint16 aSenderPort)
{
    const QString linkName = MACOfAddress(aSenderAddress);
    // An empty link name also names the serial link: from a sender that is not in the
    // key table only its announcement is taken.
    if (linkName.isEmpty() && !IsAnnouncement(aDatagram)) {
        qDebug().noquote() << "WiFi RX dropped, unregistered sender:" << aSenderAddress.toString() << aSenderPort
                           << LogText(aDatagram);
        return;
    }

    RxDataBuffer buffer;
    // The copy stops at PACKET_LENGTH_UPPER_LIMIT bytes; any longer datagram arrives cut.
    buffer.length = std::min(aDatagram.size(), PACKET_LENGTH_UPPER_LIMIT);
    std::copy_n(reinterpret_cast<const quint8*>(aDatagram.constData()), buffer.length, buffer.data.begin());
    buffer.linkName = linkName;
    buffer.senderAddress = aSenderAddress;
    buffer.senderPort = aSenderPort;
    emit rx_data(buffer);
}

void cWifi::slot_iTmrOneSec()
{
    QList<QPair<QString, int>> expired;
    // Names and indexes are collected first, because DeleteKey erases links and would shift the
    // list while it is walked. The logged index is the index at collection time.
    for (size_t i = 0; i < iLinks.size(); ++i)
        if (iLinks[i].queue && iLinks[i].queue->Liveness() <= 0)
            expired.append({iLinks[i].queue->Name(), int(i)});
    for (const auto& [mac, index] : expired) {
        DeleteKey(mac);
        qDebug().noquote() << QStringLiteral("Unconnected Device ") + QString::number(index);
    }
}

QString cWifi::SelectedKeyMAC() const
{
    for (const KeyAddr& key : iKeys)
        if (key.selected)
            return key.MAC;
    return QString();
}

quint8 cWifi::IsSelectedKey(const QString& aMac) const
{
    const int index = FindKeyByMAC(aMac);
    return index < 0 ? 0 : iKeys[index].selected;
}

int cWifi::FindKeyByMAC(const QString& aMac) const
{
    for (int i = 0; i < iKeys.size(); ++i)
        if (iKeys[i].MAC == aMac)
            return i;
    return -1;
}

QString cWifi::MACOfAddress(const QHostAddress& aAddress) const
{
    for (const KeyAddr& key : iKeys)
        if (key.address.isEqual(aAddress, QHostAddress::TolerantConversion))
            return key.MAC;
    return QString();
}

MyQueueTX* cWifi::QueueOfKey(const QString& aMac) const
{
    const int index = FindQueue(aMac);
    return index < 0 ? nullptr : iLinks[size_t(index)].queue.get();
}

int cWifi::FindQueue(const QString& aMac) const
{
    // An empty name never matches, so announcements, which carry an empty link name, never reach a
    // queue.
    if (aMac.isEmpty())
        return -1;
    for (size_t i = 0; i < iLinks.size(); ++i)
        if (iLinks[i].queue && iLinks[i].queue->Name() == aMac)
            return int(i);
    return -1;
}

void cWifi::iSelectorRowsInserted(const QModelIndex& /*aParent*/, int aFirst, int aLast)
{
    // As in a combo box: the first row inserted into an empty selector becomes current. Rows
    // inserted at or before the current row push it down; for example, current row 2 with one row
    // inserted at 1 becomes 3.
    if (iSelectorCurrent < 0)
        iSelectorCurrent = 0;
    else if (aFirst <= iSelectorCurrent)
        iSelectorCurrent += aLast - aFirst + 1;
}

void cWifi::iSelectorRowsRemoved(const QModelIndex& /*aParent*/, int aFirst, int aLast)
{
    // rowCount already excludes the removed rows. For example, current row 4 with rows 1 to 2
    // removed becomes 2. A current row inside the removed range stays at its place, capped to the
    // last row.
    const int rows = iSelector.rowCount();
    if (rows == 0)
        iSelectorCurrent = -1;
    else if (iSelectorCurrent > aLast)
        iSelectorCurrent -= aLast - aFirst + 1;
    else if (iSelectorCurrent >= aFirst)
        iSelectorCurrent = std::min(rows - 1, iSelectorCurrent);
}
