#pragma once

#include <QCoreApplication>
#include <QHostAddress>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// What keysim is asked to do on its command line.
class cKeysimOptions
{
    Q_DECLARE_TR_FUNCTIONS(cKeysimOptions)

public:
    // Where the PC listens for announcements unless told otherwise.
    static constexpr quint16 DEFAULT_PC_PORT = 32555;
    static constexpr const char* DEFAULT_PC_ADDRESS = "127.0.0.1";
    // The key's own address on the loopback network (the PC keeps 127.0.0.1).
    static constexpr const char* DEFAULT_ADDRESS = "127.0.0.2";
    // The key's own port; each key has its own address, so all may use the same port.
    static constexpr quint16 DEFAULT_LOCAL_PORT = 32556;
    // The PC binds the socket of every key on its own address, at the port the key
    // announces: the default adds the last byte of the key's address to this base, so
    // that keys on 127.0.0.2, 127.0.0.3, ... announce distinct ports.
    static constexpr quint16 REMOTE_PORT_BASE = 32600;
    static constexpr double DEFAULT_PC_TIMEOUT = 10.0;
    static constexpr int DEFAULT_RECORDS = 36;
    static constexpr int MAX_RECORDS = 5000;
    static constexpr int MIN_BAUD = 300;
    static constexpr int MAX_BAUD = 4000000;
    static constexpr int MAX_UNPLUG_AFTER_BLOCKS = 1000000;

    // Reads the arguments (program name first). Returns false with a message in aError when
    // they are wrong. With --help, iHelp is set and nothing else needs to be looked at.
    bool Parse(const QStringList& aArguments, QString* aError);

    // The text printed for --help: the options, the control commands and the output lines.
    static QString HelpText();

    // The pseudo-terminal is served unless only Wi-Fi was asked for.
    bool UsbEnabled() const { return !iWifi || iUsb || !iTtyLink.isEmpty(); }

    bool iHelp = false;
    bool iVerbose = false;
    bool iHostile = false;        // hostile bursts mixed into the service from the start
    QString iTtyLink;             // symlink kept pointing at the current pseudo-terminal
    double iDrop = 0.0;           // share of frames dropped, each direction
    double iCorrupt = 0.0;        // share of bytes corrupted, each direction
    double iUnplugAfter = -1.0;   // seconds until the scheduled unplug; negative: none
    double iUnplugFor = 3.0;      // seconds an unplug lasts unless the command says otherwise
    bool iUnplugRepeat = false;   // after each re-plug, unplug again iUnplugAfter later
    int iUnplugAfterBlocks = -1;  // file reads answered before the unplug; negative: none
    bool iHasSeed = false;
    quint64 iSeed = 0;
    int iBaud = 0;                // pace of the pseudo-terminal, bits per second; 0: unpaced

    bool iUsb = false;            // --usb: the pseudo-terminal as well as Wi-Fi
    bool iWifi = false;
    QHostAddress iAddress{QString::fromLatin1(DEFAULT_ADDRESS)};
    QHostAddress iPcAddress{QString::fromLatin1(DEFAULT_PC_ADDRESS)};
    quint16 iPcPort = DEFAULT_PC_PORT;
    quint16 iLocalPort = DEFAULT_LOCAL_PORT;
    quint16 iRemotePort = 0;      // after Parse: the given one or the derived one
    QString iMac;                 // after Parse: the given one or the derived one
    double iPcTimeout = DEFAULT_PC_TIMEOUT;   // PC silent this long: announce again

    QString iRoot;                // the key's file system; empty: a temporary folder
    int iRecords = DEFAULT_RECORDS;
    // The sample records are made for all four menu levels, though the key uses three:
    // only those with the placeholder at the fourth can be reached through the levels.
    bool iUnreachableRecords = false;
    // keysim ends (as on SIGTERM) when the process that started it ends.
    bool iEndWithParent = false;

    QString iKeyName;             // empty: the key's default
    QString iOperatorName;
    int iFirmware = -1;           // VersionSW; negative: the key's default
    QVector<QPair<QString, QString>> iStatus;   // status members set at start
};
