#pragma once

#include "keysim/cKeyTransport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

class cFaultInjector;
class cSlipCodec;
class QSocketNotifier;

// The key's USB virtual serial port, played by a pseudo-terminal: the PC opens the slave
// as it would open the key's port; keysim holds the master. Packets travel as SLIP frames
// closed by a CRC-8 byte; frames with a bad CRC and garbage between frames are dropped by
// the decoder as the key drops them.
//
// Closing the master is an unplug: the PC's open port hangs up and the slave device
// disappears. Opening again creates a new pseudo-terminal, maybe under another name; the
// optional link path is then pointed at it.
//
// While no program holds the slave open, nothing is sent (a key whose port is closed
// delivers nothing) and the master is watched every CLIENT_POLL_MS for a new reader.
//
// With a baud rate set, the line runs at the speed of a serial line of that rate with
// 8N1 characters (BITS_PER_BYTE bits each), in both directions: a byte reaches the PC
// when its last bit would have, and a byte from the PC reaches the key's decoder when it
// would have finished arriving. Bytes are handed on every PACE_TICK_MS.
class cPtyTransport : public cKeyTransport
{
    Q_OBJECT
public:
    static constexpr int CLIENT_POLL_MS = 20;
    // Frames waiting for the PC to read its port; beyond this new frames are dropped.
    static constexpr int TX_PENDING_LIMIT = 64 * 1024;
    // Raw bytes (SendRaw) may hold the line for longer: a hostile frame of megabytes.
    static constexpr int RAW_PENDING_LIMIT = 8 * 1024 * 1024;
    static constexpr int BITS_PER_BYTE = 10;     // start bit, 8 data bits, stop bit
    static constexpr int PACE_TICK_MS = 1;

    // aFaults may be null (a clean line); it must outlive the transport.
    explicit cPtyTransport(cFaultInjector* aFaults, QObject* aParent = nullptr);
    ~cPtyTransport() override;

    // Symlink kept pointing at the slave; empty for none. Set before Open.
    void SetLinkPath(const QString& aPath) { iLinkPath = aPath; }
    // Paces the line at aBaud (0: as fast as the pseudo-terminal goes).
    void SetBaud(int aBaud);
    // Milliseconds until everything handed to SendPacket has reached the PC's port.
    int DrainMs() const;

    // Plugs in: opens a new pseudo-terminal (slave in raw mode) and points the link at it.
    bool Open(QString* aError);
    // Unplugs: closes the master, removes the link. Nothing happens when not open.
    void Close();

    bool IsOpen() const { return iMaster >= 0; }
    QString SlavePath() const { return iSlavePath; }

    QString Name() const override;
    void SendPacket(const QByteArray& aPacket) override;
    void SendRaw(const QByteArray& aBytes) override;

signals:
    void opened(const QString& aSlavePath);
    void closed();

private slots:
    void slot_MasterReadable();
    void slot_MasterWritable();
    void slot_TmrWaitForClient();
    void slot_TmrPace();

private:
    bool ClientConnected() const;
    void WaitForClient();
    void FlushPending();
    // Hand on what the paced line has carried by aNow (nanoseconds of iClock).
    void ServeTx(qint64 aNow);
    void ServeRx(qint64 aNow);
    // Writes up to aCount pending bytes; the number written (0 when the master is full).
    int WriteToMaster(int aCount);
    bool PointLinkAt(const QString& aTarget, QString* aError);
    void RemoveLink();

    cFaultInjector* iFaults;
    QString iLinkPath;
    QString iSlavePath;
    int iMaster = -1;
    cSlipCodec* iCodec = nullptr;        // one per plug-in, owned through the parent
    QSocketNotifier* iReadNotifier = nullptr;
    QSocketNotifier* iWriteNotifier = nullptr;
    QTimer iClientTimer;
    QByteArray iFrame;        // the frame being encoded
    QByteArray iTxPending;    // encoded bytes the master has not taken yet

    int iBaud = 0;
    qint64 iByteNs = 0;       // one character on the paced line
    QElapsedTimer iClock;
    QTimer iPaceTimer;
    qint64 iTxLineFreeNs = 0; // when the bytes written so far have all crossed the line
    QByteArray iRxPending;    // received bytes still on the paced line
    qint64 iRxLineFreeNs = 0;
};
