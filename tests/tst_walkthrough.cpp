// The main workflow through the real window, with mouse clicks and key presses on its
// widgets, against keysim on Wi-Fi (UDP loopback): connect, walk the menu levels to a
// record and judge its bolts, save the CSV report, enter the settings with a master's
// code, create a record, rename an operator, rename the key, rename a menu level, open
// the About page, and check that a wrong code leaves every settings group locked.
//
// keysim starts with one record of our own making (three bolts: in range, above the
// upper limit, below the lower one), so that the verdicts and colours are known.
//
// The window listens on the PC's UDP port 32555: this test holds the udp32555 lock.

#include "app/cUserLevel.h"
#include "keysim/cKeyContent.h"
#include "records/RecordHeader.h"
#include "records/cRecordFile.h"
#include "records/cTemplates.h"
#include "reports/cCsvReport.h"
#include "reports/cResultsModel.h"
#include "tests/FileExchangeFixture.h"
#include "ui/cLeftMenu.h"
#include "ui/cWindowPages.h"
#include "ui/pages/cAboutPage.h"
#include "ui/pages/cParametersPage.h"
#include "ui/pages/cRecordPage.h"
#include "ui/pages/cReportActions.h"
#include "ui/pages/cResultsPage.h"
#include "ui/pages/cTemplatesPage.h"
#include "ui/pages/cUserLevelGroups.h"
#include "ui/widgets/cButtonLevel.h"
#include "ui/widgets/cParameter.h"
#include "ui/widgets/cRecord.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace FileExchangeFixture;

namespace {

// Not keysim's default address, nor the other Wi-Fi tests' one.
const char* const WALK_KEY_ADDRESS = "127.0.0.24";
const int CONNECT_MS = 30000;
const int KEY_MS = 15000;

const QString MASTER_CODE = "6195";
const QString WRONG_CODE = "6196";

const QString OPERATION_NUMBER = "W000000001";
const float LOW_MOMENT = 40;
const float HIGH_MOMENT = 60;
struct Bolt
{
    float iMoment;
    const char* iVerdict;
    QColor iForeground;
    QColor iBackground;
};
const QVector<Bolt> BOLTS = {
    {50, "OK", Qt::black, Qt::white},
    {70, "NG", Qt::red, QColor(200, 200, 200)},
    {30, "NG", Qt::darkYellow, QColor(200, 200, 200)},
};

// The record keysim starts with: operator, wheel and assembly unit 0, the bolts above
// with angles inside their range whatever the algorithm.
QString PlantRecord(const QString& aKeyRoot)
{
    const int algorithm = cKeyContent::Assemblies().Entry(0).Algorithm();
    cRecordFile record;
    record.iHeader = RecordHeader::NewRecord(OPERATION_NUMBER, quint8(algorithm), 0, 0, 0);
    record.iHeader.iLowMoment = LOW_MOMENT;
    record.iHeader.iHighMoment = HIGH_MOMENT;
    record.iHeader.iLowAngle = 10;
    record.iHeader.iHighAngle = 90;
    record.iHeader.iBoltCount = quint16(BOLTS.size() + 1);
    record.iHeader.iMeasuredCount = quint16(BOLTS.size());
    for (const Bolt& bolt : BOLTS) {
        MeasureEntry entry;
        entry.iMoment = bolt.iMoment;
        entry.iAngle = 45;
        entry.iYear = 26;
        entry.iMonth = 12;
        entry.iDay = 4;
        entry.iHour = 9;
        entry.iMinute = 5;
        entry.iSecond = 7;
        record.iEntries.append(entry);
    }
    const QString name = cRecordFile::FileName(record.iHeader);
    if (!QDir().mkpath(aKeyRoot + "/" + RECORDS) || !record.Write(aKeyRoot + "/" + RECORDS + "/" + name))
        return QString();
    return name;
}

// Replaces a line edit's text as a user does: select everything, type.
void Retype(QLineEdit* aField, const QString& aText)
{
    aField->setFocus();
    QTest::mouseClick(aField, Qt::LeftButton);
    QTest::keyClick(aField, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(aField, Qt::Key_Delete);
    QTest::keyClicks(aField, aText);
}

void ClickTab(QTabBar* aBar, int aIndex)
{
    QTest::mouseClick(aBar, Qt::LeftButton, Qt::NoModifier, aBar->tabRect(aIndex).center());
}

// The button of a value at a level of the record selector; null when none shows it.
cButtonLevel* LevelButton(const cRecord& aLevels, int aLevel, const QString& aValue)
{
    for (int i = 0; i < aLevels.shownCount(aLevel); ++i)
        if (aLevels.button(aLevel, i)->value() == aValue)
            return aLevels.button(aLevel, i);
    return nullptr;
}

void CloseMessageBoxes()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            box->close();
}

// The operators as the key's FioTypes file holds them.
QString KeyOperatorText(const QString& aKeyRoot, int aIndex, int aPart)
{
    cTemplates templates;
    if (templates.LoadFromFolder(aKeyRoot + "/" + TEMPLATES) <= 0)
        return QString();
    const cTemplateList& operators = templates.List(eTemplateKind::Operator);
    return aIndex < operators.Count() ? operators.Entry(aIndex).Text(aPart) : QString();
}

} // namespace

class tst_walkthrough : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<RxDataBuffer>("RxDataBuffer");
        QVERIFY2(QFile::exists(TestSupport::KeysimPath()), "keysim is not built");
    }

    void theMainWorkflowThroughTheWindow()
    {
        QVERIFY2(WifiPortFree(), WIFI_PORT_BUSY);
        QTemporaryDir keyDir;
        QVERIFY(keyDir.isValid());
        const QString root = keyDir.path() + "/key";
        const QString planted = PlantRecord(root);
        QVERIFY(!planted.isEmpty());
        cKeysimProcess sim;
        QVERIFY(sim.Launch({"--root", root, "--wifi", "--address", WALK_KEY_ADDRESS}));

        cDesk desk;
        QVERIFY(desk.ok);
        desk.Open();
        MainWindow& window = *desk.window;
        cMainForm& form = window.Form();

        // --- connect ------------------------------------------------------------------
        QTRY_COMPARE_WITH_TIMEOUT(desk.data.iActiveInterface, cGlobalData::INTERFACE_WIFI, CONNECT_MS);
        QTRY_VERIFY2_WITH_TIMEOUT(desk.Mirrors(root), qPrintable(desk.Report(root)), CONNECT_MS);
        QTRY_COMPARE_WITH_TIMEOUT(form.stMainPages->currentIndex(), int(cMainForm::PAGE_MENU), KEY_MS);
        cWindowPages& pages = *window.Pages();
        QComboBox* selector = window.KeySelector();
        QVERIFY(selector->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(selector->currentText(), QString("keysim"), KEY_MS);

        // --- walk the levels to the record and judge its bolts ---------------------------
        cResultsPage* results = pages.ResultsPage();
        cRecord& levels = *pages.RecordLevels();
        QTRY_COMPARE_WITH_TIMEOUT(levels.recordCount(), 1, KEY_MS);
        // keysim's key uses the first three levels: the fourth is chosen for the user.
        const QStringList values = {"0", "0", OPERATION_NUMBER, "0"};
        for (int level = 0; level < cRecord::LevelCount && results->tabLevels()->currentIndex() != 4; ++level) {
            cButtonLevel* button = nullptr;
            QTRY_VERIFY2_WITH_TIMEOUT((button = LevelButton(levels, level, values[level])) && button->isVisible(),
                                      qPrintable(QString("level %1 shows no %2").arg(level).arg(values[level])),
                                      KEY_MS);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(results->tabLevels()->currentIndex(), 4);
        QCOMPARE(results->levelsStack()->currentIndex(), int(cResultsPage::RESULTS_PAGE));
        QVERIFY(results->resultsView()->isVisible());
        const cResultsModel& model = *results->resultsModel();
        QCOMPARE(model.rowCount(), BOLTS.size());
        const int resultColumn = model.ColumnOf(cResultsModel::ColumnResult);
        const int momentColumn = model.ColumnOf(cResultsModel::ColumnControlResult);
        const int numberColumn = model.ColumnOf(cResultsModel::ColumnConnectionNumber);
        QVERIFY(resultColumn >= 0 && momentColumn >= 0 && numberColumn >= 0);
        for (int row = 0; row < BOLTS.size(); ++row) {
            const Bolt& bolt = BOLTS[row];
            QCOMPARE(model.index(row, numberColumn).data().toString(), QString::number(row + 1));
            QCOMPARE(model.index(row, resultColumn).data().toString(), QString(bolt.iVerdict));
            QVERIFY2(model.index(row, momentColumn).data().toString().startsWith(QString::number(int(bolt.iMoment))),
                     qPrintable(model.index(row, momentColumn).data().toString()));
            QCOMPARE(model.index(row, momentColumn).data(Qt::ForegroundRole).value<QColor>(), bolt.iForeground);
            QCOMPARE(model.index(row, momentColumn).data(Qt::BackgroundRole).value<QColor>(), bolt.iBackground);
        }

        // --- save the CSV report ----------------------------------------------------------
        QTemporaryDir reports;
        QVERIFY(reports.isValid());
        const QString chosen = reports.filePath("walk");
        int asked = 0;
        results->Actions()->SetSaveNameFunction([&](QWidget*, const QString&, const QString&, const QString&) {
            ++asked;
            return chosen;
        });
        QPushButton* saveReport = pages.SaveReportButton();
        QVERIFY(saveReport->isVisible());
        QTest::mouseClick(saveReport, Qt::LeftButton);
        QCOMPARE(asked, 1);
        const QStringList lines =
            QString::fromUtf8(ReadAll(chosen + cCsvReport::EXTENSION)).remove('\r').split('\n');
        QVERIFY2(lines.size() >= 2 + BOLTS.size(), qPrintable(lines.join('|')));
        QCOMPARE(lines[0], QString(cCsvReport::FIRST_LINE));
        const QStringList header = lines[1].split(cCsvReport::CELL_SEPARATOR);
        QCOMPARE(header.size(), model.columnCount());
        QCOMPARE(header[resultColumn], QString("Result OK/NG"));
        for (int row = 0; row < BOLTS.size(); ++row) {
            const QStringList cells = lines[2 + row].split(cCsvReport::CELL_SEPARATOR);
            QCOMPARE(cells.size(), model.columnCount());
            QCOMPARE(cells[resultColumn], QString(BOLTS[row].iVerdict));
            QCOMPARE(cells[momentColumn], model.index(row, momentColumn).data().toString());
            QCOMPARE(cells[model.ColumnOf(cResultsModel::ColumnOperationNumber)], OPERATION_NUMBER);
        }
        CloseMessageBoxes();

        // --- enter the settings with a master's code ------------------------------------
        QPushButton* setting = pages.SettingsButton();
        QVERIFY(setting->isEnabled());
        Retype(pages.MessageField(), MASTER_CODE);
        QTest::mouseClick(setting, Qt::LeftButton);
        QCOMPARE(form.stMainPages->currentIndex(), int(cMainForm::PAGE_SETTINGS));
        QCOMPARE(setting->text(), QString("Back"));
        cLeftMenu& menu = *pages.LeftMenu();

        // --- create a record on the record page --------------------------------------------
        QTest::mouseClick(menu.Button(0), Qt::LeftButton);
        QCOMPARE(form.swSettings->currentIndex(), 0);
        cRecordPage* records = pages.RecordPage();
        QTRY_COMPARE_WITH_TIMEOUT(records->recordChooser()->count(), 1, KEY_MS);
        // A user picks the second operator, wheel and assembly unit with the keyboard.
        for (eTemplateKind kind : TEMPLATE_KINDS) {
            QComboBox* chooser = records->templateChooser(kind);
            QVERIFY2(chooser->count() > 1 && chooser->isEnabled(), qPrintable(chooser->objectName()));
            chooser->setFocus();
            QTest::keyClick(chooser, Qt::Key_Home);
            QTest::keyClick(chooser, Qt::Key_Down);
            QCOMPARE(chooser->currentIndex(), 1);
        }
        // The complete number is looked up as it is typed: "Create new" without Enter.
        QLineEdit* number = records->operationNumberField();
        Retype(number, "W000000002");
        const QString created = records->ChosenName();
        QVERIFY(!created.isEmpty() && created != planted);
        QPushButton* create = records->actionButton(cRecordEditor::eAction::Create);
        QVERIFY2(create->isEnabled(), qPrintable(records->statusCaption()->text()));
        QTest::mouseClick(create, Qt::LeftButton);
        QCOMPARE(records->statusCaption()->text(), cRecordEditor::CreateQuestionText());
        QTest::mouseClick(records->confirmButton(cRecordEditor::eAction::Create), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(root + "/" + RECORDS + "/" + created), KEY_MS);
        cRecordFile onKey;
        QTRY_VERIFY_WITH_TIMEOUT(cRecordFile::Read(root + "/" + RECORDS + "/" + created, onKey), KEY_MS);
        QCOMPARE(onKey.iHeader.OperationNumber(), QString("W000000002"));
        QCOMPARE(int(onKey.iHeader.iOperator), 1);
        QCOMPARE(int(onKey.iHeader.iWheel), 1);
        QCOMPARE(int(onKey.iHeader.iAssembly), 1);
        QTRY_COMPARE_WITH_TIMEOUT(records->recordChooser()->count(), 2, KEY_MS);

        // --- rename an operator on the templates page ---------------------------------------
        QTest::mouseClick(menu.Button(1), Qt::LeftButton);
        QCOMPARE(form.swSettings->currentIndex(), 1);
        cTemplatesPage* templates = pages.TemplatesPage();
        ClickTab(templates->tabs()->tabBar(), int(eTemplateKind::Operator));
        QLineEdit* surname = templates->textField(eTemplateKind::Operator, 2, 0);
        QVERIFY(surname->isVisible() && surname->isEnabled());
        QVERIFY(KeyOperatorText(root, 2, 0) != "Walkerson");
        Retype(surname, "Walkerson");
        QTest::mouseClick(templates->applyButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(KeyOperatorText(root, 2, 0), QString("Walkerson"), KEY_MS);

        // --- rename the key on the parameters page -----------------------------------------
        QTest::mouseClick(menu.Button(4), Qt::LeftButton);
        QCOMPARE(form.swSettings->currentIndex(), 4);
        cParametersPage* parameters = pages.ParametersPage();
        ClickTab(parameters->Tabs()->tabBar(), cParametersPage::TAB_NAMES);
        QLineEdit* keyName = parameters->KeyNameField();
        QTRY_COMPARE_WITH_TIMEOUT(keyName->text(), QString("keysim"), KEY_MS);
        Retype(keyName, "Walk key");
        QTest::mouseClick(parameters->KeyNameButton(), Qt::LeftButton);
        // The selector shows the name keysim answers with and announces.
        QTRY_COMPARE_WITH_TIMEOUT(selector->currentText(), QString("Walk key"), KEY_MS);
        QCOMPARE(selector->count(), 1);

        // --- rename a menu level -----------------------------------------------------------
        QLineEdit* top = parameters->LevelTopField(0);
        QVERIFY(top->isEnabled());
        Retype(top, "Brigade");
        QTest::mouseClick(parameters->MenuLevelsApplyButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(records->levelCaption(0)->text().contains("Brigade"), KEY_MS);
        QTRY_VERIFY_WITH_TIMEOUT(results->tabLevels()->tabText(0).contains("Brigade"), KEY_MS);

        // --- the About page ------------------------------------------------------------
        QTest::mouseClick(menu.Button(5), Qt::LeftButton);
        QCOMPARE(form.swSettings->currentIndex(), 5);
        QVERIFY(pages.AboutPage()->isVisible());
        QVERIFY(pages.AboutPage()->TextLabel()->text().contains("Vorta Company"));
        QVERIFY(!pages.AboutPage()->LogoLabel()->pixmap(Qt::ReturnByValue).isNull());

        // --- back; keysim kept what was written ----------------------------------------------
        QTest::mouseClick(setting, Qt::LeftButton);
        QCOMPARE(form.stMainPages->currentIndex(), int(cMainForm::PAGE_MENU));
        QCOMPARE(results->tabLevels()->tabText(0).contains("Brigade"), true);

        // --- a wrong code: every group locked; the names read back from keysim ---------------
        keyName->clear();
        Retype(pages.MessageField(), WRONG_CODE);
        QTest::mouseClick(setting, Qt::LeftButton);
        QCOMPARE(form.stMainPages->currentIndex(), int(cMainForm::PAGE_SETTINGS));
        QCOMPARE(form.swSettings->currentIndex(), 5);   // the entry survives the screens
        QWidget* rootWidget = form.centralWidget;
        for (cUserLevel::eGroup group : cUserLevel::AllGroups()) {
            const QString name = cUserLevel::GroupObjectName(group);
            if (name.isEmpty())
                continue;
            const QList<QWidget*> widgets = cUserLevelGroups::Find({rootWidget}, name);
            QVERIFY2(!widgets.isEmpty(), qPrintable(name + " is not in the window"));
            for (QWidget* widget : widgets)
                QVERIFY2(!widget->isEnabledTo(rootWidget), qPrintable(name + " is not locked"));
        }
        QVERIFY(!records->templateChooser(eTemplateKind::Operator)->isEnabledTo(rootWidget));
        QVERIFY(!records->actionButton(cRecordEditor::eAction::Create)->isEnabledTo(rootWidget));
        QVERIFY(!records->parameter(eRecordParameter::LowMoment)->button()->isEnabledTo(rootWidget));
        QTest::mouseClick(menu.Button(4), Qt::LeftButton);
        QVERIFY(!keyName->isEnabledTo(rootWidget));
        QVERIFY(!parameters->LevelTopField(0)->isEnabledTo(rootWidget));
        QTRY_COMPARE_WITH_TIMEOUT(keyName->text(), QString("Walk key"), KEY_MS);
        QCOMPARE(parameters->LevelTopField(0)->text(), QString("Brigade"));

        desk.window.reset();
        QCOMPARE(sim.Stop(), 0);
    }
};

QTEST_MAIN(tst_walkthrough)
#include "tst_walkthrough.moc"
