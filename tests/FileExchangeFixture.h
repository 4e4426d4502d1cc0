#pragma once
// What the tests and the benchmark of the file exchange share: the window on its own copy
// of the installation, connected to keysim over the pseudo-terminal or over UDP loopback,
// and byte-for-byte comparisons of the key's folders with the PC mirror.
//
// Header only: the includer links kd_ui (the window) and kd_testsupport.

#include "app/cAppDirectory.h"
#include "app/cGlobalData.h"
#include "link/cWifi.h"
#include "protocol/cFileExchange.h"
#include "protocol/cMirrorPath.h"
#include "tests/support/TestSupport.h"
#include "keysim/cKeysimApp.h"
#include "tests/support/cKeysimProcess.h"
#include "ui/MainWindow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <memory>

namespace FileExchangeFixture {

const QString RECORDS = QStringLiteral("dbsett");
const QString TEMPLATES = QStringLiteral("templates");

inline QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& aPath, const QByteArray& aBytes)
{
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(aBytes) == aBytes.size();
}

// The plain files of a folder (not its subfolders), by name.
inline QMap<QString, QByteArray> Files(const QString& aFolder)
{
    QMap<QString, QByteArray> files;
    const QFileInfoList entries = QDir(aFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries)
        files.insert(entry.fileName(), ReadAll(entry.filePath()));
    return files;
}

// How the mirror folder differs from the key's folder (names left out of the key's side
// are not expected in the mirror); empty when both hold the same files, byte for byte.
inline QString Differences(const QString& aKeyFolder, const QString& aMirrorFolder,
                           const QStringList& aLeftOut = QStringList())
{
    QMap<QString, QByteArray> key = Files(aKeyFolder);
    for (const QString& name : aLeftOut)
        key.remove(name);
    const QMap<QString, QByteArray> mirror = Files(aMirrorFolder);
    QStringList lines;
    for (auto it = key.cbegin(); it != key.cend(); ++it) {
        if (!mirror.contains(it.key()))
            lines << QStringLiteral("missing %1").arg(it.key());
        else if (mirror.value(it.key()) != it.value())
            lines << QStringLiteral("differs %1 (%2 / %3 bytes)")
                         .arg(it.key())
                         .arg(it.value().size())
                         .arg(mirror.value(it.key()).size());
    }
    for (auto it = mirror.cbegin(); it != mirror.cend(); ++it)
        if (!key.contains(it.key()))
            lines << QStringLiteral("extra %1").arg(it.key());
    if (key.isEmpty() && !QFileInfo(aMirrorFolder).isDir() && QFileInfo(aKeyFolder).isDir())
        lines << QStringLiteral("no mirror folder");
    return lines.join(QLatin1String(", "));
}

// Everything under aRoot except aSkip (a folder name at the top): relative path -> kind,
// size, modification time and digest, so that any creation, change or removal shows.
inline QMap<QString, QByteArray> Snapshot(const QString& aRoot, const QString& aSkip = QString())
{
    QMap<QString, QByteArray> snapshot;
    const QDir root(aRoot);
    QDirIterator it(aRoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = root.relativeFilePath(info.filePath());
        if (!aSkip.isEmpty() && (relative == aSkip || relative.startsWith(aSkip + QLatin1Char('/'))))
            continue;
        QByteArray state = info.isSymLink() ? QByteArray("link ") + info.symLinkTarget().toUtf8()
                           : info.isDir()   ? QByteArray("dir")
                                            : QByteArray("file ") + QByteArray::number(info.size());
        if (info.isFile() && !info.isSymLink()) {
            state += ' ' + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' '
                     + QCryptographicHash::hash(ReadAll(info.filePath()), QCryptographicHash::Sha1).toHex();
        }
        snapshot.insert(relative, state);
    }
    return snapshot;
}

// The window on a scratch copy of the installation; with a serial port path it looks for
// the key there (settings.json), else it waits for a Wi-Fi key.
struct cDesk
{
    explicit cDesk(const QString& aSerialPort = QString())
    {
        ok = TestSupport::UseInstallationCopy(dir);
        if (ok && !aSerialPort.isEmpty()) {
            ok = WriteAll(dir.path() + QStringLiteral("/settings/settings.json"),
                          QStringLiteral(R"({"Settings": {"Link": {"SerialPorts": ["%1"]}}})")
                              .arg(aSerialPort)
                              .toUtf8());
        }
    }
    ~cDesk()
    {
        window.reset();
        cAppDirectory::SetPath(QString());
    }
    void Open()
    {
        window = std::make_unique<MainWindow>(nullptr, &data);
        window->show();
    }
    cFileExchange* Exchange() const { return window ? window->FileExchange() : nullptr; }
    QString Mirror(const QString& aDirectory) const { return cMirrorPath::Folder(aDirectory); }
    // Nothing waits in the pending list and no listing is awaited.
    bool Idle() const
    {
        return Exchange() && Exchange()->PendingCount() == 0 && Exchange()->PendingListingCount() == 0;
    }
    // Both directories of a connection are mirrored as the key holds them.
    bool Mirrors(const QString& aKeyRoot, const QStringList& aLeftOut = QStringList()) const
    {
        return Idle() && Differences(aKeyRoot + QLatin1Char('/') + RECORDS, Mirror(RECORDS), aLeftOut).isEmpty()
               && Differences(aKeyRoot + QLatin1Char('/') + TEMPLATES, Mirror(TEMPLATES), aLeftOut).isEmpty();
    }
    QString Report(const QString& aKeyRoot) const
    {
        return QStringLiteral("pending %1, listings %2; %3: %4; %5: %6")
            .arg(Exchange() ? Exchange()->PendingCount() : -1)
            .arg(Exchange() ? Exchange()->PendingListingCount() : -1)
            .arg(RECORDS, Differences(aKeyRoot + QLatin1Char('/') + RECORDS, Mirror(RECORDS)), TEMPLATES,
                 Differences(aKeyRoot + QLatin1Char('/') + TEMPLATES, Mirror(TEMPLATES)));
    }

    bool ok = false;
    QTemporaryDir dir;
    cGlobalData data;
    std::unique_ptr<MainWindow> window;
};

// The window listens for the keys' announcements on this port; while another program (a
// keydesk, another test) holds it, no Wi-Fi key can be connected.
inline bool WifiPortFree()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::LocalHost, cWifi::LISTEN_PORT);
}
const char* const WIFI_PORT_BUSY = "UDP 127.0.0.1:32555 is held by another program";

// The Wi-Fi key's own address: not keysim's default, so that a keysim of another test on
// the same machine does not hold its socket.
constexpr const char* KEY_ADDRESS = "127.0.0.21";

inline QString SerialLink(const QString& aFolder) { return aFolder + QStringLiteral("/keysim-tty"); }

// The arguments that put keysim on the pseudo-terminal (a symlink in aFolder) or on
// Wi-Fi, with its file system in aRoot.
inline QStringList KeysimArguments(bool aSerial, const QString& aFolder, const QString& aRoot, int aRecords)
{
    QStringList arguments{QStringLiteral("--root"), aRoot, QStringLiteral("--records"), QString::number(aRecords)};
    if (aSerial)
        arguments << QStringLiteral("--tty-link") << SerialLink(aFolder);
    else
        arguments << QStringLiteral("--wifi") << QStringLiteral("--address") << QLatin1String(KEY_ADDRESS);
    return arguments;
}

} // namespace FileExchangeFixture
