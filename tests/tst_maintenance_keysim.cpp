// Calibration and backup/restore through the real window against keysim: a metrologist
// edits the key's calibration on the calibration page (with the keypad) and the key holds
// the edit at once, an edit that fails its checks is refused and never reaches the key,
// a calibration saved to a file and loaded back restores the key, and the live values of
// the key's calibration state are shown. On the database page a full backup of records
// and templates restored into a fresh key leaves it with the same files, the key's log
// is read and the measurements are cleared.

#include "maintenance/cCalibration.h"
#include "maintenance/cCalibrationFile.h"
#include "reports/cResultsModel.h"
#include "tests/WindowOnKeysim.h"
#include "tests/support/WarningBoxes.h"
#include "ui/pages/cCalibrationPage.h"
#include "ui/pages/cDatabasePage.h"
#include "ui/pages/cFileChooser.h"
#include "ui/pages/cResultsPage.h"
#include "ui/popups/PopupA.h"
#include "ui/popups/PopupMsg.h"
#include "ui/popups/PopupQ.h"
#include "ui/popups/cPopupHost.h"
#include "ui/widgets/cButtonLevel.h"
#include "ui/widgets/cParameter.h"
#include "ui/widgets/cRecord.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QUrl>
#include <QtTest>

using namespace WindowOnKeysim;

namespace {

// The shipped access codes (settings.json holds their digests).
const QString METROLOG_CODE = "386";
const QString MASTER_CODE = "6195";
const int CALIBRATION_ENTRY = 3;
const int DATABASE_ENTRY = 2;
const QStringList TEMPLATE_FILES = {"FioTypes", "WheelTypes", "UzelTypes"};

// Answers the pages' dialogs as the user would.
class cAnsweringChooser : public cFileChooser
{
public:
    explicit cAnsweringChooser(QStringList* aAsked) : iAsked(aAsked) {}
    QString Directory(QWidget*, const QString& aTitle) override
    {
        iAsked->append(aTitle);
        return iFolder;
    }
    QString OpenFile(QWidget*, const QString& aTitle, const QString&, const QString&) override
    {
        iAsked->append(aTitle);
        return iFile;
    }
    QStringList* iAsked;
    QString iFolder;
    QString iFile;
};

QStringList gLog;
QtMessageHandler gPreviousHandler = nullptr;

void CaptureLog(QtMsgType, const QMessageLogContext&, const QString& aMessage)
{
    gLog.append(aMessage);
}

int CountLog(const QString& aPrefix)
{
    return int(std::count_if(gLog.cbegin(), gLog.cend(), [&aPrefix](const QString& aLine) { return aLine.startsWith(aPrefix); }));
}

// Takes the place of the desktop's text viewer.
class cViewer : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& aUrl) { opened.append(aUrl); }
};

// The keypad as the user presses it: the parameter's button, the clean key, the
// digits, OK.
bool TypeOnKeypad(cPopupHost* aPopups, cParameter* aParameter, const QString& aDigits)
{
    QTest::mouseClick(aParameter->button(), Qt::LeftButton);
    PopupA* keypad = aPopups->keypad();
    if (!keypad->isVisible() || keypad->parameter() != aParameter)
        return false;
    QTest::mouseClick(keypad->cleanButton(), Qt::LeftButton);
    for (QChar key : aDigits) {
        QPushButton* button = key == '.' ? keypad->dotButton() : keypad->digitButton(key.digitValue());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QTest::mouseClick(keypad->okButton(), Qt::LeftButton);
    return !keypad->isVisible();
}

int KeyInt(const QJsonObject& aCalibration, const char* aName)
{
    return int(aCalibration.value(QLatin1String(aName)).toDouble(-1));
}

} // namespace

class tst_maintenance_keysim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QFile::exists(TestSupport::KeysimPath()), "keysim is not built"); }
    void init()
    {
        gLog.clear();
        gPreviousHandler = qInstallMessageHandler(CaptureLog);
    }
    void cleanup()
    {
        qInstallMessageHandler(gPreviousHandler);
        CloseWarningBoxes();
    }

    void metrologistEditsSavesAndRestoresTheKeysCalibration()
    {
        cRig rig;
        QVERIFY2(rig.Start(1), "keysim was not connected and mirrored");
        cWindowPages& pages = rig.Pages();
        cCalibration* calibration = pages.Calibration();
        QTRY_COMPARE_WITH_TIMEOUT(calibration->Record().iNm, 250.0, KEY_REPLY_MS);
        const QJsonObject original = rig.KeyCalibration();
        QCOMPARE(KeyInt(original, "right"), 60000);
        QCOMPARE(KeyInt(original, "nolR"), 32768);

        QVERIFY(rig.EnterSettings(METROLOG_CODE, CALIBRATION_ENTRY));
        cCalibrationPage* page = pages.CalibrationPage();
        QVERIFY(page && page->isVisible());
        cParameter* right = page->Parameter(eCalibrationField::Right);
        cParameter* zero = page->Parameter(eCalibrationField::NolR);
        QCOMPARE(right->value(), 60000.0);
        QVERIFY(right->button()->isEnabled());

        // The key on the calibration bench: its live values reach the page and change.
        QVERIFY(rig.sim.Command("calibrate on"));
        QSet<QString> readings;
        QVERIFY2(QTest::qWaitFor([&] {
                     readings.insert(page->LiveAdcLabel()->text());
                     readings.remove(QString());
                     return readings.size() >= 3;
                 }, 15000),
                 qPrintable(QStringList(readings.values()).join(',')));
        const int adc = page->LiveAdcLabel()->text().toInt();
        QCOMPARE(page->LivePercentLabel()->text(), QString::number(adc / 65535.0 * 100.0, 'f', 0));
        QVERIFY2(QRegularExpression("^-?\\d+\\.\\d\\d$").match(page->LiveMomentLabel()->text()).hasMatch(),
                 qPrintable(page->LiveMomentLabel()->text()));
        QVERIFY(rig.sim.Command("calibrate off"));

        // Saved to a file on the PC: the key's reply as it came, named after the key.
        QStringList asked;
        auto* chooser = new cAnsweringChooser(&asked);
        page->SetFileChooser(std::unique_ptr<cFileChooser>(chooser));
        const QString saved = cCalibrationFile::Path("RWD250_0123_KS000001.clb");
        // Every read of the calibration writes the file, the connection's too.
        QVERIFY(QFile::exists(saved));
        QVERIFY(QFile::remove(saved));
        QTest::mouseClick(page->SaveToPcButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), KEY_REPLY_MS);
        QTRY_VERIFY(!WarningBoxes().isEmpty());
        QCOMPARE(WarningBoxes().first()->windowTitle(), QString("Внимание!"));
        QVERIFY2(WarningBoxes().first()->informativeText().startsWith("Калибровка ключа сохранена на компьютере!\n"),
                 qPrintable(WarningBoxes().first()->informativeText()));
        CloseWarningBoxes();
        const QByteArray fileText = ReadAll(saved);
        QVERIFY(fileText.endsWith('\n'));
        QJsonObject fromFile = QJsonDocument::fromJson(fileText).object();
        QCOMPARE(fromFile.take("function_name").toString(), QString("FE_SettingsCalibrate_Read"));
        QCOMPARE(fromFile, original);

        // An accepted edit is written to the key at once.
        QVERIFY(TypeOnKeypad(rig.Window().PopupHost(), right, "61000"));
        QTRY_COMPARE_WITH_TIMEOUT(KeyInt(rig.KeyCalibration(), "right"), 61000, KEY_REPLY_MS);
        QVERIFY(WarningBoxes().isEmpty());

        // An edit that fails its check (the zero outside its window): refused with its
        // code, put back, and the key keeps its zero.
        QVERIFY(TypeOnKeypad(rig.Window().PopupHost(), zero, "32869"));
        QTRY_VERIFY(!WarningBoxes().isEmpty());
        QCOMPARE(WarningBoxes().first()->windowTitle(), QString("Внимание!"));
        QCOMPARE(WarningBoxes().first()->informativeText(), QString("Ошибка в данных: 1"));
        CloseWarningBoxes();
        QCOMPARE(zero->value(), 32768.0);
        // The queue is first in, first out: once two later status polls are answered, a
        // write sent with the refusal would have reached the key.
        const int polls = CountLog("JSON RX: {\"function_name\":\"FE_JsonNotification_Status\"");
        QTRY_VERIFY_WITH_TIMEOUT(CountLog("JSON RX: {\"function_name\":\"FE_JsonNotification_Status\"") >= polls + 2,
                                 KEY_REPLY_MS);
        const QJsonObject afterRefusal = rig.KeyCalibration();
        QCOMPARE(KeyInt(afterRefusal, "nolR"), 32768);
        QCOMPARE(KeyInt(afterRefusal, "right"), 61000);
        // The edge of the window is accepted.
        QVERIFY(TypeOnKeypad(rig.Window().PopupHost(), zero, "32868"));
        QTRY_COMPARE_WITH_TIMEOUT(KeyInt(rig.KeyCalibration(), "nolR"), 32868, KEY_REPLY_MS);
        QVERIFY(WarningBoxes().isEmpty());

        // The file saved before the edits, loaded back: the key holds the saved values
        // again, and the page shows them.
        chooser->iFile = saved;
        QTest::mouseClick(page->LoadFromPcButton(), Qt::LeftButton);
        QCOMPARE(asked, QStringList{"File Calibrate settings"});
        QTRY_COMPARE_WITH_TIMEOUT(rig.KeyCalibration(), original, KEY_REPLY_MS);
        QTRY_COMPARE_WITH_TIMEOUT(right->value(), 60000.0, KEY_REPLY_MS);
        QCOMPARE(zero->value(), 32768.0);
        QVERIFY(WarningBoxes().isEmpty());

        // Five points: the extra points are checked and written with the scheme.
        page->PointsCombo()->setCurrentIndex(1);
        QTRY_COMPARE_WITH_TIMEOUT(KeyInt(rig.KeyCalibration(), "used"), 1, KEY_REPLY_MS);
        QVERIFY(WarningBoxes().isEmpty());
        QVERIFY(page->Parameter(eCalibrationField::Right2)->isShown());

        // A file with no calibration in it (an empty object) is refused and nothing
        // reaches the key: it would have set every value to 0.
        const QJsonObject beforeEmpty = rig.KeyCalibration();
        const QString emptyPath = rig.folder.path() + "/empty.clb";
        QVERIFY(WriteAll(emptyPath, "{}\n"));
        chooser->iFile = emptyPath;
        QTest::mouseClick(page->LoadFromPcButton(), Qt::LeftButton);
        cPopupHost* popups = rig.Window().PopupHost();
        QVERIFY(popups->message()->isVisible());
        QCOMPARE(popups->message()->messageLabel()->text(), cCalibration::NoCalibrationText(emptyPath));
        QVERIFY(!popups->question()->isVisible());
        popups->CloseMessage();
        const int pollsAfterEmpty = CountLog("JSON RX: {\"function_name\":\"FE_JsonNotification_Status\"");
        QTRY_VERIFY_WITH_TIMEOUT(
            CountLog("JSON RX: {\"function_name\":\"FE_JsonNotification_Status\"") >= pollsAfterEmpty + 2,
            KEY_REPLY_MS);
        QCOMPARE(rig.KeyCalibration(), beforeEmpty);

        // A file edited by hand reaches the key as it stands, without the checks (its
        // zero is outside the window), and a file without "used" loads as three points
        // once the user has agreed to the missing member being written as 0.
        QJsonObject edited = original;
        edited.insert("nolR", 32900);
        edited.remove("used");
        const QString editedPath = rig.folder.path() + "/edited by hand.clb";
        QVERIFY(WriteAll(editedPath, QJsonDocument(edited).toJson(QJsonDocument::Indented)));
        chooser->iFile = editedPath;
        QTest::mouseClick(page->LoadFromPcButton(), Qt::LeftButton);
        QVERIFY(popups->question()->isVisible());
        QVERIFY2(popups->question()->label()->text().contains("used"), qPrintable(popups->question()->label()->text()));
        QCOMPARE(KeyInt(rig.KeyCalibration(), "nolR"), 32768);
        QTest::mouseClick(popups->question()->yesButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(KeyInt(rig.KeyCalibration(), "nolR"), 32900, KEY_REPLY_MS);
        QCOMPARE(KeyInt(rig.KeyCalibration(), "used"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(page->PointsCombo()->currentIndex(), 0, KEY_REPLY_MS);
        QTRY_COMPARE_WITH_TIMEOUT(zero->value(), 32900.0, KEY_REPLY_MS);
        QVERIFY(!page->Parameter(eCalibrationField::Right2)->isShown());
        QVERIFY(WarningBoxes().isEmpty());
    }

    // The results of one record, its measurements cleared from the memory panel: the
    // key's file of that record loses them, every other record stays byte for byte.
    void oneRecordsMeasurementsClearedFromTheResults()
    {
        cRig rig;
        QVERIFY2(rig.Start(4), "keysim was not connected and mirrored");
        QMap<QString, QByteArray> before = Files(rig.RecordFolder());
        QString name;
        KeyRecord record;
        for (auto it = before.cbegin(); it != before.cend() && name.isEmpty(); ++it) {
            KeyRecord::Decode(it.value(), &record);
            if (!record.iEntries.isEmpty())
                name = it.key();
        }
        QVERIFY(!name.isEmpty());

        // Down the levels to that record, as the user walks them.
        cResultsPage* results = rig.Pages().ResultsPage();
        cRecord& levels = *rig.Pages().RecordLevels();
        const QStringList values{QString::number(record.iOperator), QString::number(record.iWheel),
                                 record.iOperationNumber, QString::number(record.iAssembly)};
        for (int level = 0; level < cRecord::LevelCount; ++level) {
            if (results->tabLevels()->currentIndex() == 4)
                break;
            if (levels.levelOnShow() != level)
                continue;   // a level the key does not use was passed
            QTRY_VERIFY(levels.shownCount(level) > 0);
            cButtonLevel* button = nullptr;
            for (int i = 0; i < levels.shownCount(level) && !button; ++i)
                if (levels.button(level, i)->value() == values[level])
                    button = levels.button(level, i);
            QVERIFY2(button, qPrintable(QString("level %1 has no %2").arg(level).arg(values[level])));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QTRY_COMPARE(results->tabLevels()->currentIndex(), 4);
        QCOMPARE(results->Summary().iName, name);
        QCOMPARE(results->resultsModel()->rowCount(), record.iEntries.size());

        QTest::mouseClick(results->memoryCleanButton(), Qt::LeftButton);
        PopupQ* question = rig.Window().PopupHost()->question();
        QVERIFY(question->isVisible());
        QTest::mouseClick(question->yesButton(), Qt::LeftButton);
        QVERIFY2(QTest::qWaitFor([&] {
                     return rig.desk->Idle() && KeyRecord::Read(rig.RecordFolder() + "/" + name).iEntries.isEmpty();
                 }, 30000),
                 qPrintable(rig.desk->Report(rig.root)));
        const KeyRecord after = KeyRecord::Read(rig.RecordFolder() + "/" + name);
        QCOMPARE(after.iOperationNumber, record.iOperationNumber);
        QCOMPARE(after.iBoltCount, record.iBoltCount);
        const QMap<QString, QByteArray> now = Files(rig.RecordFolder());
        for (const QString& other : before.keys())
            if (other != name)
                QVERIFY2(now.value(other) == before.value(other), qPrintable(other));
        // The mirror follows the key, and the results on show with it.
        QTRY_VERIFY_WITH_TIMEOUT(rig.desk->Mirrors(rig.root), KEY_REPLY_MS);
        QVERIFY(!rig.Window().PopupHost()->message()->isVisible());
    }

    void backupRestoredIntoAFreshKeyAndTheDatabaseActions()
    {
        QTemporaryDir backup;
        QVERIFY(backup.isValid());
        const QString recordsFolder = backup.path() + "/records";
        const QString templatesFolder = backup.path() + "/templates";
        QVERIFY(QDir().mkpath(recordsFolder) && QDir().mkpath(templatesFolder));
        QMap<QString, QByteArray> keyRecords;
        QMap<QString, QByteArray> keyTemplates;
        {
            // Seven sample records: the last has no measured entry.
            cRig rig;
            QVERIFY2(rig.Start(7), "keysim was not connected and mirrored");
            keyRecords = Files(rig.RecordFolder());
            for (const QString& name : TEMPLATE_FILES)
                keyTemplates.insert(name, ReadAll(rig.root + "/templates/" + name));
            QVERIFY(rig.EnterSettings(MASTER_CODE, DATABASE_ENTRY));
            cDatabasePage* page = rig.Pages().DatabasePage();
            QVERIFY(page && page->isVisible());
            QStringList asked;
            auto* chooser = new cAnsweringChooser(&asked);
            page->SetFileChooser(std::unique_ptr<cFileChooser>(chooser));

            // The full backup: records, then templates.
            chooser->iFolder = recordsFolder;
            QTest::mouseClick(page->Button(cDatabasePage::eAction::SaveRecords), Qt::LeftButton);
            chooser->iFolder = templatesFolder;
            QTest::mouseClick(page->Button(cDatabasePage::eAction::SaveTemplates), Qt::LeftButton);
            QCOMPARE(asked, (QStringList{"Select a Directory for save records", "Select a Directory for save templates"}));
            QCOMPARE(Files(recordsFolder), keyRecords);
            for (const QString& name : TEMPLATE_FILES)
                QVERIFY2(ReadAll(templatesFolder + "/" + name) == keyTemplates.value(name), qPrintable(name));
            QVERIFY(!rig.Window().PopupHost()->message()->isVisible());

            // The key's log: an old local copy is replaced by the key's.
            const QString localLog = cMirrorPath::Root() + "/log/log.txt";
            QVERIFY(QDir().mkpath(cMirrorPath::Root() + "/log"));
            QVERIFY(WriteAll(localLog, "an old log of another key\n"));
            cViewer viewer;
            QDesktopServices::setUrlHandler("file", &viewer, "Open");
            QTest::mouseClick(page->Button(cDatabasePage::eAction::ReadKeyLog), Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(viewer.opened.size(), 1, KEY_REPLY_MS);
            QDesktopServices::unsetUrlHandler("file");
            QCOMPARE(viewer.opened.first().toLocalFile(), localLog);
            QCOMPARE(ReadAll(localLog), ReadAll(rig.root + "/log/log.txt"));

            // Clearing the measurements: asked first; every record ends with count 0,
            // and the record that had none is left byte for byte.
            const QString empty = [&] {
                for (auto it = keyRecords.cbegin(); it != keyRecords.cend(); ++it)
                    if (KeyRecord::Read(rig.RecordFolder() + "/" + it.key()).iEntries.isEmpty())
                        return it.key();
                return QString();
            }();
            QVERIFY(!empty.isEmpty());
            QTest::mouseClick(page->Button(cDatabasePage::eAction::EraseMeasures), Qt::LeftButton);
            PopupQ* question = rig.Window().PopupHost()->question();
            QVERIFY(question->isVisible());
            QTest::mouseClick(question->yesButton(), Qt::LeftButton);
            QVERIFY2(QTest::qWaitFor([&] {
                         if (!rig.desk->Idle())
                             return false;
                         for (const QString& name : keyRecords.keys())
                             if (!KeyRecord::Read(rig.RecordFolder() + "/" + name).iEntries.isEmpty())
                                 return false;
                         return true;
                     }, 30000),
                     qPrintable(rig.desk->Report(rig.root)));
            QCOMPARE(ReadAll(rig.RecordFolder() + "/" + empty), keyRecords.value(empty));
            for (const QString& name : keyRecords.keys()) {
                const KeyRecord before = [&] {
                    KeyRecord r;
                    KeyRecord::Decode(keyRecords.value(name), &r);
                    return r;
                }();
                const KeyRecord after = KeyRecord::Read(rig.RecordFolder() + "/" + name);
                QCOMPARE(after.iOperationNumber, before.iOperationNumber);
                QCOMPARE(after.iBoltCount, before.iBoltCount);
                QCOMPARE(after.iHighMoment, before.iHighMoment);
                // A record with entries loses its product number with them.
                QCOMPARE(after.iProductNumber, before.iEntries.isEmpty() ? before.iProductNumber : QString());
            }
            QVERIFY(rig.desk->Mirrors(rig.root));
            QVERIFY(!rig.Window().PopupHost()->message()->isVisible());
        }

        // A fresh key: its record and template folders exist and are empty.
        cRig fresh;
        const QString freshRoot = fresh.folder.path() + "/fresh";
        QVERIFY(QDir().mkpath(freshRoot + "/dbsett") && QDir().mkpath(freshRoot + "/templates"));
        QVERIFY2(fresh.Start(0, QJsonObject(), freshRoot),
                 qPrintable("the fresh keysim was not connected: " + (fresh.desk ? fresh.desk->Report(freshRoot) : QString())));
        QVERIFY(Files(fresh.RecordFolder()).isEmpty());
        QVERIFY(fresh.EnterSettings(MASTER_CODE, DATABASE_ENTRY));
        cDatabasePage* page = fresh.Pages().DatabasePage();
        QStringList asked;
        auto* chooser = new cAnsweringChooser(&asked);
        page->SetFileChooser(std::unique_ptr<cFileChooser>(chooser));
        chooser->iFolder = recordsFolder;
        QTest::mouseClick(page->Button(cDatabasePage::eAction::UploadRecords), Qt::LeftButton);
        QVERIFY2(QTest::qWaitFor([&] { return fresh.desk->Idle() && Files(fresh.RecordFolder()) == keyRecords; }, 60000),
                 qPrintable(fresh.desk->Report(fresh.root)));
        chooser->iFolder = templatesFolder;
        QTest::mouseClick(page->Button(cDatabasePage::eAction::UploadTemplates), Qt::LeftButton);
        QVERIFY2(QTest::qWaitFor([&] {
                     if (!fresh.desk->Idle())
                         return false;
                     for (const QString& name : TEMPLATE_FILES)
                         if (ReadAll(fresh.root + "/templates/" + name) != keyTemplates.value(name))
                             return false;
                     return true;
                 }, 60000),
                 qPrintable(fresh.desk->Report(fresh.root)));
        QCOMPARE(asked, (QStringList{"Select a Directory for get records", "Select a Directory with templates"}));
        QVERIFY(!fresh.Window().PopupHost()->message()->isVisible());
        // The window's mirror follows the restored key.
        QTRY_VERIFY_WITH_TIMEOUT(fresh.desk->Mirrors(fresh.root), KEY_REPLY_MS);
    }
};

QTEST_MAIN(tst_maintenance_keysim)
#include "tst_maintenance_keysim.moc"
