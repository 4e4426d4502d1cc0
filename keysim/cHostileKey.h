#pragma once

#include <QByteArray>
#include <QObject>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimer>

class cKeyPeer;
class cPtyTransport;
class cUdpTransport;

// A key that breaks every rule the PC relies on, so that the PC can be shown to survive
// it. Each kind is sent as one burst on every link that is up (the serial link carries
// its packets as SLIP frames with a correct CRC but without any size limit; Wi-Fi as
// single datagrams):
//
// - names: file packets, listings and FE_FileSystem_Status objects whose names hold "..",
//   absolute paths, drive letters, backslashes, control characters, bad UTF-8 or no end;
// - listing: the next listing of "dbsett" the PC asks for holds thousands of names the key
//   does not have (and refuses to read), and hostile names, besides the real ones; the
//   key asks the PC to fetch the directory (FE_FileSystem_Status, changetype 5);
// - seeks: the next DAMAGED_READS answers to reads carry negative or huge seeks and
//   lengths or a bad status; the key asks the PC to fetch some records again; unasked
//   packets with such seeks and lengths go out at once;
// - sizes: packets of every size from 0 to LARGEST_PACKET bytes (JSON text, file packets
//   and noise);
// - json: wrong member types, missing and duplicated members, deep nesting and huge
//   strings;
// - macs: announcements of MAC_COUNT keys at once, with odd ports and names;
// - replies: answers to requests the PC never sent (JSON replies and file packets).
//
// In the mixed mode a burst of the next kind goes out every BURST_MS while the key goes on
// serving the PC faithfully in between.
class cHostileKey : public QObject
{
    Q_OBJECT
public:
    enum Kind { Names, Listing, Seeks, Sizes, Json, Macs, Replies, KIND_COUNT };

    static constexpr int BURST_MS = 1000;
    static constexpr int LISTED_NAMES = 5000;
    static constexpr int MAX_LISTED_NAMES = 100000;
    static constexpr int MAC_COUNT = 200;
    static constexpr quint16 MAC_PORT_BASE = 41000;   // RemotePort of the made-up keys
    static constexpr int LARGEST_PACKET = 2000;
    static constexpr int DEEP_NESTING = 5000;         // levels
    static constexpr int HUGE_STRING = 2 * 1024 * 1024;
    static constexpr int DATAGRAM_LIMIT = 65000;      // a UDP datagram holds no more
    static constexpr int DAMAGED_READS = 12;

    // Printed (with the kind) once a deferred burst has been served.
    static constexpr const char* SERVED_LINE = "keysim: hostile served ";

    // aUsb and aWifi may be null. Installs itself as aPeer's reply filter.
    cHostileKey(cKeyPeer* aPeer, cPtyTransport* aUsb, cUdpTransport* aWifi, quint64 aSeed,
                QObject* aParent = nullptr);

    static QStringList KindNames();
    // The kind a name stands for; -1 when there is none.
    static int KindOf(const QString& aName);

    // Sends one burst of aKind now (listing and seeks arm the next answers).
    void Burst(Kind aKind);
    void SetMixed(bool aOn);
    // Made-up names in the listing bursts from now on (LISTED_NAMES at first).
    void SetListedNames(int aCount) { iListedNames = qBound(0, aCount, MAX_LISTED_NAMES); }
    bool IsMixed() const { return iTimer.isActive(); }

    // The key's answer to aRequest as it leaves: damaged or replaced while armed.
    QByteArray FilterReply(const QByteArray& aRequest, const QByteArray& aReply);

signals:
    // A deferred burst (listing, seeks) has been served in full.
    void served(const QString& aKind);

private slots:
    void slot_TmrBurst();

private:
    // Sends one packet, whatever its size, on every link that is up.
    void SendPacket(const QByteArray& aPacket);
    // Sends JSON text (type 0x30, second byte 1, the text and its zero byte).
    void SendJson(const QByteArray& aText);
    static QByteArray FileBytes(const QByteArray& aName, quint8 aOp, quint8 aStatus, quint32 aSeek,
                                quint32 aLength, const QByteArray& aData);
    QStringList RealRecords() const;

    void SendNames();
    void ArmListing();
    void ArmSeeks();
    void SendSizes();
    void SendJsonBurst();
    void SendMacs();
    void SendReplies();
    QByteArray HostileListing() const;
    QByteArray DamageRead(const QByteArray& aReply);

    cKeyPeer* iPeer;
    cPtyTransport* iUsb;
    cUdpTransport* iWifi;
    QRandomGenerator iRandom;
    QTimer iTimer;
    int iNextKind = 0;
    bool iListingArmed = false;
    int iDamagedReads = 0;
    int iDamage = 0;
    int iListedNames = LISTED_NAMES;
};
