#include "app/cAppDirectory.h"
#include "app/cGlobalData.h"
#include "maintenance/cDfuTool.h"
#include "maintenance/cFirmwareServer.h"
#include "maintenance/cFirmwareSignature.h"
#include "maintenance/cFirmwareUpdate.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A tiny HTTP/1.1 server on the loopback interface: one answer per path, one request
// per connection.
class cTestHttpServer : public QTcpServer
{
public:
    struct Answer
    {
        int iStatus = 200;
        QByteArray iBody;
    };

    cTestHttpServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

    QHash<QString, Answer> iAnswers;   // by path; a path without answer gets 404
    QStringList iRequests;

private:
    void Serve(QTcpSocket* aSocket)
    {
        QByteArray& request = iPending[aSocket];
        request += aSocket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        iPending.remove(aSocket);
        iRequests << path;
        const Answer answer = iAnswers.value(path, Answer{404, QByteArray()});
        aSocket->write("HTTP/1.1 " + QByteArray::number(answer.iStatus) + " X\r\nContent-Length: "
                       + QByteArray::number(answer.iBody.size()) + "\r\nConnection: close\r\n\r\n" + answer.iBody);
        aSocket->disconnectFromHost();
    }

    QHash<QTcpSocket*, QByteArray> iPending;
};

// The DFU tool of the tests: logs its arguments, prints the output the test chose and,
// when asked to flash, keeps a copy of the image it was given.
const char FAKE_TOOL[] = R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$*" >> "$here/calls.log"
case " $* " in
*" --fn "*)
    for image; do :; done
    cp "$image" "$here/flashed.bin"
    cat "$here/flash_output.txt"
    ;;
*)
    cat "$here/query_output.txt"
    ;;
esac
)";

// dfu-util of the wrapper tests: logs its arguments, lists the devices of
// $FAKE_DFU_LIST and reads memory back from $FAKE_DFU_FLASH/<address>.
const char FAKE_DFU_UTIL[] = R"(#!/bin/sh
printf '%s\n' "$*" >> "$FAKE_DFU_LOG"
mode=""; address=""; file=""
while [ $# -gt 0 ]; do
    case $1 in
    -l) mode=list ;;
    -D) mode=download; file=$2; shift ;;
    -U) mode=upload; file=$2; shift ;;
    -s) address=${2%%:*}; shift ;;
    esac
    shift
done
case $mode in
list) cat "$FAKE_DFU_LIST" ;;
download) echo "File downloaded successfully" ;;
upload) cp "$FAKE_DFU_FLASH/$address" "$file" ;;
esac
)";

const char QUERY_ARGS[] = "-c --de 0";
const char IMAGE_PATH[] = "/download/firmware/tq.txt";
const int IMAGE_VERSION = 124;
const char DEVICE_OUTPUT[] = "DfuSe command line\nTarget 00: STM Device in DFU Mode\n";
const char NO_DEVICE_OUTPUT[] = "DfuSe command line\n0 Device(s) found. Plug your DFU Device !\n";

QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& aPath, const QByteArray& aBytes)
{
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

QByteArray Sha256Hex(const QByteArray& aBytes)
{
    return QCryptographicHash::hash(aBytes, QCryptographicHash::Sha256).toHex();
}

QByteArray Image()
{
    QByteArray image;
    for (int i = 0; i < 3000; ++i)
        image += char((i * 37 + 11) & 0xFF);
    return image;
}

void PutU32(QByteArray& aBytes, quint32 aValue)
{
    for (int i = 0; i < 4; ++i)
        aBytes += char((aValue >> (8 * i)) & 0xFF);
}

// A DfuSe file with one target for alternate setting 0.
QByteArray DfuSeFile(const QVector<QPair<quint32, QByteArray>>& aElements)
{
    QByteArray elements;
    for (const auto& element : aElements) {
        PutU32(elements, element.first);
        PutU32(elements, quint32(element.second.size()));
        elements += element.second;
    }
    QByteArray target("Target");
    target += char(0);              // alternate setting
    PutU32(target, 0);              // not named
    target += QByteArray(255, '\0');
    PutU32(target, quint32(elements.size()));
    PutU32(target, quint32(aElements.size()));
    QByteArray file("DfuSe");
    file += char(1);
    PutU32(file, quint32(11 + target.size() + elements.size()));
    file += char(1);                // one target
    return file + target + elements + QByteArray(16, '\x1A');   // the DFU suffix, unread here
}

QStringList* gLog = nullptr;
QtMessageHandler gPreviousHandler = nullptr;

void CaptureLog(QtMsgType aType, const QMessageLogContext& aContext, const QString& aMessage)
{
    if (gLog)
        gLog->append(aMessage);
    if (gPreviousHandler)
        gPreviousHandler(aType, aContext, aMessage);
}

using Answer = cTestHttpServer::Answer;

} // namespace

class tst_firmware : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpRemovesLeftImage();
    void outputDecisions_data();
    void outputDecisions();
    void noDevicePollsEvery5sUntilKeyConnects();
    void deviceFoundStopsPolling();
    void connectedKeyHidesTheDfuWidgetsAndALostOnePollsAgain();
    void imageThatCannotBeWrittenIsReported();
    void bothPhrasesCountAsNoDevice();
    void goodImageIsFlashedAndNothingMoreScheduled();
    void goodSignatureFlashes_data();
    void goodSignatureFlashes();
    void refusedBeforeTheToolRuns_data();
    void refusedBeforeTheToolRuns();
    void downgradeConfirmedAtServiceLevel_data();
    void downgradeConfirmedAtServiceLevel();
    void manifestAndSignatureForms_data();
    void manifestAndSignatureForms();
    void keyctlSignsAndVerifies();
    void badDigestFlashesNothing_data();
    void badDigestFlashesNothing();
    void emptyReplyCantDownload_data();
    void emptyReplyCantDownload();
    void noServerMeansNoNetwork_data();
    void noServerMeansNoNetwork();
    void flashNotVerifiedPollsAgain();
    void shellCharactersInInstallationPath();
    void windowsCommandLines();
    void serverAddressPolicy_data();
    void serverAddressPolicy();
    void digestFile_data();
    void digestFile();

    void wrapperFindsDevices_data();
    void wrapperFindsDevices();
    void wrapperFlashesAndVerifies_data();
    void wrapperFlashesAndVerifies();

private:
    QString Dfu(const QString& aName) const { return cDfuTool::Folder() + '/' + aName; }
    QStringList ToolCalls() const;
    void NewUpdate();
    void SetServer(const QString& aBase);
    // The public keys of settings.json, base64.
    void SetPublicKeys(const QList<QByteArray>& aKeys);
    // Serves the image with its digest, a manifest of aVersion and its signature.
    void Publish(const QByteArray& aImage, int aVersion = IMAGE_VERSION);
    void ExpectRefusedBeforeFlashing();
    // Runs an update to its end (a status with an icon after "FW Downloading...").
    void RunUpdate();

    QTemporaryDir* iParent = nullptr;
    QString iInstallation;
    cTestHttpServer* iServer = nullptr;
    cGlobalData* iGlobalData = nullptr;
    cFirmwareUpdate* iUpdate = nullptr;
    QByteArray iPublicKey;      // the maker's key pair, new for every test
    QByteArray iSecretKey;
    QList<QPair<QString, QString>> iStatuses;   // icon file name, text
    QList<bool> iUpgradeEnabled;
    QStringList iLog;           // the debug log of the test
};

void tst_firmware::init()
{
    // The installation lies in a folder whose name a shell would take apart.
    iParent = new QTemporaryDir;
    QVERIFY(iParent->isValid());
    iInstallation = iParent->path() + "/inst dir $(touch INJECTED) ; & 'q' `touch INJECTED2`";
    QVERIFY(QDir().mkpath(iInstallation));
    cAppDirectory::SetPath(iInstallation);
    QVERIFY(QDir().mkpath(cDfuTool::Folder()));
    QVERIFY(WriteAll(cDfuTool::ToolPath(), FAKE_TOOL));
    QVERIFY(WriteAll(Dfu("query_output.txt"), NO_DEVICE_OUTPUT));
    QVERIFY(WriteAll(Dfu("flash_output.txt"), "Downloading...\nVerify successful !\n"));

    iServer = new cTestHttpServer;
    QVERIFY(iServer->isListening());
    iGlobalData = new cGlobalData;
    SetServer(iServer->Base());
    QVERIFY(cFirmwareSignature::NewKeyPair(&iPublicKey, &iSecretKey));
    SetPublicKeys({iPublicKey});
    iStatuses.clear();
    iUpgradeEnabled.clear();
    iLog.clear();
    gLog = &iLog;
    gPreviousHandler = qInstallMessageHandler(CaptureLog);
}

void tst_firmware::cleanup()
{
    qInstallMessageHandler(gPreviousHandler);
    gLog = nullptr;
    delete iUpdate;
    iUpdate = nullptr;
    delete iGlobalData;
    iGlobalData = nullptr;
    delete iServer;
    iServer = nullptr;
    cAppDirectory::SetPath(QString());
    delete iParent;
    iParent = nullptr;
}

void tst_firmware::SetServer(const QString& aBase)
{
    iGlobalData->settingsJson =
        QJsonObject{{"Settings", QJsonObject{{"Firmware", QJsonObject{{"ServerAddress", aBase}}}}}};
}

void tst_firmware::SetPublicKeys(const QList<QByteArray>& aKeys)
{
    QJsonArray keys;
    for (const QByteArray& key : aKeys)
        keys << QString::fromLatin1(key.toBase64());
    QJsonObject settings = iGlobalData->settingsJson.value("Settings").toObject();
    QJsonObject firmware = settings.value("Firmware").toObject();
    firmware["PublicKeys"] = keys;
    settings["Firmware"] = firmware;
    iGlobalData->settingsJson["Settings"] = settings;
}

void tst_firmware::Publish(const QByteArray& aImage, int aVersion)
{
    const QByteArray manifest = cFirmwareSignature::MakeManifest(aImage, aVersion);
    iServer->iAnswers[IMAGE_PATH] = {200, aImage};
    iServer->iAnswers[QString(IMAGE_PATH) + ".sha256"] = {200, Sha256Hex(aImage) + "  tq.txt\n"};
    iServer->iAnswers[QString(IMAGE_PATH) + ".manifest"] = {200, manifest};
    iServer->iAnswers[QString(IMAGE_PATH) + ".sig"] = {200, cFirmwareSignature::Sign(manifest, iSecretKey)};
}

void tst_firmware::ExpectRefusedBeforeFlashing()
{
    QCOMPARE(iStatuses.last(), qMakePair(QString("fw_bad.png"), QString("Firmware check failed!")));
    QCOMPARE(ToolCalls(), QStringList{QUERY_ARGS});
    QVERIFY(!QFile::exists(Dfu("flashed.bin")));
    QVERIFY(!QFile::exists(cDfuTool::ImagePath()));
    QCOMPARE(iUpgradeEnabled.last(), true);
    QVERIFY(!iUpdate->IsRetryScheduled());
}

void tst_firmware::NewUpdate()
{
    iUpdate = new cFirmwareUpdate(iGlobalData);
    connect(iUpdate, &cFirmwareUpdate::statusChanged, this, [this](const QString& aIcon, const QString& aText) {
        iStatuses << qMakePair(QFileInfo(aIcon).fileName(), aText);
    });
    connect(iUpdate, &cFirmwareUpdate::upgradeEnabled, this, [this](bool aEnabled) { iUpgradeEnabled << aEnabled; });
}

QStringList tst_firmware::ToolCalls() const
{
    const QString log = QString::fromUtf8(ReadAll(Dfu("calls.log")));
    return log.split('\n', Qt::SkipEmptyParts);
}

void tst_firmware::RunUpdate()
{
    QVERIFY(WriteAll(Dfu("query_output.txt"), DEVICE_OUTPUT));
    NewUpdate();
    iUpdate->StartUpdate();
    QTRY_VERIFY_WITH_TIMEOUT(iStatuses.size() >= 2 && !iStatuses.last().first.isEmpty()
                                 && iStatuses.last().second != "FW Downloading..."
                                 && iStatuses.last().second != "FW downloaded",
                             20000);
    QTRY_VERIFY(!iUpdate->IsToolRunning());
}

// ---------------------------------------------------------------------------------------

void tst_firmware::startUpRemovesLeftImage()
{
    QVERIFY(WriteAll(cDfuTool::ImagePath(), "left by an interrupted update"));
    NewUpdate();
    QVERIFY(!QFile::exists(cDfuTool::ImagePath()));
    QVERIFY(QFile::exists(cDfuTool::ToolPath()));
    QVERIFY(QFile::exists(Dfu("query_output.txt")));
}

void tst_firmware::outputDecisions_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("device");
    QTest::addColumn<bool>("verified");
    QTest::newRow("device") << "Target 00: STM Device in DFU Mode" << true << false;
    QTest::newRow("other case") << "stm device in dfu mode" << true << false;
    QTest::newRow("no device") << "0 Device(s) found" << false << false;
    QTest::newRow("both phrases") << "STM Device in DFU Mode\n0 Device(s) found" << false << false;
    QTest::newRow("ten devices are devices") << "10 Device(s) found\nSTM Device in DFU Mode" << true << false;
    QTest::newRow("neither") << "cannot open device" << false << false;
    QTest::newRow("verified") << "Upgrade successful !\nVerify successful !" << false << true;
    QTest::newRow("verify failed") << "Verify failed !" << false << false;
}

void tst_firmware::outputDecisions()
{
    QFETCH(QString, output);
    QFETCH(bool, device);
    QFETCH(bool, verified);
    QCOMPARE(cDfuTool::ReportsDevice(output), device);
    QCOMPARE(cDfuTool::ReportsVerified(output), verified);
}

void tst_firmware::noDevicePollsEvery5sUntilKeyConnects()
{
    NewUpdate();
    QSignalSpy results(iUpdate, &cFirmwareUpdate::dfu_checkdevice);
    QSignalSpy shown(iUpdate, &cFirmwareUpdate::dfuWidgetsShown);
    QElapsedTimer clock;

    iUpdate->CheckDfuDevice(cFirmwareUpdate::MODE_POLL);
    QVERIFY(results.wait(5000));
    clock.start();
    QCOMPARE(results.last().at(0).toInt(), cFirmwareUpdate::CHECK_NO_DEVICE);
    QVERIFY(iUpdate->IsRetryScheduled());
    QCOMPARE(shown.last().at(0).toBool(), false);
    QCOMPARE(iUpgradeEnabled.last(), false);

    // The query runs again after 5 s by itself.
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, 8000);
    QVERIFY2(clock.elapsed() >= 4500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(ToolCalls(), QStringList({QUERY_ARGS, QUERY_ARGS}));
    QVERIFY(iUpdate->IsRetryScheduled());

    // A key connects: the query already scheduled runs, and then nothing more.
    iGlobalData->iActiveInterface = cGlobalData::INTERFACE_USB;
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 3, 8000);
    QTRY_VERIFY(!iUpdate->IsToolRunning());
    QVERIFY(!iUpdate->IsRetryScheduled());
    QCOMPARE(ToolCalls().size(), 3);
}

void tst_firmware::deviceFoundStopsPolling()
{
    QVERIFY(WriteAll(Dfu("query_output.txt"), DEVICE_OUTPUT));
    NewUpdate();
    QSignalSpy results(iUpdate, &cFirmwareUpdate::dfu_checkdevice);
    QSignalSpy shown(iUpdate, &cFirmwareUpdate::dfuWidgetsShown);
    QSignalSpy console(iUpdate, &cFirmwareUpdate::consoleAppended);

    iUpdate->CheckDfuDevice(cFirmwareUpdate::MODE_POLL);
    QVERIFY(results.wait(5000));
    QCOMPARE(results.last().at(0).toInt(), cFirmwareUpdate::CHECK_DEVICE_FOUND);
    QCOMPARE(shown.last().at(0).toBool(), true);
    QCOMPARE(iUpgradeEnabled.last(), true);
    QCOMPARE(iStatuses.last(), qMakePair(QString("key_found.png"), QString("Key was found!")));
    QVERIFY(!iUpdate->IsRetryScheduled());
    // Without an interpreter banner on this platform, the tool's output reached the console.
    QVERIFY(!console.isEmpty());
    QVERIFY(console.first().at(0).toString().startsWith("DfuSe command line"));
}

void tst_firmware::connectedKeyHidesTheDfuWidgetsAndALostOnePollsAgain()
{
    // A key in DFU mode was found ("Key was found!", "Upgrade" offered) ...
    QVERIFY(WriteAll(Dfu("query_output.txt"), DEVICE_OUTPUT));
    NewUpdate();
    QSignalSpy results(iUpdate, &cFirmwareUpdate::dfu_checkdevice);
    QSignalSpy shown(iUpdate, &cFirmwareUpdate::dfuWidgetsShown);
    iUpdate->CheckDfuDevice(cFirmwareUpdate::MODE_POLL);
    QVERIFY(results.wait(5000));
    QCOMPARE(shown.last().at(0).toBool(), true);

    // ... and then a key connects normally (the flashed key restarting, say): the DFU
    // widgets, "Upgrade" among them, go away together.
    iGlobalData->iActiveInterface = cGlobalData::INTERFACE_USB;
    iUpdate->KeyConnected();
    QCOMPARE(shown.last().at(0).toBool(), false);
    QCOMPARE(iUpgradeEnabled.last(), false);
    QVERIFY(!iUpdate->IsRetryScheduled());

    // The key is unplugged and put into DFU mode: the query starts again by itself.
    QVERIFY(WriteAll(Dfu("query_output.txt"), NO_DEVICE_OUTPUT));
    const int calls = ToolCalls().size();
    iGlobalData->iActiveInterface = cGlobalData::INTERFACE_NONE;
    iUpdate->KeyLost();
    QVERIFY(results.wait(5000));
    QCOMPARE(ToolCalls().size(), calls + 1);
    QCOMPARE(results.last().at(0).toInt(), cFirmwareUpdate::CHECK_NO_DEVICE);
    QVERIFY(iUpdate->IsRetryScheduled());
    // A second loss while the retry waits starts no second query.
    iUpdate->KeyLost();
    QVERIFY(!iUpdate->IsToolRunning());
}

void tst_firmware::imageThatCannotBeWrittenIsReported()
{
    const QByteArray image = Image();
    iServer->iAnswers["/download/firmware/tq.txt"] = {200, image};
    iServer->iAnswers["/download/firmware/tq.txt.sha256"] = {200, Sha256Hex(image) + "  tq.txt\n"};
    // A folder where the image should go: the file cannot be written.
    QVERIFY(QDir().mkpath(cDfuTool::ImagePath()));

    RunUpdate();

    QCOMPARE(iStatuses.last(), qMakePair(QString("fw_bad.png"), QString("Firmware file cannot be written!")));
    QCOMPARE(iUpgradeEnabled.last(), true);
    QVERIFY(!iUpdate->IsUpdating());
    QCOMPARE(ToolCalls().size(), 1);   // the query only: nothing flashed
}

void tst_firmware::bothPhrasesCountAsNoDevice()
{
    QVERIFY(WriteAll(Dfu("query_output.txt"), "STM Device in DFU Mode\n0 Device(s) found\n"));
    NewUpdate();
    QSignalSpy results(iUpdate, &cFirmwareUpdate::dfu_checkdevice);
    iUpdate->StartUpdate();
    QVERIFY(results.wait(5000));
    QCOMPARE(results.last().at(0).toInt(), cFirmwareUpdate::CHECK_NO_DEVICE);
    QVERIFY(iServer->iRequests.isEmpty());
    QVERIFY(iUpdate->IsRetryScheduled());
}

void tst_firmware::goodImageIsFlashedAndNothingMoreScheduled()
{
    const QByteArray image = Image();
    Publish(image);

    RunUpdate();

    const QList<QPair<QString, QString>> expected{
        {"fw_download.png", "FW Downloading..."}, {"fw_download.png", "FW downloaded"},
        {"fw_download.png", "Firmware (0124) verified"}, {"", "Flash prepare"},
        {"", "Flashing firmware..."},             {"fw_ok.png", "Flash finished OK!"},
    };
    QCOMPARE(iStatuses, expected);
    QCOMPARE(ReadAll(Dfu("flashed.bin")), image);
    QCOMPARE(ToolCalls(), QStringList({QUERY_ARGS, QString(QUERY_ARGS) + " -d --v --fn " + cDfuTool::ImagePath()}));
    QCOMPARE(iServer->iRequests,
             QStringList({"/download/firmware/tq.txt", "/download/firmware/tq.txt.sha256",
                          "/download/firmware/tq.txt.manifest", "/download/firmware/tq.txt.sig"}));
    QVERIFY(!QFile::exists(cDfuTool::ImagePath()));
    QCOMPARE(iUpgradeEnabled.last(), false);
    // The version flashed stands in the console above the tool's output.
    const QString console = iUpdate->ConsoleText();
    QVERIFY(console.contains("Firmware version (0124)\n"));
    QVERIFY(console.indexOf("Verify successful !") > console.indexOf("Firmware version (0124)"));

    // Nothing is scheduled: no further query ever runs.
    QVERIFY(!iUpdate->IsRetryScheduled());
    QTest::qWait(300);
    QCOMPARE(ToolCalls().size(), 2);
}

void tst_firmware::goodSignatureFlashes_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("knownVersion");   // the key's VersionSW from its last connection
    QTest::newRow("raw signature, key never seen") << "raw" << 0;
    QTest::newRow("base64 signature text") << "base64" << 0;
    QTest::newRow("second of two keys (a key change)") << "second key" << 0;
    QTest::newRow("same version as the key's") << "raw" << IMAGE_VERSION;
    QTest::newRow("newer than the key's") << "raw" << IMAGE_VERSION - 1;
}

void tst_firmware::goodSignatureFlashes()
{
    QFETCH(QString, form);
    QFETCH(int, knownVersion);
    const QByteArray image = Image();
    Publish(image);
    const QString signaturePath = QString(IMAGE_PATH) + ".sig";
    if (form == "base64")
        iServer->iAnswers[signaturePath].iBody = iServer->iAnswers[signaturePath].iBody.toBase64() + "\r\n";
    if (form == "second key") {
        QByteArray otherPublic, otherSecret;
        QVERIFY(cFirmwareSignature::NewKeyPair(&otherPublic, &otherSecret));
        SetPublicKeys({otherPublic, iPublicKey});
    }
    iGlobalData->keyFirmwareVersion = quint16(knownVersion);

    RunUpdate();

    QCOMPARE(iStatuses.last(), qMakePair(QString("fw_ok.png"), QString("Flash finished OK!")));
    QCOMPARE(ReadAll(Dfu("flashed.bin")), image);
    QVERIFY(iLog.join('\n').contains("Firmware signature verified: version 124 key " + iPublicKey.toBase64()));
}

void tst_firmware::refusedBeforeTheToolRuns_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");   // in the log
    QTest::newRow("a byte of the image, its digest published anew")
        << "image" << "image digest differs from the manifest's";
    QTest::newRow("a byte of the signature") << "signature" << "does not verify with any configured public key";
    QTest::newRow("a byte of the manifest: a higher version")
        << "manifest" << "does not verify with any configured public key";
    QTest::newRow("no signature") << "no signature" << "no signature";
    QTest::newRow("signature cut short") << "short signature" << "signature is not 64 bytes";
    QTest::newRow("no manifest") << "no manifest" << "no manifest";
    QTest::newRow("signed by an unknown key") << "unknown key" << "does not verify with any configured public key";
    QTest::newRow("no public key configured") << "no key" << "no firmware public key in settings.json";
    QTest::newRow("configured key not base64 of 32 bytes") << "bad key" << "no firmware public key in settings.json";
    QTest::newRow("older than the key's, no one to confirm")
        << "older" << "Firmware older than the key's 130 refused: 124";
}

void tst_firmware::refusedBeforeTheToolRuns()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    QByteArray image = Image();
    Publish(image);
    Answer& signature = iServer->iAnswers[QString(IMAGE_PATH) + ".sig"];
    Answer& manifest = iServer->iAnswers[QString(IMAGE_PATH) + ".manifest"];
    if (change == "image") {
        image[1000] = char(image[1000] ^ 0x01);
        iServer->iAnswers[IMAGE_PATH].iBody = image;
        iServer->iAnswers[QString(IMAGE_PATH) + ".sha256"].iBody = Sha256Hex(image);
    } else if (change == "signature") {
        signature.iBody[10] = char(signature.iBody[10] ^ 0x01);
    } else if (change == "manifest") {
        QVERIFY(manifest.iBody.contains("\"Version\":124"));
        manifest.iBody.replace("\"Version\":124", "\"Version\":125");
    } else if (change == "no signature") {
        iServer->iAnswers.remove(QString(IMAGE_PATH) + ".sig");
    } else if (change == "short signature") {
        signature.iBody.chop(1);
    } else if (change == "no manifest") {
        iServer->iAnswers.remove(QString(IMAGE_PATH) + ".manifest");
    } else if (change == "unknown key") {
        QByteArray otherPublic, otherSecret;
        QVERIFY(cFirmwareSignature::NewKeyPair(&otherPublic, &otherSecret));
        signature.iBody = cFirmwareSignature::Sign(manifest.iBody, otherSecret);
    } else if (change == "no key") {
        SetPublicKeys({});
    } else if (change == "bad key") {
        SetPublicKeys({iPublicKey.left(31)});
    } else if (change == "older") {
        iGlobalData->keyFirmwareVersion = 130;
    }

    RunUpdate();

    ExpectRefusedBeforeFlashing();
    QVERIFY2(iLog.join('\n').contains(reason), qPrintable(iLog.join('\n')));
}

void tst_firmware::downgradeConfirmedAtServiceLevel_data()
{
    QTest::addColumn<bool>("serviceLevel");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("service level, confirmed") << true << true;
    QTest::newRow("service level, declined") << true << false;
    QTest::newRow("another level: never asked") << false << false;
}

void tst_firmware::downgradeConfirmedAtServiceLevel()
{
    QFETCH(bool, serviceLevel);
    QFETCH(bool, confirmed);
    const QByteArray image = Image();
    Publish(image, 120);
    iGlobalData->keyFirmwareVersion = 124;
    QVERIFY(WriteAll(Dfu("query_output.txt"), DEVICE_OUTPUT));
    NewUpdate();
    iUpdate->SetDowngradeAllowed([serviceLevel] { return serviceLevel; });
    QSignalSpy questions(iUpdate, &cFirmwareUpdate::downgradeQuestion);
    iUpdate->StartUpdate();

    if (serviceLevel) {
        QVERIFY(questions.wait(20000));
        QCOMPARE(questions.last(), QVariantList({120, 124}));
        // Nothing is written for the tool while the question is open.
        QTest::qWait(200);
        QVERIFY(iUpdate->IsAwaitingDowngrade());
        QCOMPARE(ToolCalls(), QStringList{QUERY_ARGS});
        QCOMPARE(QFileInfo(cDfuTool::ImagePath()).size(), 0);
        iUpdate->AnswerDowngrade(confirmed);
        iUpdate->AnswerDowngrade(true);   // a second answer changes nothing
    }
    QTRY_VERIFY_WITH_TIMEOUT(!iStatuses.isEmpty() && !iStatuses.last().first.isEmpty()
                                 && iStatuses.last().first != "fw_download.png",
                             20000);
    QTRY_VERIFY(!iUpdate->IsToolRunning());
    if (confirmed) {
        QCOMPARE(iStatuses.last().second, QString("Flash finished OK!"));
        QCOMPARE(ReadAll(Dfu("flashed.bin")), image);
        QVERIFY(iStatuses.contains(qMakePair(QString("fw_download.png"), QString("Firmware (0120) verified"))));
    } else {
        ExpectRefusedBeforeFlashing();
        QCOMPARE(questions.size(), serviceLevel ? 1 : 0);
    }
}

void tst_firmware::manifestAndSignatureForms_data()
{
    const QByteArray image = Image();
    const QByteArray digest = Sha256Hex(image);
    const QByteArray size = QByteArray::number(image.size());
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<int>("version");   // 0: refused
    QTest::newRow("as the maker's tool writes it") << cFirmwareSignature::MakeManifest(image, 7) << 7;
    QTest::newRow("other member order, upper-case digest")
        << "{ \"SHA256\": \"" + digest.toUpper() + "\", \"Size\": " + size
               + ", \"Version\": 65535, \"Format\": \"keydesk-firmware-1\" }"
        << 65535;
    QTest::newRow("other format")
        << "{\"Format\":\"keydesk-firmware-2\",\"Version\":7,\"Size\":" + size + ",\"SHA256\":\"" + digest + "\"}" << 0;
    QTest::newRow("version 0")
        << "{\"Format\":\"keydesk-firmware-1\",\"Version\":0,\"Size\":" + size + ",\"SHA256\":\"" + digest + "\"}" << 0;
    QTest::newRow("version beyond 16 bits")
        << "{\"Format\":\"keydesk-firmware-1\",\"Version\":65536,\"Size\":" + size + ",\"SHA256\":\"" + digest + "\"}"
        << 0;
    QTest::newRow("version not whole")
        << "{\"Format\":\"keydesk-firmware-1\",\"Version\":7.5,\"Size\":" + size + ",\"SHA256\":\"" + digest + "\"}" << 0;
    QTest::newRow("version as text")
        << "{\"Format\":\"keydesk-firmware-1\",\"Version\":\"7\",\"Size\":" + size + ",\"SHA256\":\"" + digest + "\"}"
        << 0;
    QTest::newRow("another size") << cFirmwareSignature::MakeManifest(image + "x", 7) << 0;
    QTest::newRow("no digest")
        << "{\"Format\":\"keydesk-firmware-1\",\"Version\":7,\"Size\":" + size + "}" << 0;
    QTest::newRow("not an object") << QByteArray("[1, 2]") << 0;
}

void tst_firmware::manifestAndSignatureForms()
{
    // Each manifest properly signed: what it says is still checked.
    QFETCH(QByteArray, manifest);
    QFETCH(int, version);
    const cFirmwareSignature::Verdict verdict = cFirmwareSignature::Verify(
        Image(), manifest, cFirmwareSignature::Sign(manifest, iSecretKey), {iPublicKey});
    QCOMPARE(verdict.iOk, version != 0);
    QVERIFY(verdict.iOk || !verdict.iReason.isEmpty());
    if (verdict.iOk) {
        QCOMPARE(verdict.iManifest.iVersion, version);
        QCOMPARE(verdict.iPublicKey, iPublicKey);
    }
}

void tst_firmware::keyctlSignsAndVerifies()
{
    // The maker's chain end to end: keyctl makes the key and signs, keyctl verifies with
    // the installation's settings, and keydesk flashes what keyctl signed.
    const QString keyctl = TestSupport::BinDir() + "/keyctl";
    QTemporaryDir work;
    const QString key = work.filePath("maker.key");
    const QString image = work.filePath("tq.txt");
    const QString settings = work.filePath("settings.json");
    const auto run = [&keyctl](const QStringList& aArguments) {
        QProcess process;
        process.start(keyctl, QStringList{"firmware"} + aArguments);
        process.waitForFinished(20000);
        return qMakePair(process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()));
    };

    const auto keygen = run({"keygen", "--key", key});
    QCOMPARE(keygen.first, 0);
    const QByteArray publicKey = QByteArray::fromBase64(keygen.second.trimmed().toLatin1());
    QCOMPARE(publicKey.size(), 32);
    QCOMPARE(QFileInfo(key).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QCOMPARE(run({"keygen", "--key", key}).first, 6);   // an existing key is never replaced

    QVERIFY(WriteAll(image, Image()));
    const auto signing = run({"sign", "--key", key, "--version", "130", image});
    QCOMPARE(signing.first, 0);
    QVERIFY(WriteAll(settings, QJsonDocument(QJsonObject{{"Settings", QJsonObject{{"Firmware", QJsonObject{
        {"PublicKeys", QJsonArray{QString::fromLatin1(publicKey.toBase64())}}}}}}}).toJson()));
    const auto verified = run({"verify", "--settings", settings, image});
    QCOMPARE(verified.first, 0);
    QVERIFY2(verified.second.contains("version 130"), qPrintable(verified.second));

    // What keyctl wrote is what the server publishes.
    for (const char* extension : {"", ".sha256", ".manifest", ".sig"})
        iServer->iAnswers[QString(IMAGE_PATH) + extension] = {200, ReadAll(image + extension)};
    SetPublicKeys({publicKey});
    RunUpdate();
    QCOMPARE(iStatuses.last().second, QString("Flash finished OK!"));
    QCOMPARE(ReadAll(Dfu("flashed.bin")), Image());

    // A changed byte, with a digest to match, and the check fails.
    QByteArray changed = Image();
    changed[0] = char(changed[0] ^ 0x80);
    QVERIFY(WriteAll(image, changed));
    QVERIFY(WriteAll(image + ".sha256", Sha256Hex(changed)));
    const auto refused = run({"verify", "--settings", settings, image});
    QCOMPARE(refused.first, 5);
    QVERIFY2(refused.second.contains("image digest differs"), qPrintable(refused.second));
}

void tst_firmware::badDigestFlashesNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("digestFile");
    QTest::newRow("digest of another image") << 200 << Sha256Hex("another image") + "  tq.txt\n";
    QTest::newRow("no digest published") << 404 << QByteArray();
    QTest::newRow("empty digest file") << 200 << QByteArray();
    QTest::newRow("digest cut short") << 200 << Sha256Hex(Image()).left(63);
    QTest::newRow("server error") << 500 << Sha256Hex(Image());
}

void tst_firmware::badDigestFlashesNothing()
{
    QFETCH(int, status);
    QFETCH(QByteArray, digestFile);
    iServer->iAnswers["/download/firmware/tq.txt"] = {200, Image()};
    iServer->iAnswers["/download/firmware/tq.txt.sha256"] = {status, digestFile};

    RunUpdate();

    QCOMPARE(iStatuses.last(), qMakePair(QString("fw_bad.png"), QString("Firmware check failed!")));
    QCOMPARE(ToolCalls(), QStringList{QUERY_ARGS});
    QVERIFY(!QFile::exists(Dfu("flashed.bin")));
    QVERIFY(!QFile::exists(cDfuTool::ImagePath()));
    QCOMPARE(iUpgradeEnabled.last(), true);
}

void tst_firmware::emptyReplyCantDownload_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("empty reply") << 200 << QByteArray();
    QTest::newRow("not found, with a page") << 404 << QByteArray("<html>not here</html>");
    QTest::newRow("server unreachable") << 0 << QByteArray();
}

void tst_firmware::emptyReplyCantDownload()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    if (status == 0) {
        iServer->close();   // the address stays, nobody answers
    } else {
        iServer->iAnswers["/download/firmware/tq.txt"] = {status, body};
        iServer->iAnswers["/download/firmware/tq.txt.sha256"] = {200, Sha256Hex(body)};
    }

    RunUpdate();

    QCOMPARE(iStatuses.last(), qMakePair(QString("fw_bad.png"), QString("Can't download firmware!")));
    QCOMPARE(iUpgradeEnabled.last(), true);
    QCOMPARE(ToolCalls(), QStringList{QUERY_ARGS});
    QVERIFY(!QFile::exists(Dfu("flashed.bin")));
    QVERIFY(iUpdate->ConsoleText().isEmpty());
    // The emptied local file stays until the next removal.
    QVERIFY(QFile::exists(cDfuTool::ImagePath()));
    QCOMPARE(QFileInfo(cDfuTool::ImagePath()).size(), 0);
}

void tst_firmware::noServerMeansNoNetwork_data()
{
    QTest::addColumn<QString>("base");
    QTest::newRow("no address") << "";
    QTest::newRow("plain HTTP to another machine") << "http://192.0.2.10";
    QTest::newRow("not an address") << "firmware server";
}

void tst_firmware::noServerMeansNoNetwork()
{
    QFETCH(QString, base);
    SetServer(base);
    NewUpdate();
    // The answer comes at once, before any event is processed: nothing was asked of the
    // network.
    iUpdate->DownloadFirmware(QString());
    QCOMPARE(iStatuses.size(), 1);
    QCOMPARE(iStatuses.last(), qMakePair(QString("fw_bad.png"), QString("Can't download firmware!")));
    QCOMPARE(iUpgradeEnabled.last(), true);
}

void tst_firmware::flashNotVerifiedPollsAgain()
{
    const QByteArray image = Image();
    Publish(image);
    QVERIFY(WriteAll(Dfu("flash_output.txt"), "Downloading...\nVerify failed !\n"));

    RunUpdate();

    QCOMPARE(iStatuses.last(), qMakePair(QString("fw_bad.png"), QString("Warning! Flash NOT OK!")));
    QCOMPARE(ReadAll(Dfu("flashed.bin")), image);
    QVERIFY(!QFile::exists(cDfuTool::ImagePath()));
    QVERIFY(iUpdate->IsRetryScheduled());
    QCOMPARE(iUpgradeEnabled.last(), false);
}

void tst_firmware::shellCharactersInInstallationPath()
{
    // Every test runs in such a folder; here it is checked that nothing was executed and
    // that the tool got its paths whole.
    const QByteArray image = Image();
    Publish(image);
    RunUpdate();

    QCOMPARE(iStatuses.last().second, QString("Flash finished OK!"));
    QVERIFY(cDfuTool::ImagePath().contains("$(touch INJECTED) ; & 'q' `touch INJECTED2`"));
    QCOMPARE(ToolCalls().value(1), QString(QUERY_ARGS) + " -d --v --fn " + cDfuTool::ImagePath());
    for (const QString& folder : {iParent->path(), iInstallation, cDfuTool::Folder(), QDir::currentPath()}) {
        QVERIFY(!QFile::exists(folder + "/INJECTED"));
        QVERIFY(!QFile::exists(folder + "/INJECTED2"));
    }
}

void tst_firmware::windowsCommandLines()
{
    using T = cDfuTool;
    cAppDirectory::SetPath("C:/Program Files/key desk & co");
    const T::Invocation query = T::DeviceQuery(T::ePlatform::Windows);
    QCOMPARE(query.iProgram, QString("cmd.exe"));
    QVERIFY(query.iArguments.isEmpty());
    QCOMPARE(query.iSkipChunks, 2);
    const QString tool = QDir::toNativeSeparators("C:/Program Files/key desk & co/dfu/DfuSeCommand.exe");
    QCOMPARE(query.iInput, ("\"" + tool + "\" -c --de 0\n").toLocal8Bit());

    const T::Invocation flash = T::Flash(T::ePlatform::Windows);
    QCOMPARE(flash.iSkipChunks, 1);
    const QString image = QDir::toNativeSeparators("C:/Program Files/key desk & co/dfu/tq.txt");
    QCOMPARE(flash.iInput, ("\"" + tool + "\" -c --de 0 -d --v --fn \"" + image + "\"\n").toLocal8Bit());

    // The Linux form: /bin/sh and an argument list, nothing for a shell to parse.
    const T::Invocation posix = T::Flash(T::ePlatform::Posix);
    QCOMPARE(posix.iProgram, QString("/bin/sh"));
    QCOMPARE(posix.iArguments, QStringList({"C:/Program Files/key desk & co/dfu/DfuSeCommand", "-c", "--de", "0",
                                            "-d", "--v", "--fn", "C:/Program Files/key desk & co/dfu/tq.txt"}));
    QVERIFY(posix.iInput.isEmpty());
    QCOMPARE(posix.iSkipChunks, 0);

    // Inside quotes cmd.exe still expands %...%: such a folder is refused, not run.
    cAppDirectory::SetPath("C:/keydesk %PATH%");
    QVERIFY(!T::DeviceQuery(T::ePlatform::Windows).IsValid());
    QVERIFY(T::DeviceQuery(T::ePlatform::Posix).IsValid());
}

void tst_firmware::serverAddressPolicy_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("image");
    QTest::newRow("https") << "https://fw.example.com" << "https://fw.example.com/download/firmware/tq.txt";
    QTest::newRow("https with a folder and slash")
        << "https://fw.example.com/keys/" << "https://fw.example.com/keys/download/firmware/tq.txt";
    QTest::newRow("http on loopback") << "http://127.0.0.1:8080" << "http://127.0.0.1:8080/download/firmware/tq.txt";
    QTest::newRow("http on localhost") << "http://LocalHost" << "http://localhost/download/firmware/tq.txt";
    QTest::newRow("http on IPv6 loopback") << "http://[::1]:81" << "http://[::1]:81/download/firmware/tq.txt";
    QTest::newRow("http elsewhere") << "http://fw.example.com" << "";
    QTest::newRow("http on the LAN") << "http://192.168.1.5" << "";
    QTest::newRow("ftp") << "ftp://fw.example.com" << "";
    QTest::newRow("file") << "file:///tmp" << "";
    QTest::newRow("no scheme") << "fw.example.com" << "";
    QTest::newRow("query") << "https://fw.example.com/?a=1" << "";
    QTest::newRow("user") << "https://user:secret@fw.example.com" << "";
    QTest::newRow("empty") << "" << "";
}

void tst_firmware::serverAddressPolicy()
{
    QFETCH(QString, base);
    QFETCH(QString, image);
    const QUrl url = cFirmwareServer::ImageUrl(base, QString());
    QCOMPARE(url.isValid() ? url.toString() : QString(), image);
    if (url.isValid())
        QCOMPARE(cFirmwareServer::DigestUrl(url).toString(), image + ".sha256");
}

void tst_firmware::digestFile_data()
{
    const QByteArray image = Image();
    const QByteArray digest = Sha256Hex(image);
    QTest::addColumn<QByteArray>("digestFile");
    QTest::addColumn<bool>("matches");
    QTest::newRow("sha256sum form") << digest + "  tq.txt\n" << true;
    QTest::newRow("digest alone") << digest << true;
    QTest::newRow("upper case, blank lines") << "\n" + digest.toUpper() + "\r\n" << true;
    QTest::newRow("binary-mode name") << digest + " *tq.txt" << true;
    QTest::newRow("other digest") << Sha256Hex("x") << false;
    QTest::newRow("one digit more") << digest + "0" << false;
    QTest::newRow("not hexadecimal") << QByteArray(64, 'g') << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_firmware::digestFile()
{
    QFETCH(QByteArray, digestFile);
    QFETCH(bool, matches);
    QCOMPARE(cFirmwareServer::DigestMatches(Image(), digestFile), matches);
    QVERIFY(!cFirmwareServer::DigestMatches(QByteArray(), digestFile));
}

// ---------------------------------------------------------------------------------------
// The Linux tool: dfu/DfuSeCommand over dfu-util

namespace {

struct WrapperRun
{
    int iExitCode = -1;
    QString iOutput;
    QStringList iDfuUtilCalls;
};

WrapperRun RunWrapper(const QString& aWork, const QStringList& aArguments)
{
    QFile::remove(aWork + "/dfu-util.log");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", aWork + "/bin:" + environment.value("PATH"));
    environment.insert("FAKE_DFU_LOG", aWork + "/dfu-util.log");
    environment.insert("FAKE_DFU_LIST", aWork + "/list.txt");
    environment.insert("FAKE_DFU_FLASH", aWork + "/flash");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("/bin/sh", QStringList{TestSupport::BinDir() + "/dfu/DfuSeCommand"} + aArguments);
    WrapperRun run;
    if (!process.waitForFinished(30000))
        return run;
    run.iExitCode = process.exitCode();
    run.iOutput = QString::fromLocal8Bit(process.readAll());
    run.iDfuUtilCalls = QString::fromUtf8(ReadAll(aWork + "/dfu-util.log")).split('\n', Qt::SkipEmptyParts);
    return run;
}

const char LIST_ONE_DEVICE[] =
    "dfu-util 0.11\n\n"
    "Found DFU: [0483:df11] ver=2200, devnum=12, cfg=1, intf=0, path=\"1-4\", alt=1, "
    "name=\"@Option Bytes  /0x1FFFC000/01*016 e\", serial=\"3276387B3034\"\n"
    "Found DFU: [0483:df11] ver=2200, devnum=12, cfg=1, intf=0, path=\"1-4\", alt=0, "
    "name=\"@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg\", serial=\"3276387B3034\"\n";

const char LIST_TWO_DEVICES[] =
    "Found DFU: [0483:df11] ver=2200, devnum=12, cfg=1, intf=0, path=\"1-4\", alt=0, "
    "name=\"@Internal Flash  /0x08000000/04*016Kg\", serial=\"A\"\n"
    "Found DFU: [0483:df11] ver=2200, devnum=15, cfg=1, intf=0, path=\"3-1.2\", alt=0, "
    "name=\"@Internal Flash  /0x08000000/04*016Kg\", serial=\"B\"\n";

} // namespace

void tst_firmware::wrapperFindsDevices_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("index");
    QTest::addColumn<bool>("device");
    QTest::addColumn<QString>("path");
    QTest::newRow("none") << QByteArray("dfu-util 0.11\n") << "0" << false << "";
    QTest::newRow("one, listed once per memory") << QByteArray(LIST_ONE_DEVICE) << "0" << true << "1-4";
    QTest::newRow("second of two") << QByteArray(LIST_TWO_DEVICES) << "1" << true << "3-1.2";
    QTest::newRow("index beyond the devices") << QByteArray(LIST_ONE_DEVICE) << "1" << false << "";
}

void tst_firmware::wrapperFindsDevices()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, index);
    QFETCH(bool, device);
    QFETCH(QString, path);

    const QString work = iParent->path();
    QVERIFY(QDir().mkpath(work + "/bin"));
    QVERIFY(WriteAll(work + "/bin/dfu-util", FAKE_DFU_UTIL));
    QVERIFY(QFile::setPermissions(work + "/bin/dfu-util", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(WriteAll(work + "/list.txt", list));

    const WrapperRun run = RunWrapper(work, {"-c", "--de", index});
    QCOMPARE(run.iDfuUtilCalls, QStringList{"-l -d ,0483:df11"});
    QCOMPARE(cDfuTool::ReportsDevice(run.iOutput), device);
    QCOMPARE(run.iExitCode, device ? 0 : 1);
    if (device)
        QVERIFY2(run.iOutput.contains("(USB path " + path + ")"), qPrintable(run.iOutput));
    if (list.count("alt=0") == 0)
        QVERIFY(cDfuTool::ReportsNoDevice(run.iOutput));
}

void tst_firmware::wrapperFlashesAndVerifies_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("written and read back") << "good";
    QTest::newRow("second element reads back different") << "bad readback";
    QTest::newRow("not a DfuSe file") << "raw";
}

void tst_firmware::wrapperFlashesAndVerifies()
{
    QFETCH(QString, kind);

    const QString work = iParent->path();
    QVERIFY(QDir().mkpath(work + "/bin"));
    QVERIFY(QDir().mkpath(work + "/flash"));
    QVERIFY(WriteAll(work + "/bin/dfu-util", FAKE_DFU_UTIL));
    QVERIFY(QFile::setPermissions(work + "/bin/dfu-util", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(WriteAll(work + "/list.txt", LIST_ONE_DEVICE));

    const QByteArray first = Image().left(1000);
    const QByteArray second = Image().right(300);
    QVERIFY(WriteAll(work + "/flash/0x08000000", first));
    QVERIFY(WriteAll(work + "/flash/0x08010000", kind == "bad readback" ? QByteArray(300, '\xFF') : second));
    const QByteArray file =
        kind == "raw" ? Image() : DfuSeFile({qMakePair(0x08000000u, first), qMakePair(0x08010000u, second)});
    // The image path holds blanks and shell characters, as an installation may.
    const QString image = cDfuTool::ImagePath();
    QVERIFY(WriteAll(image, file));

    const WrapperRun run = RunWrapper(work, {"-c", "--de", "0", "-d", "--v", "--fn", image});
    const QString device = "-d ,0483:df11 -p 1-4 -a 0";
    QCOMPARE(run.iDfuUtilCalls.value(0), QString("-l -d ,0483:df11"));
    if (kind == "raw") {
        QCOMPARE(run.iDfuUtilCalls.size(), 1);
        QCOMPARE(run.iExitCode, 1);
        QVERIFY(!cDfuTool::ReportsVerified(run.iOutput));
        return;
    }
    QCOMPARE(run.iDfuUtilCalls.value(1), device + " -D " + image);
    QVERIFY(run.iDfuUtilCalls.value(2).startsWith(device + " -s 0x08000000:1000 -U "));
    QVERIFY(run.iDfuUtilCalls.value(3).startsWith(device + " -s 0x08010000:300 -U "));
    if (kind == "good") {
        QVERIFY2(cDfuTool::ReportsVerified(run.iOutput), qPrintable(run.iOutput));
        QCOMPARE(run.iExitCode, 0);
        QCOMPARE(run.iDfuUtilCalls.size(), 5);
        QVERIFY(run.iDfuUtilCalls.value(4).startsWith(device + " -s 0x08000000:4:leave -U "));
    } else {
        QVERIFY2(!cDfuTool::ReportsVerified(run.iOutput), qPrintable(run.iOutput));
        QVERIFY(run.iOutput.contains("Verify failed at 0x08010000"));
        QCOMPARE(run.iExitCode, 1);
        QCOMPARE(run.iDfuUtilCalls.size(), 4);   // the key stays in DFU mode
    }
}

QTEST_GUILESS_MAIN(tst_firmware)
#include "tst_firmware.moc"
