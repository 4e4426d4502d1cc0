#pragma once

#include "keysim/cKeyTransport.h"

#include <QByteArray>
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
class cPtyTransport : public cKeyTransport
{
    Q_OBJECT
public:
    static constexpr int CLIENT_POLL_MS = 20;
    // Frames waiting for the PC to read its port; beyond this new frames are dropped.
    static constexpr int TX_PENDING_LIMIT = 64 * 1024;

    // aFaults may be null (a clean line); it must outlive the transport.
    explicit cPtyTransport(cFaultInjector* aFaults, QObject* aParent = nullptr);
    ~cPtyTransport() override;

    // Symlink kept pointing at the slave; empty for none. Set before Open.
    void SetLinkPath(const QString& aPath) { iLinkPath = aPath; }

    // Plugs in: opens a new pseudo-terminal (slave in raw mode) and points the link at it.
    bool Open(QString* aError);
    // Unplugs: closes the master, removes the link. Nothing happens when not open.
    void Close();

    bool IsOpen() const { return iMaster >= 0; }
    QString SlavePath() const { return iSlavePath; }

    QString Name() const override;
    void SendPacket(const QByteArray& aPacket) override;

signals:
    void opened(const QString& aSlavePath);
    void closed();

private slots:
    void slot_MasterReadable();
    void slot_MasterWritable();
    void slot_TmrWaitForClient();

private:
    bool ClientConnected() const;
    void WaitForClient();
    void FlushPending();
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
};
