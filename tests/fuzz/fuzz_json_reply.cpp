// The key's JSON replies and messages, through the dispatcher into every handler that
// runs without widgets: supervision (status, announcement, file-system notification,
// key name), the key's configuration, the calibration replies and, behind them, the file
// exchange and the notifications that fetch or delete mirror files.
//
// Input: byte 0 picks the link the replies come from (serial, "USB", the selected
// Wi-Fi key, an unknown key), byte 1 the active interface; the rest holds the replies'
// texts separated by zero bytes. Nothing may be created outside the mirror.
#include "FuzzServices.h"
#include "FuzzSupport.h"

#include "protocol/cJsonLink.h"
#include "protocol/cReplyQueue.h"
#include "protocol/cSupervisedLinks.h"

#include <QHostAddress>
#include <QList>

namespace {

const QString KEY_MAC = QStringLiteral("AA:BB:CC:00:11:22");

class cQueue : public cReplyQueue
{
public:
    QString AwaitedLinkName() const override { return awaited; }
    void ResetLiveness() override {}
    void Acknowledge() override { awaited.clear(); }
    QString awaited;
};

// The links as the replies see them: requests are dropped, one Wi-Fi key is known and
// selected, announced keys join the table (each input starts afresh).
class cLinks : public cJsonLink, public cSupervisedLinks
{
public:
    explicit cLinks(cGlobalData* aData) : iData(aData) { keys.append({KEY_MAC, true, true, 0}); }

    quint8 ActiveInterface() const override { return iData->iActiveInterface; }
    bool SendPacket(quint8 aMask, quint8, quint8, const QByteArray&, quint8, quint32) override { return aMask != 0; }
    bool SendPacketToKey(const QString&, quint8 aMask, quint8, quint8, const QByteArray&, quint8, quint32) override
    {
        return aMask != 0;
    }
    bool IsSelectedKey(const QString& aMac) const override
    {
        const int index = FindKeyByMAC(aMac);
        return index >= 0 && keys[index].selected;
    }
    cReplyQueue* SerialQueue() override { return &serial; }
    cReplyQueue* KeyQueue(const QString& aMac) override { return FindKeyByMAC(aMac) >= 0 ? &wifi : nullptr; }

    QVector<WifiKey> WifiKeys() const override { return keys; }
    void RegisterKey(quint16, quint16, const QString& aMac, const QString&, const QString&, const QHostAddress&,
                     quint16) override
    {
        if (FindKeyByMAC(aMac) < 0)
            keys.append({aMac, false, false, 0});
        iData->iActiveInterface = cGlobalData::INTERFACE_WIFI;
    }
    int FindKeyByMAC(const QString& aMac) const override
    {
        for (int i = 0; i < keys.size(); ++i)
            if (keys[i].mac == aMac)
                return i;
        return -1;
    }
    void SetKeyName(int, const QString&) override {}
    QSerialPort::SerialPortError SerialPortError() const override { return QSerialPort::NoError; }

    QVector<WifiKey> keys;
    cQueue serial;
    cQueue wifi;

private:
    cGlobalData* iData;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* aArgc, char*** aArgv)
{
    FuzzSupport::InitApplication(aArgc, aArgv);
    FuzzSupport::SharedScratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize)
{
    if (aSize < 2)
        return 0;
    static const QString linkNames[] = {QString(), QStringLiteral("USB"), KEY_MAC, QStringLiteral("01:02:03:04:05:06")};
    const QString& linkName = linkNames[aData[0] % 4];
    const QHostAddress sender = linkName.startsWith(QLatin1String("USB")) || linkName.isEmpty()
                                    ? QHostAddress()
                                    : QHostAddress(QStringLiteral("127.0.0.2"));
    {
        cGlobalData data;
        data.iActiveInterface = quint8(aData[1] % 3);
        cLinks links(&data);
        links.serial.awaited = QStringLiteral("USB");
        links.wifi.awaited = KEY_MAC;
        cJsonCalls calls(&links);
        FuzzSupport::cKeyServices services(&data, &calls, &links, [](const QByteArray&) { return true; });
        // A conversation under way, as after a connection: directories being fetched.
        services.supervisor.GetKeyParamenters();

        const QList<QByteArray> replies = FuzzSupport::Bytes(aData + 2, aSize - 2).split('\0');
        for (const QByteArray& reply : replies)
            calls.DispatchJsonReply(reply, linkName, sender, sender.isNull() ? 0 : 32556);
        for (quint32 tick = 0; tick <= cFileExchange::RESEND_AFTER_TICKS; ++tick)
            services.exchange.TickFileList();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FuzzSupport::SharedScratch()->CheckNothingOutsideMirror();
    FuzzSupport::SharedScratch()->ClearMirror();
    return 0;
}
