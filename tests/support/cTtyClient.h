#pragma once
// The PC's end of keysim's pseudo-terminal through a plain file descriptor, with the
// same SLIP decoder keydesk uses: frames out, decoded packets (CRC byte removed) in.
// Programs that use it link keycore.

#include "link/cSlipCodec.h"

#include <QByteArray>
#include <QList>
#include <QString>

class cTtyClient
{
public:
    cTtyClient();
    ~cTtyClient();
    cTtyClient(const cTtyClient&) = delete;
    cTtyClient& operator=(const cTtyClient&) = delete;

    bool Open(const QString& aPath);
    void Close();

    // One write as it comes (false when the port takes less or fails).
    bool Write(const QByteArray& aBytes);
    // Writes all of aBytes, waiting while the port is full; false on failure or after aTimeoutMs.
    bool WriteAll(const QByteArray& aBytes, int aTimeoutMs = 10000);
    bool SendJson(const QByteArray& aText);
    bool SendPacket(const QByteArray& aPacket);

    // The packets decoded within aTimeoutMs; returns early once aEnough have arrived.
    QList<QByteArray> Receive(int aTimeoutMs, int aEnough = -1);
    // True once a read shows the other end gone: end of file or EIO, as on an unplugged port.
    bool WaitForHangup(int aTimeoutMs);

    qint64 BytesRead() const { return iBytesRead; }

    static QByteArray JsonFrame(const QByteArray& aText);

private:
    void ReadAvailable();

    int iFd = -1;
    bool iHungUp = false;
    qint64 iBytesRead = 0;
    cSlipCodec iCodec;
    QList<QByteArray> iPackets;
};
