// The two gates of the application: the version gate driven by versions.json, and the
// user level decided from the access code, whose codes the installation keeps as salted
// digests in settings.json.

#include "app/cAccessCode.h"
#include "app/cConfigFiles.h"
#include "app/cGlobalData.h"
#include "app/cUserLevel.h"
#include "app/cVersionChecker.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Registers eLevel with the meta-type system, which QTest::addColumn<eLevel> and QFETCH need
// before the level can be a data column in the access-code tests.
Q_DECLARE_METATYPE(cUserLevel::eLevel)

namespace {

using eLevel = cUserLevel::eLevel;
using eGroup = cUserLevel::eGroup;

// The exact title the version gate emits when the firmware is outside an entry's range;
// versionGate compares the first argument of the warning signal with it.
const QString VERSION_TITLE = QStringLiteral("Внимание! Функция не поддерживается. Обновите встроенное ПО ключа");
// Title and text expected when the firmware is in range but the entry's SecureLevel differs from
// the level asked for.
const QString LEVEL_TITLE = QStringLiteral("Внимание!");
const QString LEVEL_TEXT = QStringLiteral("Функция не доступна для данного пользователя!");

// Every message that passes through Qt's logging during one test, filled by CaptureLog and emptied
// by init, so each test sees only its own lines.
QStringList gLog;

void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& aMessage)
{
    gLog.append(aMessage);
}

// Builds one versions.json entry; the function name is a QJsonValue rather than a string so a row
// can put a number there and check that it never matches.
QJsonObject Entry(const QJsonValue& aFunction, int aMin, int aMax, const QString& aLevel)
{
    return QJsonObject{{"Functionality", aFunction}, {"MinVersion", aMin}, {"MaxVersion", aMax}, {"SecureLevel", aLevel}};
}

// Wraps entries under the member the checker reads; passing a non-array lets a row check that such
// a file gates nothing.
QJsonObject Versions(const QJsonArray& aEntries)
{
    return QJsonObject{{"VersionChecker", aEntries}};
}

// The expected warning text. The rows show the version written as a leading 0 followed by the
// decimal number: 99 gives "099", 201 gives "0201", 0 gives "00" and a minimum of 100 gives
// "0100".
QString VersionText(const QString& aCurrent, const QString& aMinimum)
{
    return QStringLiteral("Текущая версия ПО ключа: (%1)\nМинимальная версия: (%2)").arg(aCurrent, aMinimum);
}

// settings.json with these digests as its access codes.
QJsonObject SecuritySettings(const QJsonObject& aCodes)
{
    // Nests the codes at Settings/Security/AccessCodes, the path cUserLevel reads and
    // settingsHoldNoClearCode walks.
    return QJsonObject{{"Settings", QJsonObject{{"Security", QJsonObject{{"AccessCodes", aCodes}}}}}};
}

// A digest made quickly: the tests do not need the shipped iteration count.
QString QuickDigest(const QString& aCode)
{
    // A 16-byte salt and 10 iterations keep each digest cheap; digests made here still parse as
    // valid, since the rows that use them expect matches.
    return cAccessCode::Make(aCode, QByteArray("0123456789abcdef"), 10);
}

// Every string and number in a JSON value, depth first.
void CollectValues(const QJsonValue& aValue, QStringList& aTexts)
{
    // Object member names are collected as well as values, so a code used as a key would also be
    // caught.
    if (aValue.isObject()) {
        const QJsonObject object = aValue.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            aTexts.append(it.key());
            CollectValues(it.value(), aTexts);
        }
    } else if (aValue.isArray()) {
        for (const QJsonValue& item : aValue.toArray())
            CollectValues(item, aTexts);
    } else if (aValue.isString()) {
        aTexts.append(aValue.toString());
    } else if (aValue.isDouble()) {
        // Seventeen significant digits in 'g' form print an integral number without a fraction or
        // exponent, so a code stored as a JSON number appears as plain digits. Booleans and null
        // add nothing.
        aTexts.append(QString::number(aValue.toDouble(), 'g', 17));
    }
}

QJsonObject ShippedSettings()
{
    QJsonObject settings;
    // Reads the settings.json installed beside the test binary, so the shipped file itself is what
    // gets checked.
    cConfigFiles::LoadJsonFile(TestSupport::BinDir() + QStringLiteral("/settings/settings.json"), settings);
    return settings;
}

} // namespace

// Checks both gates through their public calls only, feeding each one a JSON object built in
// memory or the shipped files.
class tst_feature_gating : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        gLog.clear();
        // Routes every log message into gLog for the test that follows; missingCodesAreLogged
        // reads those messages back.
        qInstallMessageHandler(CaptureLog);
    }
    // Passing nullptr puts Qt's default handler back, so output after the test is printed as
    // usual.
    void cleanup() { qInstallMessageHandler(nullptr); }

    void versionGate_data()
    {
        QTest::addColumn<QJsonObject>("versions");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("title");   // empty: no warning
        QTest::addColumn<QString>("text");

        // Range 100 to 200 inclusive for level "all"; the first six rows probe both ends and one
        // step outside each.
        const QJsonObject range = Versions({Entry("CalibrateButton", 100, 200, "all")});
        QTest::newRow("lowest version of the range") << range << 100 << "all" << true << "" << "";
        QTest::newRow("highest version of the range") << range << 200 << "all" << true << "" << "";
        QTest::newRow("one below the range") << range << 99 << "all" << false << VERSION_TITLE
                                             << VersionText("099", "0100");
        QTest::newRow("one above names the minimum too") << range << 201 << "all" << false << VERSION_TITLE
                                                         << VersionText("0201", "0100");
        QTest::newRow("no key yet: version 0") << range << 0 << "all" << false << VERSION_TITLE
                                               << VersionText("00", "0100");
        // Version 99 with a level that would also fail: only the version warning comes, so the
        // version is checked before the level.
        QTest::newRow("version before level") << range << 99 << "someone" << false << VERSION_TITLE
                                              << VersionText("099", "0100");

        // The entry says "ALL" but the call asks for "all", and that is refused, so the level
        // comparison is case-sensitive.
        QTest::newRow("level compared with its case")
            << Versions({Entry("CalibrateButton", 100, 200, "ALL")}) << 150 << "all" << false << LEVEL_TITLE
            << LEVEL_TEXT;
        // The first entry for the function decides alone. Firmware 300 is outside 100–200 and is
        // refused even though the second entry's 0–9999 would allow it.
        QTest::newRow("first entry refuses, second would allow")
            << Versions({Entry("CalibrateButton", 100, 200, "all"), Entry("CalibrateButton", 0, 9999, "all")}) << 300
            << "all" << false << VERSION_TITLE << VersionText("0300", "0100");
        QTest::newRow("first entry allows, second would refuse")
            << Versions({Entry("CalibrateButton", 0, 9999, "all"), Entry("CalibrateButton", 100, 200, "ALL")}) << 50
            << "all" << true << "" << "";
        QTest::newRow("entries of other functions are passed over")
            << Versions({Entry("Upgrade", 0, 10, "x"), Entry("CalibrateButton", 0, 9999, "all")}) << 500 << "all"
            << true << "" << "";

        // From here on the checker refuses without any warning: no file, no matching entry,
        // entries that are not an array, a name that is not a string.
        QTest::newRow("no versions.json") << QJsonObject() << 150 << "all" << false << "" << "";
        QTest::newRow("no entry for the function")
            << Versions({Entry("Upgrade", 0, 9999, "all")}) << 150 << "all" << false << "" << "";
        QTest::newRow("entries not an array")
            << QJsonObject{{"VersionChecker", Entry("CalibrateButton", 0, 9999, "all")}} << 150 << "all" << false
            << "" << "";
        QTest::newRow("a name that is not a string never matches")
            << Versions({Entry(42, 0, 9999, "all")}) << 150 << "all" << false << "" << "";
    }

    void versionGate()
    {
        QFETCH(QJsonObject, versions);
        QFETCH(int, firmware);
        QFETCH(QString, level);
        QFETCH(bool, allowed);
        QFETCH(QString, title);
        QFETCH(QString, text);

        cGlobalData data;
        data.versionsJson = versions;
        // The column is an int, so it is cast to the key's 16-bit version field.
        data.keyFirmwareVersion = quint16(firmware);
        cVersionChecker checker(&data);
        QSignalSpy warnings(&checker, &cVersionChecker::warning);

        // Warnings are checked after the call because the title column decides whether one warning
        // or none is expected.
        QCOMPARE(checker.VersionChecker(QStringLiteral("CalibrateButton"), level), allowed);
        if (title.isEmpty()) {
            QCOMPARE(warnings.count(), 0);
        } else {
            QCOMPARE(warnings.count(), 1);
            QCOMPARE(warnings[0][0].toString(), title);
            QCOMPARE(warnings[0][1].toString(), text);
        }
    }

    // The gate reads the file's contents and the key's version at each call.
    void versionGateFollowsTheConnectedKey()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        cGlobalData data;
        // The file does not exist, so versionsJson ends up without entries and the first call is
        // refused silently.
        cConfigFiles::LoadJsonFile(dir.filePath("versions.json"), data.versionsJson);   // there is none
        cVersionChecker checker(&data);
        QSignalSpy warnings(&checker, &cVersionChecker::warning);
        QVERIFY(!checker.VersionChecker(cVersionChecker::CALIBRATE_BUTTON, cVersionChecker::LEVEL_ALL));
        QCOMPARE(warnings.count(), 0);

        cConfigFiles::LoadJsonFile(TestSupport::BinDir() + "/settings/versions.json", data.versionsJson);
        // Once the shipped file is loaded, the firmware version the data starts with is refused
        // and warned about.
        QVERIFY(!checker.VersionChecker(cVersionChecker::CALIBRATE_BUTTON, cVersionChecker::LEVEL_ALL));
        QCOMPARE(warnings.count(), 1);
        data.keyFirmwareVersion = 100;   // the shipped file offers calibration from firmware 100 on
        // The same checker now allows the call with no further warning, which shows the firmware
        // version is read at each call and not kept.
        QVERIFY(checker.VersionChecker(cVersionChecker::CALIBRATE_BUTTON, cVersionChecker::LEVEL_ALL));
        QCOMPARE(warnings.count(), 1);
    }

    // The codes shipped in settings.json, as a user types them into the message field.
    void shippedAccessCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<eLevel>("level");
        QTest::addColumn<bool>("calibrationOverride");

        // The clear codes of the shipped digests. The remaining rows show that a match must be
        // exact: spaces, a line end, a prefix or extra digits all fall back to Viewer.
        QTest::newRow("service") << "00473910" << eLevel::Service << false;
        QTest::newRow("metrolog") << "386" << eLevel::Metrolog << false;
        QTest::newRow("metrolog with override") << "947" << eLevel::Metrolog << true;
        QTest::newRow("master") << "6195" << eLevel::Master << false;
        QTest::newRow("operator") << "7042" << eLevel::Operator << false;
        QTest::newRow("trailing blank") << "386 " << eLevel::Viewer << false;
        QTest::newRow("leading blank") << " 6195" << eLevel::Viewer << false;
        QTest::newRow("code with a line end") << "7042\n" << eLevel::Viewer << false;
        QTest::newRow("prefix of a code") << "0047391" << eLevel::Viewer << false;
        QTest::newRow("code with more after it") << "61950" << eLevel::Viewer << false;
        QTest::newRow("empty field") << "" << eLevel::Viewer << false;
        QTest::newRow("any other text") << "hello" << eLevel::Viewer << false;
    }

    void shippedAccessCodes()
    {
        QFETCH(QString, code);
        QFETCH(eLevel, level);
        QFETCH(bool, calibrationOverride);

        const cUserLevel levels(ShippedSettings());
        // Five valid codes, one per level that has a code, so a shipped digest that stopped
        // parsing would fail here for every row.
        QCOMPARE(levels.ValidCodeCount(), 5);
        const cUserLevel::Decision decision = levels.Decide(code);
        QCOMPARE(decision.iLevel, level);
        QCOMPARE(decision.iCalibrationOverride, calibrationOverride);
        // Only the Service level shows the service files; every decision also carries the same
        // groups that Groups() reports for its level.
        QCOMPARE(decision.iServiceFilesShown, level == eLevel::Service);
        QCOMPARE(decision.iEnabledGroups, cUserLevel::Groups(level));
    }

    // settings.json holds digests only: no string, number or member name in it is one of
    // the codes.
    void settingsHoldNoClearCode()
    {
        QFile file(TestSupport::BinDir() + "/settings/settings.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        QVERIFY(document.isObject());
        QStringList values;
        CollectValues(document.object(), values);
        // The last value is the service code without its leading zeros, which is how that code
        // would appear if it were stored as a JSON number.
        for (const char* code : {"00473910", "386", "947", "6195", "7042", "473910"})
            QVERIFY2(!values.contains(QLatin1String(code)), code);

        const QJsonObject codes =
            document.object()["Settings"].toObject()["Security"].toObject()["AccessCodes"].toObject();
        QCOMPARE(codes.size(), 5);
        for (auto it = codes.begin(); it != codes.end(); ++it) {
            const cAccessCode digest = cAccessCode::Parse(it.value().toString());
            QVERIFY2(digest.IsValid(), qPrintable(it.key()));
            // Shipped digests must use at least the default iteration count, unlike the quick
            // digests these tests make.
            QVERIFY(digest.Iterations() >= cAccessCode::DEFAULT_ITERATIONS);
        }
    }

    // The first matching level in the order Service, Metrolog, MetrologOverride, Master,
    // Operator wins, even when an installer gives two levels the same code.
    void firstMatchingCodeWins_data()
    {
        QTest::addColumn<QJsonObject>("codes");
        QTest::addColumn<QString>("code");
        QTest::addColumn<eLevel>("level");
        QTest::addColumn<bool>("calibrationOverride");

        // QJsonObject keeps its keys sorted, so Master comes before Service there. Service winning
        // shows the order comes from cUserLevel, not from the JSON.
        QTest::newRow("service before master")
            << QJsonObject{{"Master", QuickDigest("x1")}, {"Service", QuickDigest("x1")}} << "x1" << eLevel::Service
            << false;
        QTest::newRow("metrolog before its override")
            << QJsonObject{{"MetrologOverride", QuickDigest("m")}, {"Metrolog", QuickDigest("m")}} << "m"
            << eLevel::Metrolog << false;
        QTest::newRow("override before master")
            << QJsonObject{{"Master", QuickDigest("m")}, {"MetrologOverride", QuickDigest("m")}} << "m"
            << eLevel::Metrolog << true;
        QTest::newRow("master before operator")
            << QJsonObject{{"Operator", QuickDigest("AbC")}, {"Master", QuickDigest("AbC")}} << "AbC"
            << eLevel::Master << false;
        QTest::newRow("letter case counts")
            << QJsonObject{{"Master", QuickDigest("AbC")}} << "abc" << eLevel::Viewer << false;
        // This salt is too short for a valid digest. The entry is skipped as invalid and Operator
        // still matches.
        QTest::newRow("a broken code does not hide the next")
            << QJsonObject{{"Master", "pbkdf2-sha256$10$0011$00"}, {"Operator", QuickDigest("p")}} << "p"
            << eLevel::Operator << false;
        QTest::newRow("no codes at all") << QJsonObject() << "6195" << eLevel::Viewer << false;
    }

    void firstMatchingCodeWins()
    {
        QFETCH(QJsonObject, codes);
        QFETCH(QString, code);
        QFETCH(eLevel, level);
        QFETCH(bool, calibrationOverride);

        const cUserLevel levels(SecuritySettings(codes));
        QCOMPARE(levels.Level(code), level);
        QCOMPARE(levels.IsCalibrationOverride(code), calibrationOverride);
    }

    void missingCodesAreLogged()
    {
        // Only Operator holds a valid digest. Master's clear text does not parse, so it is logged
        // as missing together with the three absent levels.
        const cUserLevel levels(SecuritySettings(QJsonObject{{"Operator", QuickDigest("p")}, {"Master", "6195"}}));
        QCOMPARE(levels.ValidCodeCount(), 1);
        for (const char* member : {"Service", "Metrolog", "MetrologOverride", "Master"})
            QVERIFY2(gLog.contains(QStringLiteral("Access code %1 in settings.json is missing or not a valid digest")
                                       .arg(member)),
                     member);
        // A valid entry produces no log line at all.
        QVERIFY(!gLog.join('\n').contains("Operator"));
        // A code written in clear where a digest belongs is refused, not compared as text.
        QCOMPARE(levels.Level("6195"), eLevel::Viewer);
    }

    // What the README's openssl and python3 commands print is read and verified: a digest
    // in upper case with colons (openssl kdf) and in lower case (hashlib).
    void digestFormats_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("matches");   // the code it was made from
        QTest::addColumn<QString>("other");     // a code it must not match

        // PBKDF2-HMAC-SHA256("6195", salt 00112233445566778899aabbccddeeff, 1000 iterations, 32 bytes),
        // computed with `openssl kdf` and hashlib.pbkdf2_hmac.
        const QString salt = "00112233445566778899aabbccddeeff";
        // A 32-byte digest as 64 lowercase hex characters, the form hashlib prints.
        const QString digest = "fb15f0701ac24477bad6e482cc48cba234772084dc90d8c2d9ed48a5ac719f50";
        QString openssl;
        // Rewrites the digest in pairs as upper-case hex joined by colons, "fb15..." becoming
        // "FB:15:...", the way openssl kdf prints it.
        for (int i = 0; i < digest.size(); i += 2)
            openssl += (i ? ":" : "") + digest.mid(i, 2).toUpper();

        QTest::newRow("hashlib") << "pbkdf2-sha256$1000$" + salt + "$" + digest << true << "6195" << "6196";
        // The "other" code is the right code with a trailing blank, so verification does not trim
        // its input.
        QTest::newRow("openssl kdf") << "pbkdf2-sha256$1000$" + salt + "$" + openssl << true << "6195" << "6195 ";
        QTest::newRow("made here") << cAccessCode::Make("Код 7", QByteArray(16, '\x5a'), 50) << true << "Код 7"
                                   << "код 7";
        QTest::newRow("other scheme") << "pbkdf2-sha1$1000$" + salt + "$" + digest << false << "" << "6195";
        QTest::newRow("digest cut short") << "pbkdf2-sha256$1000$" + salt + "$" + digest.left(62) << false << ""
                                          << "6195";
        QTest::newRow("salt too short") << "pbkdf2-sha256$1000$0011$" + digest << false << "" << "6195";
        QTest::newRow("no iterations") << "pbkdf2-sha256$0$" + salt + "$" + digest << false << "" << "6195";
        QTest::newRow("not hex") << "pbkdf2-sha256$1000$" + salt + "$" + digest.left(63) + "g" << false << ""
                                 << "6195";
        // A clear code is not a digest; the row checks that it does not even verify against its
        // own text.
        QTest::newRow("clear code") << "6195" << false << "" << "6195";
    }

    void digestFormats()
    {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        QFETCH(QString, matches);
        QFETCH(QString, other);

        const cAccessCode code = cAccessCode::Parse(line);
        QCOMPARE(code.IsValid(), valid);
        if (valid)
            QVERIFY(code.Verify(matches));
        // Runs for every row: a valid digest refuses the wrong code, and an invalid one refuses
        // everything.
        QVERIFY(!code.Verify(other));
        // An empty string never verifies, whether the digest is valid or not.
        QVERIFY(!code.Verify(QString()));
    }

    // Everything a level unlocks is locked first, and the Operator never gets the ranges.
    void levelTable()
    {
        const QVector<eGroup> all = cUserLevel::AllGroups();
        // AllGroups must list every group once, in a count that assumes CalibrationFiles is the
        // last group and the groups are numbered from zero.
        QCOMPARE(all.size(), int(eGroup::CalibrationFiles) + 1);
        for (eLevel level : {eLevel::Viewer, eLevel::Operator, eLevel::Master, eLevel::Metrolog, eLevel::Service})
            for (eGroup group : cUserLevel::Groups(level))
                QVERIFY(all.contains(group));
        QVERIFY(cUserLevel::Groups(eLevel::Viewer).isEmpty());
        // Viewer and Service both unlock no groups.
        QVERIFY(cUserLevel::Groups(eLevel::Service).isEmpty());
        const QVector<eGroup> operatorGroups = cUserLevel::Groups(eLevel::Operator);
        QVERIFY(!operatorGroups.contains(eGroup::RecordRanges));
        QVERIFY(!operatorGroups.contains(eGroup::RecordButtons));
        QVERIFY(operatorGroups.contains(eGroup::EraseRecords));
        // Master unlocks twelve groups. Metrolog's six are checked by object name, in the order
        // Groups returns them.
        QCOMPARE(cUserLevel::Groups(eLevel::Master).size(), 12);

        QStringList metrologNames;
        for (eGroup group : cUserLevel::Groups(eLevel::Metrolog))
            metrologNames.append(cUserLevel::GroupObjectName(group));
        QCOMPARE(metrologNames, (QStringList{"frAmplifier", "frMoment", "frAngleCorrection", "frSettingsHead",
                                             "frSettingsCalibrateRight", "frCalFiles"}));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, since no widget is created here.
QTEST_GUILESS_MAIN(tst_feature_gating)
#include "tst_feature_gating.moc"
