// Datagrams from the key network, from the Wi-Fi transport through the packet router
// into the dispatcher, the key services and the file exchange, over the real links: the
// Wi-Fi key table with its sockets and transmit queues, the packet sender and the link
// adapter, as the window puts them together.
//
// Input: a sequence of datagrams, each as one byte naming the sender (even: the
// registered key, odd: an address not in the key table), a 16-bit little-endian length
// (taken modulo 2049) and the datagram's bytes. Nothing may be created outside the
// mirror.
//
// Every address used here lies in 127.0.0.7x, where no other program of the project
// listens: the fuzzer never sends anything to a running keysim or window.
#include "FuzzServices.h"
#include "FuzzSupport.h"

#include "link/MyQueueTX.h"
#include "link/Packet.h"
#include "link/cPacketSender.h"
#include "link/cUsbLink.h"
#include "link/cWifi.h"
#include "protocol/cLinkAdapter.h"
#include "protocol/cPacketRouter.h"

#include <QHostAddress>

#include <memory>

namespace {

const QString PC_ADDRESS = QStringLiteral("127.0.0.77");
const QHostAddress KEY_ADDRESS(QStringLiteral("127.0.0.78"));
const QHostAddress STRANGER_ADDRESS(QStringLiteral("127.0.0.79"));
const QString KEY_MAC = QStringLiteral("AA:BB:CC:00:11:22");
constexpr quint16 KEY_PORT = 32556;
constexpr int MAX_DATAGRAM = 2048;
constexpr int MAX_DATAGRAMS = 64;

// The transports live for the whole run; a key's queue is a thread, made once.
struct cTransports
{
    cUsbLink usb;
    cPacketSender sender{&usb};
    cWifi wifi;

    cTransports()
    {
        wifi.StartListening(PC_ADDRESS, 0);
        sender.SetWifi(&wifi);
    }

    // Back to one registered, selected key: every other key is dropped, queues emptied.
    void Reset()
    {
        QStringList others;
        for (const KeyAddr& key : wifi.Keys())
            if (key.MAC != KEY_MAC || key.address != KEY_ADDRESS)
                others.append(key.MAC);
        for (const QString& mac : others)
            wifi.DeleteKey(mac);
        if (wifi.FindKeyByMAC(KEY_MAC) < 0)
            wifi.RegisterKey(0, KEY_PORT, KEY_MAC, QStringLiteral("Key"), QStringLiteral("Operator"), KEY_ADDRESS,
                             KEY_PORT);
        wifi.SelectKey(wifi.FindKeyByMAC(KEY_MAC));
        if (MyQueueTX* queue = wifi.QueueOfKey(KEY_MAC))
            queue->Clear();
    }
};

cTransports* Transports()
{
    static cTransports* transports = new cTransports;   // ends with the process
    return transports;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* aArgc, char*** aArgv)
{
    FuzzSupport::InitApplication(aArgc, aArgv);
    FuzzSupport::SharedScratch();
    Transports()->Reset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    cTransports* t = Transports();
    {
        cGlobalData data;
        data.iActiveInterface = cGlobalData::INTERFACE_WIFI;
        cLinkAdapter links(&data, &t->sender, &t->usb, &t->wifi);
        cJsonCalls calls(&links);
        FuzzSupport::cKeyServices services(&data, &calls, &links, [&data, &links](const QByteArray& aPayload) {
            return links.SendPacket(data.iActiveInterface, Packet::TYPE_FILE, Packet::SECOND_BYTE_FILE, aPayload,
                                    cFileTransfer::REQUEST_ATTEMPTS, cFileTransfer::NO_REPLY);
        });
        cPacketRouter router(&data, &calls);
        QObject::connect(&t->wifi, &cWifi::rx_data, &router, &cPacketRouter::Receive);
        QObject::connect(&t->wifi, &cWifi::interface_changed, &services.supervisor, &cKeySupervisor::InterfaceChanged);
        QObject::connect(&router, &cPacketRouter::filePacket, &services.exchange, &cFileExchange::ReceiveFilePacket);
        services.supervisor.GetKeyParamenters();

        size_t at = 0;
        for (int n = 0; n < MAX_DATAGRAMS && at + 3 <= aSize; ++n) {
            const bool fromKey = (aData[at] & 1) == 0;
            const size_t length = std::min<size_t>((aData[at + 1] | (aData[at + 2] << 8)) % (MAX_DATAGRAM + 1),
                                                   aSize - at - 3);
            at += 3;
            t->wifi.ReceiveDatagram(FuzzSupport::Bytes(aData + at, length), fromKey ? KEY_ADDRESS : STRANGER_ADDRESS,
                                    KEY_PORT);
            at += length;
        }
        for (quint32 tick = 0; tick <= cFileExchange::RESEND_AFTER_TICKS; ++tick)
            services.exchange.TickFileList();
        QObject::disconnect(&t->wifi, nullptr, &router, nullptr);
        QObject::disconnect(&t->wifi, nullptr, &services.supervisor, nullptr);
    }
    t->Reset();
    // Hand-overs of the queues and sockets closed by dropped keys.
    QCoreApplication::sendPostedEvents();
    FuzzSupport::SharedScratch()->CheckNothingOutsideMirror();
    FuzzSupport::SharedScratch()->ClearMirror();
    return 0;
}
