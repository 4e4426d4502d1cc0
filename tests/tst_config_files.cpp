// The configuration files beside the executable: settings.ini as a data stream of three
// values, the two JSON files, and the global state's defaults.

#include "app/cConfigFiles.h"
#include "app/cGlobalData.h"
#include "app/cLocaleCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

namespace {

// Messages caught by CaptureLog since the current test began.
QStringList gLog;

// Keeps only the message text, so tests compare whole log lines regardless of type or source.
void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& aMessage)
{
    gLog.append(aMessage);
}

QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    // An empty array when the file cannot be opened, so a missing file never equals expected
    // bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& aPath, const QByteArray& aBytes)
{
    // Opening WriteOnly truncates an existing file before the bytes are written.
    QFile file(aPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(aBytes);
}

// settings.ini as the first start writes it: 0.0, "127.0.0.1", a null string.
QByteArray DefaultSettingsIniBytes()
{
    // The whole layout is 8 + 4 + 18 + 4 = 34 bytes; the cut rows below stop at 20, eight bytes
    // into the address, and at 30, just before the null-string marker.
    QByteArray bytes = QByteArray::fromHex("0000000000000000"     // double 0.0, big-endian
                                           "00000012");           // 18 bytes of UTF-16 follow
    // Each character becomes two bytes, zero first, so the nine characters of the address fill the
    // 18 bytes announced before them.
    for (char c : QByteArray("127.0.0.1")) {
        bytes.append('\0');
        bytes.append(c);
    }
    bytes.append(QByteArray::fromHex("ffffffff"));                // null string
    return bytes;
}

} // namespace

class tst_config_files : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test starts with an empty log and its own handler; cleanup puts Qt's default
        // handler back.
        gLog.clear();
        qInstallMessageHandler(CaptureLog);
    }
    void cleanup() { qInstallMessageHandler(nullptr); }

    void globalDataStartsEmptyAndResetSetsTheDefaultAddress()
    {
        cGlobalData data;
        QVERIFY(data.storedSettings.pcAddress.isEmpty());
        QCOMPARE(data.storedSettings.reservedNumber, 0.0);
        QCOMPARE(data.iActiveInterface, cGlobalData::INTERFACE_NONE);
        QCOMPARE(data.keyFirmwareVersion, quint16(0));
        // None of the pointer members is set by construction.
        QVERIFY(!data.statusLabel && !data.fileListTimer && !data.jsonEventsTimer && !data.iUsbLink);

        data.storedSettings.pcAddress = "192.168.4.2";
        // ResetKeyState replaces the edited address with the default one.
        data.ResetKeyState();
        QCOMPARE(data.storedSettings.pcAddress, QString("127.0.0.1"));
        QCOMPARE(cGlobalData::ProgramVersionText(), QString("6.20"));
    }

    void freshSettingsIniHasTheExactLayoutAndReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        cGlobalData first;
        first.ResetKeyState();
        QVERIFY(cConfigFiles::WriteSettingsIni(path, first.storedSettings));
        // Compared as hex so that a mismatch prints the differing bytes.
        QCOMPARE(ReadAll(path).toHex(), DefaultSettingsIniBytes().toHex());

        cGlobalData second;
        QVERIFY(cConfigFiles::ReadSettingsIni(path, second.storedSettings));
        QCOMPARE(second.storedSettings.pcAddress, QString("127.0.0.1"));
        QCOMPARE(second.storedSettings.reservedNumber, 0.0);
        // The null reserved text reads back as null, not merely empty.
        QVERIFY(second.storedSettings.reservedText.isNull());
    }

    void settingsIniKeepsAllThreeValues()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        const cStoredSettings written{-2.5, QString::fromUtf8("10.0.0.7"), QString::fromUtf8("примечание")};
        QVERIFY(cConfigFiles::WriteSettingsIni(path, written));
        // Rewriting a longer file with a shorter one leaves nothing of the old behind.
        QVERIFY(cConfigFiles::WriteSettingsIni(path, cStoredSettings{1.0, "1.2.3.4", QString()}));
        cStoredSettings read;
        QVERIFY(cConfigFiles::ReadSettingsIni(path, read));
        QCOMPARE(read.reservedNumber, 1.0);
        QCOMPARE(read.pcAddress, QString("1.2.3.4"));
        QVERIFY(read.reservedText.isNull());

        // Writing the longer settings again brings back all three values, non-ASCII text included.
        QVERIFY(cConfigFiles::WriteSettingsIni(path, written));
        QVERIFY(cConfigFiles::ReadSettingsIni(path, read));
        QCOMPARE(read.reservedNumber, written.reservedNumber);
        QCOMPARE(read.pcAddress, written.pcAddress);
        QCOMPARE(read.reservedText, written.reservedText);
    }

    void unreadableSettingsIniLeavesTheValues_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("missing") << false << QByteArray();
        QTest::newRow("empty") << true << QByteArray();
        QTest::newRow("cut inside the address") << true << DefaultSettingsIniBytes().left(20);
        QTest::newRow("without the reserved text") << true << DefaultSettingsIniBytes().left(30);
        // The length field announces far more bytes than the file holds.
        QTest::newRow("address longer than the file")
            << true << QByteArray::fromHex("0000000000000000" "7ffffff0" "0031");
    }
    void unreadableSettingsIniLeavesTheValues()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        if (exists)
            WriteAll(path, bytes);
        cStoredSettings settings{0.0, "127.0.0.1", QString()};
        // Every row fails to read and keeps the values the caller passed in.
        QVERIFY(!cConfigFiles::ReadSettingsIni(path, settings));
        QCOMPARE(settings.pcAddress, QString("127.0.0.1"));
        QCOMPARE(settings.reservedNumber, 0.0);
    }

    void settingsIniInAMissingFolderCannotBeWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("no-such-folder/settings.ini");
        // Writing fails and no file appears; the missing folder is not created.
        QVERIFY(!cConfigFiles::WriteSettingsIni(path, cStoredSettings{0.0, "127.0.0.1", QString()}));
        QVERIFY(!QFile::exists(path));
    }

    void loadJsonFile_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("good");
        QTest::newRow("object") << true << QByteArray(R"({"Settings": {"Excel": {"ReportTemplateName": "r.xlsx"}}})") << true;
        QTest::newRow("missing") << false << QByteArray() << false;
        QTest::newRow("not JSON") << true << QByteArray(R"({"Settings": )") << false;
        QTest::newRow("an array") << true << QByteArray(R"([{"Settings": 1}])") << false;
        // An empty object counts as a failure, like an array or broken text.
        QTest::newRow("empty object") << true << QByteArray("{}") << false;
        QTest::newRow("empty file") << true << QByteArray() << false;
    }
    void loadJsonFile()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, text);
        QFETCH(bool, good);
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.json");
        if (exists)
            WriteAll(path, text);

        // The target is replaced, not merged, so an earlier content never survives.
        QJsonObject target{{"Stale", 1}};
        // Success logs one line with the path; any failure, a missing file included, logs the same
        // line with " has errors!" appended.
        cConfigFiles::LoadJsonFile(path, target);

        QVERIFY(!target.contains("Stale"));
        if (good) {
            QCOMPARE(target.value("Settings").toObject().value("Excel").toObject().value("ReportTemplateName").toString(),
                     QString("r.xlsx"));
            QCOMPARE(gLog, QStringList{"JSON file " + path});
        } else {
            QVERIFY(target.isEmpty());
            QCOMPARE(gLog, QStringList{"JSON file " + path + " has errors!"});
        }
    }

    void cyrillicCodecIsFoundAndFileNamesKeepTheirEncoding()
    {
        QTextCodec* cyrillic = cLocaleCodec::Cyrillic();
        QVERIFY(cyrillic);
        // Checks that the codec turns these two letters into the expected two single bytes.
        QCOMPARE(cyrillic->fromUnicode(QString::fromUtf8("Жё")), QByteArray("\xC6\xB8"));

        QTextCodec* before = QTextCodec::codecForLocale();
        // Apply returns the locale codec in force once it has run.
        QTextCodec* after = cLocaleCodec::Apply();
#ifdef Q_OS_WIN
        // On Windows the Cyrillic codec becomes the locale codec.
        QCOMPARE(after, cyrillic);
#else
        // File names on this system go through the locale codec; it must stay as it was.
        QCOMPARE(after, before);
        QCOMPARE(QTextCodec::codecForLocale(), before);
#endif
    }
};

QTEST_GUILESS_MAIN(tst_config_files)
#include "tst_config_files.moc"
