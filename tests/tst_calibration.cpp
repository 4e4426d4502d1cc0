/*
 * Tests the calibration page's logic without a GUI: the error codes cCalibrationCheck gives for
 * each edited field and points scheme, how cCalibration accepts, refuses or force-writes an edit,
 * how it applies the key's read reply and stores it as a .clb file, how file names are built from
 * a serial number, and how files are loaded back. Every cCalibration is built by NewCalibration,
 * whose send callback records each request in iSent, or refuses it while iLinkUp is false, so
 * tests count and parse what would reach the key. init gives each test its own temporary
 * installation copy and parser warning handler, and cleanup undoes both.
 */
#include "app/cAppDirectory.h"
#include "app/cConfigFiles.h"
#include "app/cUserLevel.h"
#include "maintenance/cCalibration.h"
#include "maintenance/cCalibrationCheck.h"
#include "maintenance/cCalibrationFile.h"
#include "maintenance/cCalibrationParameters.h"
#include "maintenance/cCalibrationRecord.h"
#include "protocol/cJsonParser.h"
#include "protocol/cJsonRequests.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>
#include <vector>

namespace {

using Changes = std::vector<std::pair<eCalibrationField, double>>;

// A valid six-point calibration: zeros at mid-scale, right readings above them, left
// readings below, the extra moment half the nominal one.
cCalibrationRecord ValidRecord(int aScheme)
{
    cCalibrationRecord record;
    record.iNm = 250;
    record.iNm2 = 125;
    record.iNolR = 32768;
    record.iNolL = 32768;
    // Right2 (50000) lies between the right zero and Right (60000), and Left2 (15000) between Left
    // (5000) and the zero, so no extra-point check fires until a row moves one of them.
    record.iRight = 60000;
    record.iRight2 = 50000;
    record.iLeft = 5000;
    record.iLeft2 = 15000;
    record.iOffset = 2048;
    record.iAmplify = 64;
    record.iGyroDeviation = 0.5f;
    record.iAngleCorrection = 12;
    record.iHeadStandardMm = 50;
    record.iKeyLengthMm = 800;
    // The scheme is narrowed to quint8; callers pass 0 to 3.
    record.iUsed = quint8(aScheme);
    return record;
}

// The JSON object of a request text as the key receives it (without its zero byte).
QJsonObject RequestObject(const QByteArray& aRequest)
{
    // If the text does not parse, fromJson gives a null document and object() an empty object, so
    // a test's value() lookups then read 0 or an empty string.
    QByteArray text = aRequest;
    if (text.endsWith('\0'))
        text.chop(1);
    return QJsonDocument::fromJson(text).object();
}

// A complete read reply: nolL 32750 differs from ValidRecord's 32768 and gyrocorrection is -12, so
// tests can tell these members were taken from the reply; used 3 selects the six-point scheme.
const QByteArray READ_REPLY =
    R"({"function_name":"FE_SettingsCalibrate_Read","nm":250,"offset":2048,"amplify":64,"right":60000,)"
    R"("left":5000,"nm2":125,"right2":50000,"left2":15000,"used":3,"nolR":32768,"nolL":32750,)"
    R"("gyrocorrection":-12,"gyrodeviation":0.5,"anglecorrention":12,"headstandartmm":50,"keylengthmm":800})";

} // namespace

// Registers Changes with Qt's meta-type system so it can be a QTest data column and be fetched
// with QFETCH; it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Changes)

class tst_calibration : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Each row gives the field that was edited, the scheme, the values laid over ValidRecord and
    // the expected error code, with 0 meaning accepted.
    void validation_data();
    void validation();
    void refusedEditPutsValueBackAndSendsNothing();
    void overrideCode_data();
    void overrideCode();
    void acceptedEditWritesEveryValue();
    void refusedSchemeChangeRestoresScheme();
    void schemeShowsItsPoints();

    void replyWritesFileBeforeValues();
    void replyTitleAndUnit_data();
    void replyTitleAndUnit();
    void replyKeepsWidthsAndRanges();

    void fileNameExample();
    void fileNameIsAlwaysInCalibrateFolder_data();
    void fileNameIsAlwaysInCalibrateFolder();
    void loadedFileWithoutUsedIsSchemeZero();
    void loadFailuresSendNothing();
    void saveToPcAsksKeyAndTellsWhere();

private:
    // The object is parented to the test object, so it is deleted with it and not at the end of
    // each test.
    cCalibration* NewCalibration();

    // Created by init and deleted by cleanup, so every test function and data row starts from a
    // fresh copy.
    QTemporaryDir* iInstallation = nullptr;
    // Every request text the send callback accepted, in sending order.
    QVector<QByteArray> iSent;
    // While false, the send callback refuses and records nothing, which stands for a lost link to
    // the key.
    bool iLinkUp = true;
    // Filled by the handler set in init; loadFailuresSendNothing counts it.
    QStringList iParserWarnings;
    // The shipped access codes: the override code is the Metrolog-with-override level's.
    cUserLevel iUserLevel;
};

void tst_calibration::init()
{
    // The QVERIFY fails the current test when the copy cannot be prepared.
    iInstallation = new QTemporaryDir;
    QVERIFY(TestSupport::UseInstallationCopy(*iInstallation));
    iSent.clear();
    iLinkUp = true;
    iParserWarnings.clear();
    // The lambda captures this; cleanup sets the handler back to nullptr, so it is not called
    // after the test.
    cJsonParser::SetWarningHandler([this](const QString& aText) { iParserWarnings << aText; });
    QJsonObject settings;
    // The result of the load is not checked; the access codes iUserLevel reads from these settings
    // decide the overrideCode rows.
    cConfigFiles::LoadJsonFile(iInstallation->path() + "/settings/settings.json", settings);
    iUserLevel.Load(settings);
}

void tst_calibration::cleanup()
{
    cJsonParser::SetWarningHandler(nullptr);
    // The directory path is cleared before the temporary directory it may point into is deleted.
    cAppDirectory::SetPath(QString());
    delete iInstallation;
    iInstallation = nullptr;
}

cCalibration* tst_calibration::NewCalibration()
{
    // The callback's bool result is the cCalibration's only sign that a request left; SaveToPc
    // relies on it.
    return new cCalibration(
        [this](const QByteArray& aRequest) {
            if (!iLinkUp)
                return false;
            iSent << aRequest;
            return true;
        },
        this);
}

// ---------------------------------------------------------------------------------------
// Checks of an edit

void tst_calibration::validation_data()
{
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<int>("code");

    using F = eCalibrationField;
    // The field is stored as an int and turned back into eCalibrationField in validation.
    auto row = [](const char* aName, F aChanged, int aScheme, Changes aChanges, int aCode) {
        QTest::newRow(aName) << int(aChanged) << aScheme << aChanges << aCode;
    };

    // Right zero: the window, then (with a left zero) the pair.
    row("zR 32868, top of the window", F::NolR, 0, {{F::NolR, 32868}}, 0);
    row("zR 32869 -> 1", F::NolR, 0, {{F::NolR, 32869}}, 1);
    row("zR 32668, bottom of the window", F::NolR, 0, {{F::NolR, 32668}}, 0);
    row("zR 32667 -> 1", F::NolR, 0, {{F::NolR, 32667}}, 1);
    // With a left zero (schemes 2 and 3) the right zero may be at most 100 above it: 32800 − 32700
    // = 100 passes, 32801 − 32700 = 101 gives 6; a right zero below the left one gives 5.
    row("zR 100 above zL, s2", F::NolR, 2, {{F::NolR, 32800}, {F::NolL, 32700}}, 0);
    row("zR 101 above zL, s2 -> 6", F::NolR, 2, {{F::NolR, 32801}, {F::NolL, 32700}}, 6);
    row("zR below zL, s3 -> 5", F::NolR, 3, {{F::NolR, 32700}, {F::NolL, 32750}}, 5);
    // Schemes 0 and 1 have no left zero, so the pair is not compared and 32801 passes on the
    // window alone.
    row("zR far from zL, s0: only the window", F::NolR, 0, {{F::NolR, 32801}, {F::NolL, 32000}}, 0);
    row("zR far from zL, s1: only the window", F::NolR, 1, {{F::NolR, 32801}, {F::NolL, 32000}}, 0);
    // 32869 is outside the window and 169 above the left zero; the pair's code replaces 1 instead
    // of both being reported.
    row("zR outside and far: 6 replaces 1", F::NolR, 2, {{F::NolR, 32869}, {F::NolL, 32700}}, 6);
    row("zR outside and below zL: 5 replaces 1", F::NolR, 3, {{F::NolR, 32667}, {F::NolL, 32700}}, 5);

    // Left zero: only with a left zero; outside the window ends the checks.
    row("zL 100 below zR, s2", F::NolL, 2, {{F::NolR, 32800}, {F::NolL, 32700}}, 0);
    row("zL 101 below zR, s2 -> 6", F::NolL, 2, {{F::NolR, 32800}, {F::NolL, 32699}}, 6);
    row("zL 101 below zR, s3 -> 6", F::NolL, 3, {{F::NolR, 32800}, {F::NolL, 32699}}, 6);
    row("zL above zR, s3 -> 5", F::NolL, 3, {{F::NolR, 32800}, {F::NolL, 32801}}, 5);
    // 32869 is outside the window, so 4 is returned and the pair check that would give 5 is not
    // reached.
    row("zL outside, above zR -> 4 only", F::NolL, 3, {{F::NolR, 32800}, {F::NolL, 32869}}, 4);
    row("zL outside below -> 4", F::NolL, 2, {{F::NolR, 32700}, {F::NolL, 32667}}, 4);
    // Without a left zero, no value of it is checked, even 1 or 65535.
    row("zL anything, s0", F::NolL, 0, {{F::NolL, 1}}, 0);
    row("zL anything, s1", F::NolL, 1, {{F::NolL, 65535}}, 0);

    // Right reading.
    row("R at zR -> 2", F::Right, 0, {{F::Right, 32768}}, 2);
    row("R one above zR", F::Right, 0, {{F::Right, 32769}}, 0);
    // In scheme 2, 32740 is above the right zero 32700 but not above the left zero 32750, giving
    // 7; scheme 0 ignores the left zero and accepts it.
    row("R not above zL, s2 -> 7", F::Right, 2, {{F::NolR, 32700}, {F::NolL, 32750}, {F::Right, 32740}}, 7);
    row("R not above zL, s0", F::Right, 0, {{F::NolR, 32700}, {F::NolL, 32750}, {F::Right, 32740}}, 0);
    // 100 is below both zeros; in scheme 3 the left-zero code 7 is returned instead of 2.
    row("R below both zeros, s3: 7 replaces 2", F::Right, 3, {{F::Right, 100}}, 7);

    // Left reading.
    row("L at zR -> 3", F::Left, 0, {{F::Left, 32768}}, 3);
    row("L one below zR", F::Left, 0, {{F::Left, 32767}}, 0);
    // 32750 is below the right zero 32800 but not below the left zero 32700, so scheme 3 gives 8
    // and scheme 1, without a left zero, accepts it.
    row("L not below zL, s3 -> 8", F::Left, 3, {{F::NolR, 32800}, {F::NolL, 32700}, {F::Left, 32750}}, 8);
    row("L not below zL, s1", F::Left, 1, {{F::NolR, 32800}, {F::NolL, 32700}, {F::Left, 32750}}, 0);

    // Extra point, right.
    row("R2 at zR, s1 -> 9", F::Right2, 1, {{F::Right2, 32768}}, 9);
    row("R2 at R, s1 -> 11", F::Right2, 1, {{F::Right2, 60000}}, 11);
    // 100 fails both bounds; only 9 is returned.
    row("R2 below zR and R, s3: 9 only", F::Right2, 3, {{F::Right2, 100}}, 9);
    row("R2 just below R, s3", F::Right2, 3, {{F::Right2, 59999}}, 0);
    // Schemes 0 and 2 hide the extra points, so any value of them passes.
    row("R2 hidden, s0", F::Right2, 0, {{F::Right2, 32768}}, 0);
    row("R2 hidden, s2", F::Right2, 2, {{F::Right2, 65535}}, 0);

    // Extra point, left.
    row("L2 at zR, s1 -> 10", F::Left2, 1, {{F::Left2, 32768}}, 10);
    row("L2 at L, s1 -> 12", F::Left2, 1, {{F::Left2, 5000}}, 12);
    // With a left zero it must also be below that zero: equal to 32700 gives 13 in scheme 3, while
    // scheme 1 accepts it.
    row("L2 at zL, s3 -> 13", F::Left2, 3, {{F::NolR, 32800}, {F::NolL, 32700}, {F::Left2, 32700}}, 13);
    row("L2 at zL, s1", F::Left2, 1, {{F::NolR, 32800}, {F::NolL, 32700}, {F::Left2, 32700}}, 0);
    // 40000 is above both zeros; the left-zero code 13 replaces 10.
    row("L2 above zR and zL, s3: 13 replaces 10", F::Left2, 3, {{F::Left2, 40000}}, 13);
    // Every rule on the extra left point is skipped in scheme 0.
    row("L2 hidden above zR, s0", F::Left2, 0, {{F::Left2, 32768}}, 0);
    row("L2 hidden at L, s0", F::Left2, 0, {{F::Left2, 5000}}, 0);
    row("L2 hidden at zL, s0", F::Left2, 0, {{F::NolR, 32800}, {F::NolL, 32700}, {F::Left2, 32700}}, 0);
    row("L2 hidden, s2", F::Left2, 2, {{F::Left2, 40000}}, 0);

    // The extra moment, whatever changed.
    row("nm2 equal to nm", F::Nm2, 0, {{F::Nm2, 250}}, 0);
    row("nm2 above nm -> 14", F::Nm2, 1, {{F::Nm2, 250.5}}, 14);
    row("nm lowered below nm2 -> 14", F::Nm, 0, {{F::Nm, 100}}, 14);
    // Code 14 is checked whatever field was edited, even fields with no rule of their own.
    row("14 from the offset", F::Offset, 0, {{F::Nm2, 300}}, 14);
    row("14 from the amplifier", F::Amplify, 0, {{F::Nm2, 300}}, 14);
    row("14 from the angle deviation", F::GyroDeviation, 0, {{F::Nm2, 300}}, 14);
    row("14 from the metal correction", F::AngleCorrection, 0, {{F::Nm2, 300}}, 14);
    row("14 from the head", F::HeadStandard, 0, {{F::Nm2, 300}}, 14);
    row("14 from the key length", F::KeyLength, 0, {{F::Nm2, 300}}, 14);
    row("14 from the balance resistor", F::BalanceResistor, 0, {{F::Nm2, 300}}, 14);
    row("14 from the points combo box", F::Points, 2, {{F::Nm2, 300}}, 14);
    // The moment check holds in scheme 0 too, although Nm2 is hidden there.
    row("14 with hidden extra points", F::Left2, 0, {{F::Nm2, 300}}, 14);
    // Right at the zero would give 2, but 14 is returned in its place.
    row("14 replaces 2", F::Right, 0, {{F::Right, 32768}, {F::Nm2, 300}}, 14);
}

void tst_calibration::validation()
{
    QFETCH(int, changed);
    QFETCH(int, scheme);
    QFETCH(Changes, changes);
    QFETCH(int, code);

    // Only the checks tied to the edited field run, on the record with every change already
    // applied through SetValue.
    cCalibrationRecord values = ValidRecord(scheme);
    for (const auto& change : changes)
        values.SetValue(change.first, change.second);
    QCOMPARE(cCalibrationCheck::ErrorCode(eCalibrationField(changed), values), code);
}

void tst_calibration::refusedEditPutsValueBackAndSendsNothing()
{
    cCalibration* calibration = NewCalibration();
    // Applying a reply sends nothing, which is why the first accepted edit below leaves exactly
    // one request.
    calibration->ApplyCalibrationReply(ValidRecord(2), cCalibration::UNITS_NM);
    const cCalibrationRecord before = calibration->Record();
    QSignalSpy refused(calibration, &cCalibration::editRefused);
    QSignalSpy warning(calibration, &cCalibration::warning);

    // zR 32800 against zL 32768 is fine; zL 32699 is then 101 below it.
    QCOMPARE(calibration->ParameterChanged(eCalibrationField::NolR, 32800, false), 0);
    // An accepted edit sends one write right away.
    QCOMPARE(iSent.size(), 1);
    QCOMPARE(calibration->ParameterChanged(eCalibrationField::NolL, 32699, false), 6);

    // The refused edit sends nothing and puts back only the field it touched: zL returns to 32768
    // while the accepted zR of 32800 stays.
    QCOMPARE(iSent.size(), 1);
    QCOMPARE(calibration->Record().iNolL, before.iNolL);
    QCOMPARE(calibration->Record().iNolR, quint16(32800));
    QCOMPARE(refused.size(), 1);
    // editRefused carries the field and the code; warning carries a title and a text that ends
    // with the code.
    QCOMPARE(refused.at(0).at(0).value<eCalibrationField>(), eCalibrationField::NolL);
    QCOMPARE(refused.at(0).at(1).toInt(), 6);
    QCOMPARE(warning.size(), 1);
    QCOMPARE(warning.at(0).at(0).toString(), QStringLiteral("Внимание!"));
    QCOMPARE(warning.at(0).at(1).toString(), QStringLiteral("Ошибка в данных: 6"));
}

void tst_calibration::overrideCode_data()
{
    // The code must match exactly: a longer code, a leading blank, an empty text or the
    // metrologist code without override does not allow a refused edit to be written.
    QTest::addColumn<QString>("accessCode");
    QTest::addColumn<bool>("written");
    QTest::newRow("947 writes") << "947" << true;
    QTest::newRow("386 (metrologist without override)") << "386" << false;
    QTest::newRow("9470") << "9470" << false;
    QTest::newRow("947 with a blank") << " 947" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_calibration::overrideCode()
{
    QFETCH(QString, accessCode);
    QFETCH(bool, written);

    cCalibration* calibration = NewCalibration();
    calibration->ApplyCalibrationReply(ValidRecord(0), cCalibration::UNITS_NM);
    QSignalSpy refused(calibration, &cCalibration::editRefused);

    // 32869 is one step above the window, so the code is 1 in every row; the override flag only
    // decides whether the value is still written.
    const int code =
        calibration->ParameterChanged(eCalibrationField::NolR, 32869, iUserLevel.IsCalibrationOverride(accessCode));
    QCOMPARE(code, 1);
    QCOMPARE(iSent.size(), written ? 1 : 0);
    QCOMPARE(refused.size(), written ? 0 : 1);
    // When refused, the right zero returns to ValidRecord's 32768.
    QCOMPARE(calibration->Record().iNolR, quint16(written ? 32869 : 32768));
    if (written)
        QCOMPARE(RequestObject(iSent.at(0)).value("nolR").toInt(), 32869);
}

void tst_calibration::acceptedEditWritesEveryValue()
{
    cCalibration* calibration = NewCalibration();
    // Scheme 3 with a distinct nolL and gyrocorrection, so the write shows they are taken from the
    // current record.
    cCalibrationRecord read = ValidRecord(3);
    read.iNolL = 32750;
    read.iGyroCorrection = -12;
    calibration->ApplyCalibrationReply(read, cCalibration::UNITS_NM);

    // 61000.7 passes the checks; the record keeps it as an integer reading.
    QCOMPARE(calibration->ParameterChanged(eCalibrationField::Right, 61000.7, false), 0);
    QCOMPARE(iSent.size(), 1);
    // The write request carries every member of the record, not only the edited one.
    const QJsonObject sent = RequestObject(iSent.at(0));
    QCOMPARE(sent.value("function_name").toString(), QStringLiteral("FE_SettingsCalibrate_Write"));
    QCOMPARE(sent.value("right").toInt(), 61000);   // truncated
    QCOMPARE(sent.value("used").toInt(), 3);
    QCOMPARE(sent.value("gyrocorrection").toInt(), -12);
    QCOMPARE(sent.value("nm").toDouble(), 250.0);
    QCOMPARE(sent.value("nm2").toDouble(), 125.0);
    QCOMPARE(sent.value("nolR").toInt(), 32768);
    QCOMPARE(sent.value("nolL").toInt(), 32750);
    QCOMPARE(sent.value("left").toInt(), 5000);
    QCOMPARE(sent.value("right2").toInt(), 50000);
    QCOMPARE(sent.value("left2").toInt(), 15000);
    QCOMPARE(sent.value("offset").toInt(), 2048);
    QCOMPARE(sent.value("amplify").toInt(), 64);
    QCOMPARE(sent.value("gyrodeviation").toDouble(), 0.5);
    QCOMPARE(sent.value("anglecorrention").toInt(), 12);
    QCOMPARE(sent.value("headstandartmm").toDouble(), 50.0);
    QCOMPARE(sent.value("keylengthmm").toDouble(), 800.0);

    // The balance resistor is not part of the record, but its change writes it all.
    QCOMPARE(calibration->ParameterChanged(eCalibrationField::BalanceResistor, 7, false), 0);
    QCOMPARE(iSent.size(), 2);
    QCOMPARE(RequestObject(iSent.at(1)).value("right").toInt(), 61000);
}

void tst_calibration::refusedSchemeChangeRestoresScheme()
{
    cCalibration* calibration = NewCalibration();
    cCalibrationRecord read = ValidRecord(0);
    read.iNm2 = 300;   // above nm: every change now fails with 14
    calibration->ApplyCalibrationReply(read, cCalibration::UNITS_NM);
    QSignalSpy schemes(calibration, &cCalibration::schemeChanged);

    // The new scheme is applied, the moment check fails with 14, and the scheme is put back to 0
    // without sending.
    QCOMPARE(calibration->PointsChanged(3, false), 14);
    QCOMPARE(calibration->Scheme(), 0);
    QCOMPARE(iSent.size(), 0);
    QCOMPARE(schemes.size(), 2);   // applied, then put back
    QCOMPARE(schemes.last().at(0).toInt(), 0);

    // With nm2 100 below nm 250, the same change is accepted, stored and written with used 3.
    read.iNm2 = 100;
    calibration->ApplyCalibrationReply(read, cCalibration::UNITS_NM);
    QCOMPARE(calibration->PointsChanged(3, false), 0);
    QCOMPARE(calibration->Scheme(), 3);
    QCOMPARE(RequestObject(iSent.last()).value("used").toInt(), 3);
}

void tst_calibration::schemeShowsItsPoints()
{
    using P = cCalibrationParameters;
    // Indexed by scheme: 0 has 3 points, 1 has 5, 2 has 4 and 3 has 6.
    const QStringList texts{"3 точки калибровки", "5 точек калибровки", "4 точки калибровки",
                            "6 точек калибровки"};
    for (int scheme = 0; scheme < P::SCHEME_COUNT; ++scheme) {
        QCOMPARE(P::SchemeText(scheme), texts.at(scheme));
        // The counts follow from the visibility below: 3 base points, plus the two extra readings
        // in schemes 1 and 3, plus the left zero in schemes 2 and 3, so scheme 3 has 3 + 2 + 1 =
        // 6.
        const bool extra = scheme == 1 || scheme == 3;
        const bool leftZero = scheme == 2 || scheme == 3;
        QCOMPARE(P::IsShown(eCalibrationField::Nm2, scheme), extra);
        QCOMPARE(P::IsShown(eCalibrationField::Right2, scheme), extra);
        QCOMPARE(P::IsShown(eCalibrationField::Left2, scheme), extra);
        QCOMPARE(P::IsShown(eCalibrationField::NolL, scheme), leftZero);
        QVERIFY(P::IsShown(eCalibrationField::NolR, scheme));
    }
    // Every ADC reading admits the full 16-bit range, the moments well beyond any key.
    for (eCalibrationField field : {eCalibrationField::Right, eCalibrationField::Left, eCalibrationField::Right2,
                                    eCalibrationField::Left2, eCalibrationField::NolR, eCalibrationField::NolL,
                                    eCalibrationField::Offset, eCalibrationField::Amplify}) {
        // 0 and 65535 are accepted and 65536 is not.
        QVERIFY(P::InRange(field, 0));
        QVERIFY(P::InRange(field, 65535));
        QVERIFY(!P::InRange(field, 65536));
    }
    QVERIFY(P::InRange(eCalibrationField::Nm, 5000));
    QVERIFY(P::InRange(eCalibrationField::Nm2, 5000));

    // Any other scheme changes nothing.
    cCalibration* calibration = NewCalibration();
    // Only 0 to SCHEME_COUNT − 1 are applied; 4 and −1 leave scheme 2 and emit no schemeChanged.
    calibration->ApplyPointsScheme(2);
    QSignalSpy schemes(calibration, &cCalibration::schemeChanged);
    calibration->ApplyPointsScheme(4);
    calibration->ApplyPointsScheme(-1);
    QCOMPARE(calibration->Scheme(), 2);
    QCOMPARE(schemes.size(), 0);
}

// ---------------------------------------------------------------------------------------
// The key's reply

void tst_calibration::replyWritesFileBeforeValues()
{
    cCalibration* calibration = NewCalibration();
    // The name a reply with nm 250, number 123 and serial A1 gives; see fileNameExample.
    const QString path = cCalibrationFile::Folder() + "/RWD250_0123_A1.clb";
    QVERIFY(!QFile::exists(path));
    bool fileThereFirst = false;
    // The lambda runs when recordChanged is emitted and notes whether the file already exists at
    // that moment.
    connect(calibration, &cCalibration::recordChanged, this, [&] { fileThereFirst = QFile::exists(path); });
    QSignalSpy saved(calibration, &cCalibration::fileSaved);

    // Both the raw reply text and its parsed object are passed; the file gets the text, the record
    // the object's values.
    calibration->ReadReplyReceived(READ_REPLY, QJsonDocument::fromJson(READ_REPLY).object(), 123, "A1",
                                   cCalibration::UNITS_NM);

    QVERIFY(fileThereFirst);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.at(0).at(0).toString(), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds the reply text as received, followed by a newline.
    QCOMPARE(file.readAll(), READ_REPLY + '\n');

    const cCalibrationRecord& record = calibration->Record();
    QCOMPARE(record.iNm, 250.0f);
    QCOMPARE(record.iRight, quint16(60000));
    QCOMPARE(record.iNolL, quint16(32750));
    QCOMPARE(record.iUsed, quint8(3));
    QCOMPARE(calibration->GyroCorrection(), qint16(-12));
    QCOMPARE(record.iKeyLengthMm, 800.0f);

    // A second reply replaces the file.
    QByteArray second = READ_REPLY;
    // The second reply differs only in its offset; the file must then hold just this text, so it
    // is replaced, not appended to.
    second.replace("\"offset\":2048", "\"offset\":2049");
    calibration->ReadReplyReceived(second, QJsonDocument::fromJson(second).object(), 123, "A1",
                                   cCalibration::UNITS_NM);
    // The file is closed and reopened to read the new content from the start.
    QVERIFY(file.seek(0));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), second + '\n');
}

void tst_calibration::replyTitleAndUnit_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("title");
    QTest::addColumn<float>("calibrationNm");
    QTest::newRow("Nm") << 0 << "Dynamometric key 250 Nm " << 250.0f;
    // 250 × 0.101972 = 25.493, shown as 25.49 in the title; CalibrationNm gives the moment in the
    // chosen unit.
    QTest::newRow("kgf·m") << 1 << "Dynamometric key 25.49 kgsm " << float(250 * 0.101972);
    // An unknown unit emits no title and leaves CalibrationNm at 0.
    QTest::newRow("unknown unit: title and moment unchanged") << 2 << QString() << 0.0f;
}

void tst_calibration::replyTitleAndUnit()
{
    QFETCH(int, units);
    QFETCH(QString, title);
    QFETCH(float, calibrationNm);

    cCalibration* calibration = NewCalibration();
    QSignalSpy titles(calibration, &cCalibration::titleChanged);
    calibration->ReadReplyReceived(READ_REPLY, QJsonDocument::fromJson(READ_REPLY).object(), 123, "A1", units);

    if (title.isEmpty()) {
        QCOMPARE(titles.size(), 0);
    } else {
        QCOMPARE(titles.size(), 1);
        QCOMPARE(titles.at(0).at(0).toString(), title);
    }
    QCOMPARE(calibration->CalibrationNm(), calibrationNm);
    // The file is named with the moment in Nm whatever the unit.
    QVERIFY(QFile::exists(cCalibrationFile::Folder() + "/RWD250_0123_A1.clb"));
    QCOMPARE(calibration->Record().iNm, 250.0f);
}

void tst_calibration::replyKeepsWidthsAndRanges()
{
    cCalibration* calibration = NewCalibration();
    calibration->ApplyCalibrationReply(ValidRecord(1), cCalibration::UNITS_NM);

    // Integers are truncated to their width; a scheme out of 0-3 and a moment beyond the
    // page's range leave what was there.
    const QByteArray reply =
        R"({"function_name":"FE_SettingsCalibrate_Read","nm":1e9,"right":70000,"used":7,)"
        R"("gyrocorrection":-5,"nm2":12.25})";
    calibration->ReadReplyReceived(reply, QJsonDocument::fromJson(reply).object(), 1, "S",
                                   cCalibration::UNITS_NM);
    const cCalibrationRecord& record = calibration->Record();
    // 70000 wraps to 4464 in a quint16.
    QCOMPARE(record.iRight, quint16(70000 - 65536));
    // used 7 is out of 0 to 3, so scheme 1 from ValidRecord stays; nm 1e9 is likewise rejected and
    // 250 stays.
    QCOMPARE(record.iUsed, quint8(1));
    QCOMPARE(record.iNm, 250.0f);
    QCOMPARE(record.iNm2, 12.25f);
    QCOMPARE(record.iGyroCorrection, qint16(-5));
    // Unlike a rejected value, an absent member replaces the old 5000.
    QCOMPARE(record.iLeft, quint16(0));   // absent members read as 0
}

// ---------------------------------------------------------------------------------------
// Calibration files

void tst_calibration::fileNameExample()
{
    // 249.6 rounds to 250, a slash in the serial becomes an underscore and an empty serial leaves
    // nothing between the last underscore and the extension; the number 123 appears as 0123 and 7
    // as 07.
    QCOMPARE(cCalibrationFile::FileName(250, 123, "A1"), QStringLiteral("RWD250_0123_A1.clb"));
    QCOMPARE(cCalibrationFile::FileName(249.6, 7, "a/b"), QStringLiteral("RWD250_07_a_b.clb"));
    QCOMPARE(cCalibrationFile::FileName(50, 123, ""), QStringLiteral("RWD50_0123_.clb"));
}

void tst_calibration::fileNameIsAlwaysInCalibrateFolder_data()
{
    // Serials that would name a path outside the folder, or characters that are invalid in file
    // names.
    QTest::addColumn<QString>("serialNumber");
    QTest::newRow("parent folders") << "../../x";
    QTest::newRow("backslashes") << "..\\..\\x";
    QTest::newRow("absolute") << "/tmp/x";
    QTest::newRow("drive") << "C:x";
    QTest::newRow("only dots") << "....";
    QTest::newRow("control characters") << QString("a\nb\tc") + QChar(0) + "d";
    QTest::newRow("reserved characters") << "a*b?c\"d<e>f|g";
    QTest::newRow("very long") << QString(5000, 'x');
}

void tst_calibration::fileNameIsAlwaysInCalibrateFolder()
{
    QFETCH(QString, serialNumber);

    // Whatever the serial, the name keeps its prefix and extension and has no "..", control
    // character or path or reserved character.
    const QString name = cCalibrationFile::FileName(250, 123, serialNumber);
    QVERIFY(name.startsWith("RWD250_0123_"));
    QVERIFY(name.endsWith(".clb"));
    QVERIFY(!name.contains(".."));
    for (QChar c : name) {
        QVERIFY2(c.unicode() >= 0x20 && !QStringLiteral("/\\:*?\"<>|").contains(c), qPrintable(name));
    }

    cCalibration* calibration = NewCalibration();
    calibration->ReadReplyReceived(READ_REPLY, QJsonDocument::fromJson(READ_REPLY).object(), 123, serialNumber,
                                   cCalibration::UNITS_NM);
    const QStringList files = QDir(cCalibrationFile::Folder()).entryList(QDir::Files);
    // init's fresh copy must leave the folder without files for this comparison to hold.
    QCOMPARE(files, QStringList{name});
    // Nothing was written anywhere else in the installation.
    const QStringList top = QDir(iInstallation->path()).entryList(QDir::Files);
    QVERIFY2(!top.join(' ').contains(".clb"), qPrintable(top.join(' ')));
}

void tst_calibration::loadedFileWithoutUsedIsSchemeZero()
{
    // Scheme 3 before the load, so the write shows that the missing used member becomes 0.
    cCalibration* calibration = NewCalibration();
    calibration->ApplyCalibrationReply(ValidRecord(3), cCalibration::UNITS_NM);

    // Several lines, joined without their line ends; nm2 above nm is not checked.
    const QString path = iInstallation->path() + "/hand-made.clb";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\"function_name\":\"FE_SettingsCalibrate_Read\",\r\n\"nm\":300.5,\"nm2\":400,\n"
               "\"right\":61000,\n\"gyrocorrection\":-7}\n");
    file.close();

    // It lacks most members: nothing is sent until the user confirms.
    QStringList missing;
    // Partial lists the missing members in this order; nm, nm2, right and gyrocorrection are
    // present and not listed.
    QCOMPARE(calibration->LoadFromFile(path, &missing), cCalibrationFile::eLoad::Partial);
    QCOMPARE(missing, QStringList({"offset", "amplify", "left", "right2", "left2", "used", "nolR", "nolL",
                                   "gyrodeviation", "anglecorrention", "headstandartmm", "keylengthmm"}));
    QCOMPARE(iSent.size(), 0);
    // The first call writes the pending record and returns true, the second finds nothing pending.
    QVERIFY(calibration->WritePendingLoad());
    QVERIFY(!calibration->WritePendingLoad());   // written once
    // The write is followed by a read request, so the page can show what the key then holds.
    QCOMPARE(iSent.size(), 2);
    const QJsonObject written = RequestObject(iSent.at(0));
    QCOMPARE(written.value("function_name").toString(), QStringLiteral("FE_SettingsCalibrate_Write"));
    // Absent members are sent as 0, so the scheme falls from 3 to 0 and nolR to 0.
    QCOMPARE(written.value("used").toInt(), 0);
    QCOMPARE(written.value("nm").toDouble(), 300.5);
    QCOMPARE(written.value("nm2").toDouble(), 400.0);
    QCOMPARE(written.value("right").toInt(), 61000);
    QCOMPARE(written.value("gyrocorrection").toInt(), -7);
    QCOMPARE(written.value("nolR").toInt(), 0);
    QCOMPARE(iSent.at(1), cJsonRequests::SettingsCalibrateRead());

    // The page shows what the key then reports: scheme 0.
    QByteArray echo = R"({"function_name":"FE_SettingsCalibrate_Read","nm":300.5,"nm2":400,"right":61000})";
    // The echo has no used member, so it is read as 0.
    calibration->ReadReplyReceived(echo, QJsonDocument::fromJson(echo).object(), 1, "S", cCalibration::UNITS_NM);
    QCOMPARE(calibration->Scheme(), 0);
}

void tst_calibration::loadFailuresSendNothing()
{
    cCalibration* calibration = NewCalibration();
    QSignalSpy red(calibration, &cCalibration::redMessage);

    // A file that cannot be opened gives NotOpened and one red message.
    QCOMPARE(calibration->LoadFromFile(iInstallation->path() + "/missing.clb"), cCalibrationFile::eLoad::NotOpened);
    QCOMPARE(red.size(), 1);
    QCOMPARE(red.at(0).at(0).toString(), QStringLiteral("Warning! JSON format not opened!"));

    const QString notJson = iInstallation->path() + "/not-json.clb";
    const QString notObject = iInstallation->path() + "/not-object.clb";
    // Each QFile closes, and so flushes, when it leaves scope at the end of the loop body.
    for (const auto& file : {std::make_pair(notJson, QByteArray("nm=250\n")),
                             std::make_pair(notObject, QByteArray("[1,2,3]\n"))}) {
        QFile f(file.first);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file.second);
    }
    // Neither text that is not JSON nor a JSON array is accepted; each leaves one parser warning
    // and no red message.
    QCOMPARE(calibration->LoadFromFile(notJson), cCalibrationFile::eLoad::NotJson);
    QCOMPARE(calibration->LoadFromFile(notObject), cCalibrationFile::eLoad::NotJson);
    QCOMPARE(iParserWarnings.size(), 2);
    QCOMPARE(red.size(), 1);
    QCOMPARE(iSent.size(), 0);

    // JSON objects without a single calibration member would set the key's calibration
    // to zeros: an empty object, a template export picked through "All Files".
    for (const QByteArray& text : {QByteArray("{}\n"), QByteArray(R"({"FioTypes":[{"Text1":"A"}],"nmax":5})")}) {
        const QString path = iInstallation->path() + "/no-calibration.clb";
        QFile f(path);
        // Truncate empties the reused path before the second text is written.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        cCalibrationRecord untouched;
        untouched.iNm = 7;
        // cCalibrationFile::Load leaves the record untouched on NoCalibration, which the 7 proves.
        QCOMPARE(cCalibrationFile::Load(path, untouched), cCalibrationFile::eLoad::NoCalibration);
        QCOMPARE(untouched.iNm, 7.0f);
        // LoadFromFile reports it with NoCalibrationText and leaves nothing pending to write.
        QCOMPARE(calibration->LoadFromFile(path), cCalibrationFile::eLoad::NoCalibration);
        QCOMPARE(red.last().at(0).toString(), cCalibration::NoCalibrationText(path));
        QVERIFY(!calibration->WritePendingLoad());
    }
    // One red message for the missing file plus one for each file without calibration: 1 + 2 = 3.
    QCOMPARE(red.size(), 3);
    QCOMPARE(iSent.size(), 0);
}

void tst_calibration::saveToPcAsksKeyAndTellsWhere()
{
    cCalibration* calibration = NewCalibration();
    // The unit is kgf·m, yet the file name still uses 250 Nm.
    calibration->ApplyCalibrationReply(ValidRecord(0), cCalibration::UNITS_KGF_M);
    QSignalSpy warning(calibration, &cCalibration::warning);

    // Saving sends exactly one read request and reports the folder and the file name on separate
    // lines.
    QVERIFY(calibration->SaveToPc(123, "A1"));
    QCOMPARE(iSent, QVector<QByteArray>{cJsonRequests::SettingsCalibrateRead()});
    QCOMPARE(warning.size(), 1);
    QCOMPARE(warning.at(0).at(0).toString(), QStringLiteral("Внимание!"));
    QCOMPARE(warning.at(0).at(1).toString(), QStringLiteral("Калибровка ключа сохранена на компьютере!\n")
                                                 + cCalibrationFile::Folder() + "\nRWD250_0123_A1.clb");

    // Without a link nothing is asked, and nothing is claimed.
    iLinkUp = false;
    // When the send callback refuses, SaveToPc returns false and shows no message.
    QVERIFY(!calibration->SaveToPc(123, "A1"));
    QCOMPARE(warning.size(), 1);
}

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(tst_calibration)
#include "tst_calibration.moc"
