// The window's navigation: the left menu with its guarded calibration entry, the
// "Setting" button in both directions with the user level applied on every entry, and
// one run against keysim in which the pages fill from the key and a record created on
// the record page lands in keysim's file system.
//
// The window listens on the PC's UDP port 32555: this test holds the udp32555 lock.

#include "app/cAppDirectory.h"
#include "app/cGlobalData.h"
#include "app/cUserLevel.h"
#include "protocol/cKeySupervisor.h"
#include "records/RecordHeader.h"
#include "records/cRecordFile.h"
#include "reports/cResultsModel.h"
#include "tests/FileExchangeFixture.h"
#include "tests/support/WarningBoxes.h"
#include "ui/MainWindow.h"
#include "ui/cLeftMenu.h"
#include "ui/cWindowPages.h"
#include "ui/pages/cAboutPage.h"
#include "ui/pages/cArchivePage.h"
#include "ui/pages/cRecordPage.h"
#include "ui/pages/cResultsPage.h"
#include "ui/pages/cServiceFilesPanel.h"
#include "ui/pages/cTemplatesPage.h"
#include "ui/pages/cUserLevelGroups.h"
#include "ui/widgets/cParameter.h"
#include "ui/widgets/cRecord.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QtTest>

#include <memory>

using namespace FileExchangeFixture;

namespace {

const QString VERSIONS_WITHOUT_CALIBRATION = R"({"VersionChecker": [{"Functionality": "OtherButton",
    "MinVersion": 0, "MaxVersion": 9999, "SecureLevel": "all"}]})";
const QString VERSIONS_FROM_100 = R"({"VersionChecker": [{"Functionality": "CalibrateButton",
    "MinVersion": 100, "MaxVersion": 9999, "SecureLevel": "all"}]})";

// The shipped factory codes (settings.json holds their digests).
const QString MASTER_CODE = "6195";
const QString SERVICE_CODE = "00473910";

// The window on its own copy of the installation, pages built, no key.
struct cWindow
{
    explicit cWindow(const QString& aVersionsJson = QString())
    {
        ok = TestSupport::UseInstallationCopy(dir);
        if (ok && !aVersionsJson.isEmpty())
            ok = WriteAll(dir.path() + "/settings/versions.json", aVersionsJson.toUtf8());
        if (!ok)
            return;
        window = std::make_unique<MainWindow>(nullptr, &data);
        window->show();
        ok = QTest::qWaitFor([this] { return window->IsInitialised(); }, 5000);
    }
    ~cWindow()
    {
        window.reset();
        cAppDirectory::SetPath(QString());
    }
    cWindowPages& Pages() const { return *window->Pages(); }
    cMainForm& Form() const { return window->Form(); }
    cLeftMenu& Menu() const { return *Pages().LeftMenu(); }
    void Click(int aEntry) const { QTest::mouseClick(Menu().Button(aEntry), Qt::LeftButton); }
    // Only the current entry's button is checked, and its page is shown.
    QString MenuState() const
    {
        QStringList checked;
        for (int i = 0; i < cLeftMenu::ENTRY_COUNT; ++i)
            if (Menu().Button(i)->isChecked())
                checked << QString::number(i);
        return QStringLiteral("checked %1, page %2, current %3")
            .arg(checked.join(','))
            .arg(Form().swSettings->currentIndex())
            .arg(Menu().Current());
    }

    bool ok = false;
    QTemporaryDir dir;
    cGlobalData data;
    std::unique_ptr<MainWindow> window;
};

QString MenuState(int aEntry)
{
    return QStringLiteral("checked %1, page %1, current %1").arg(aEntry);
}

} // namespace

class tst_navigation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<RxDataBuffer>("RxDataBuffer"); }
    void cleanup() { CloseWarningBoxes(); }

    void leftMenuHasSevenPagesWithRoleLabels()
    {
        cWindow w;
        QVERIFY(w.ok);
        const QStringList texts = {"Viewer", "Types", "Data Base", "Calibrate", "Parameters", "About", "Archive"};
        const QStringList roles = {"(Operator, Master)", "(Master)", "(Operator, Master)", "(Metrolog)", "(Master)", "",
                                   "(Operator, Master)"};
        for (int i = 0; i < cLeftMenu::ENTRY_COUNT; ++i) {
            QPushButton* button = w.Menu().Button(i);
            QCOMPARE(button->text(), texts[i]);
            QVERIFY(button->isCheckable());
            QCOMPARE(button->size(), QSize(211, 64));
            QVERIFY(!button->icon().isNull());
            QCOMPARE(w.Menu().RoleLabel(i)->text(), roles[i]);
            QCOMPARE(w.Menu().RoleLabel(i)->font().pointSize(), 8);
        }
        // The pages fill their places in the stack.
        QVERIFY(w.Form().pageRecords->findChild<cRecordPage*>());
        QVERIFY(w.Form().pageTemplates->findChild<cTemplatesPage*>());
        QVERIFY(w.Form().pageAbout->findChild<cAboutPage*>());
        QVERIFY(w.Form().pageArchive->findChild<cArchivePage*>());
        QVERIFY(w.Form().page_menu->findChild<cResultsPage*>());
        QCOMPARE(w.MenuState(), MenuState(0));
    }

    void clickingTheCheckedEntryKeepsIt()
    {
        cWindow w;
        QVERIFY(w.ok);
        w.Click(2);
        QCOMPARE(w.MenuState(), MenuState(2));
        w.Click(2);   // the click unchecks it first: it must come back checked
        QCOMPARE(w.MenuState(), MenuState(2));
        w.Click(5);
        QCOMPARE(w.MenuState(), MenuState(5));
    }

    void calibrationEntryFollowsTheVersionGate_data()
    {
        QTest::addColumn<QString>("versions");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("warned");
        QTest::newRow("no entry for CalibrateButton") << VERSIONS_WITHOUT_CALIBRATION << 150 << false << false;
        QTest::newRow("firmware below the range") << VERSIONS_FROM_100 << 99 << false << true;
        QTest::newRow("no key (version 0)") << VERSIONS_FROM_100 << 0 << false << true;
        QTest::newRow("firmware in range") << VERSIONS_FROM_100 << 100 << true << false;
    }
    void calibrationEntryFollowsTheVersionGate()
    {
        QFETCH(QString, versions);
        QFETCH(int, firmware);
        QFETCH(bool, allowed);
        QFETCH(bool, warned);
        cWindow w(versions);
        QVERIFY(w.ok);
        w.data.keyFirmwareVersion = quint16(firmware);
        w.Click(4);
        QCOMPARE(w.MenuState(), MenuState(4));

        w.Click(cLeftMenu::CALIBRATION_ENTRY);
        QCOMPARE(w.MenuState(), MenuState(allowed ? cLeftMenu::CALIBRATION_ENTRY : 4));
        QCOMPARE(!WarningBoxes().isEmpty(), warned);
    }

    void settingButtonDoesNothingOnTheStartScreen()
    {
        cWindow w;
        QVERIFY(w.ok);
        QCOMPARE(w.Form().stMainPages->currentIndex(), int(cMainForm::PAGE_LOGO));
        QPushButton* setting = w.Pages().SettingsButton();
        QVERIFY(!setting->isEnabled());   // no key yet
        w.window->iBtnSettings_Click();
        QCOMPARE(w.Form().stMainPages->currentIndex(), int(cMainForm::PAGE_LOGO));
        QCOMPARE(setting->text(), QString("Setting"));
        QCOMPARE(setting->toolTip(), QString("Special key settings"));
    }

    void enteringAndLeavingTheSettings_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("level");
        QTest::newRow("wrong code") << "1234" << int(cUserLevel::eLevel::Viewer);
        QTest::newRow("empty field") << "" << int(cUserLevel::eLevel::Viewer);
        QTest::newRow("master code with a blank") << MASTER_CODE + " " << int(cUserLevel::eLevel::Viewer);
        QTest::newRow("master") << MASTER_CODE << int(cUserLevel::eLevel::Master);
        QTest::newRow("operator") << "7042" << int(cUserLevel::eLevel::Operator);
        QTest::newRow("service") << SERVICE_CODE << int(cUserLevel::eLevel::Service);
    }
    void enteringAndLeavingTheSettings()
    {
        QFETCH(QString, code);
        QFETCH(int, level);
        cWindow w;
        QVERIFY(w.ok);
        QCOMPARE(w.Pages().UserLevel().ValidCodeCount(), 5);
        // A key has been connected: the main screen.
        w.window->ShowMeasurementPage();
        QPushButton* setting = w.Pages().SettingsButton();
        QVERIFY(setting->isEnabled());
        QCOMPARE(w.Form().stMainPages->currentIndex(), int(cMainForm::PAGE_MENU));
        w.Click(2);   // an entry chosen before survives the screens

        w.Pages().MessageField()->setText(code);
        QTest::mouseClick(setting, Qt::LeftButton);
        QCOMPARE(w.Form().stMainPages->currentIndex(), int(cMainForm::PAGE_SETTINGS));
        QCOMPARE(setting->text(), QString("Back"));
        QCOMPARE(setting->toolTip(), QString("Back to main screen"));
        QVERIFY(w.Pages().SelectButton()->isHidden());
        QVERIFY(!w.Pages().SelectButton()->isChecked());
        QCOMPARE(w.MenuState(), MenuState(2));

        // Exactly the level's groups are unlocked, every other group is locked.
        const QVector<cUserLevel::eGroup> unlocked = cUserLevel::Groups(cUserLevel::eLevel(level));
        QWidget* root = w.Form().centralWidget;
        for (cUserLevel::eGroup group : cUserLevel::AllGroups()) {
            const QString name = cUserLevel::GroupObjectName(group);
            if (name.isEmpty())
                continue;
            const QList<QWidget*> widgets = cUserLevelGroups::Find({root}, name);
            QVERIFY2(!widgets.isEmpty(), qPrintable(name + " is not in the window"));
            for (QWidget* widget : widgets)
                QVERIFY2(widget->isEnabledTo(root) == unlocked.contains(group), qPrintable(name));
        }
        // The record page's groups, which have no object name.
        cRecordPage* records = w.Pages().RecordPage();
        QCOMPARE(records->templateChooser(eTemplateKind::Operator)->isEnabledTo(root),
                 unlocked.contains(cUserLevel::eGroup::RecordTextFields));
        QCOMPARE(records->parameter(eRecordParameter::LowMoment)->button()->isEnabledTo(root),
                 unlocked.contains(cUserLevel::eGroup::RecordRanges));
        QCOMPARE(records->actionButton(cRecordEditor::eAction::Delete)->parentWidget()->isEnabledTo(root),
                 unlocked.contains(cUserLevel::eGroup::RecordButtons));
        // The service file tools only for the service level.
        w.Click(5);
        QCOMPARE(w.Pages().ServiceFiles()->isVisible(), level == int(cUserLevel::eLevel::Service));

        // Back: the main screen with the entry's texts.
        QTest::mouseClick(setting, Qt::LeftButton);
        QCOMPARE(w.Form().stMainPages->currentIndex(), int(cMainForm::PAGE_MENU));
        QCOMPARE(setting->text(), QString("Settings"));
        QCOMPARE(setting->toolTip(), QString("Special key settings"));
        // "Select", hidden on entry, is back.
        QVERIFY(!w.Pages().SelectButton()->isHidden());

        // A new code counts on the next entry, and the service tools are hidden again first.
        w.Pages().MessageField()->setText(MASTER_CODE);
        QTest::mouseClick(setting, Qt::LeftButton);
        QCOMPARE(w.MenuState(), MenuState(5));
        QVERIFY(!w.Pages().ServiceFiles()->isVisible());
        QVERIFY(cUserLevelGroups::Find({root}, "frKeyName").first()->isEnabledTo(root));
    }

    // The key is lost while selecting records for a report on the settings screen: the
    // connection screen starts the results view afresh, so the next key finds the report
    // name free, no selection, only the first level open and the top bar as on start.
    void connectionScreenResetsTheResultsView()
    {
        cWindow w;
        QVERIFY(w.ok);
        w.window->ShowMeasurementPage();
        cResultsPage* results = w.Pages().ResultsPage();
        QPushButton* select = w.Pages().SelectButton();
        select->show();
        QTest::mouseClick(select, Qt::LeftButton);
        QVERIFY(select->isChecked());
        QVERIFY(!results->reportNameField()->isEnabledTo(results->reportNameField()->parentWidget()));
        w.Pages().SaveReportButton()->show();
        QTest::mouseClick(w.Pages().SettingsButton(), Qt::LeftButton);
        QCOMPARE(w.Pages().SettingsButton()->text(), QString("Back"));

        w.window->ShowConnectScreen();
        QCOMPARE(w.Form().stMainPages->currentIndex(), int(cMainForm::PAGE_LOGO));
        QVERIFY(!select->isChecked());
        QCOMPARE(select->text(), QString("Select"));
        // (The memory panel around it stays as the user level left it.)
        QVERIFY(results->reportNameField()->isEnabledTo(results->reportNameField()->parentWidget()));
        QVERIFY(w.Pages().SaveReportButton()->isHidden());
        QVERIFY(select->isHidden());
        QCOMPARE(w.Pages().SettingsButton()->text(), QString("Setting"));
        QVERIFY(!results->tabLevels()->isTabEnabled(4));
        QCOMPARE(results->resultsModel()->rowCount(), 0);
        QCOMPARE(w.Pages().RecordLevels()->levelOnShow(), 0);
        QVERIFY(!w.Pages().RecordLevels()->hasSelection(1));
    }

    // Connecting a key (its burst) empties the record page's template choosers until the
    // key's own templates fill them again.
    void aNewKeyEmptiesTheRecordChoosers()
    {
        cWindow w;
        QVERIFY(w.ok);
        cRecordPage* records = w.Pages().RecordPage();
        for (eTemplateKind kind : {eTemplateKind::Operator, eTemplateKind::Wheel, eTemplateKind::Assembly})
            QVERIFY(records->templateChooser(kind)->count() > 0);
        emit w.window->Supervisor()->keyChoicesReset();
        for (eTemplateKind kind : {eTemplateKind::Operator, eTemplateKind::Wheel, eTemplateKind::Assembly})
            QCOMPARE(records->templateChooser(kind)->count(), 0);
        records->FillTemplateChoosers();
        QCOMPARE(records->templateChooser(eTemplateKind::Operator)->count(), 10);
        QCOMPARE(records->templateChooser(eTemplateKind::Operator)->currentIndex(), 0);
    }

    void recordPageAndTemplatesFollowKeysimAndACreatedRecordReachesIt()
    {
        QVERIFY2(QFile::exists(TestSupport::KeysimPath()), "keysim is not built");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString root = folder.path() + "/key";
        cKeysimProcess keysim;
        QVERIFY(!keysim.Start(KeysimArguments(true, folder.path(), root, 3)).isEmpty());
        // The shipped settings (with the access codes) and keysim's port.
        cDesk desk;
        QVERIFY(desk.ok);
        const QString settingsPath = desk.dir.path() + "/settings/settings.json";
        QJsonObject settingsJson = QJsonDocument::fromJson(ReadAll(settingsPath)).object();
        QJsonObject settings = settingsJson.value("Settings").toObject();
        settings.insert("Link", QJsonObject{{"SerialPorts", QJsonArray{SerialLink(folder.path())}}});
        settingsJson.insert("Settings", settings);
        QVERIFY(WriteAll(settingsPath, QJsonDocument(settingsJson).toJson()));
        desk.Open();
        QVERIFY2(QTest::qWaitFor([&] { return desk.data.iActiveInterface == cGlobalData::INTERFACE_USB; }, 15000),
                 "keysim was not connected");
        QVERIFY2(QTest::qWaitFor([&] { return desk.Mirrors(root); }, 30000), qPrintable(desk.Report(root)));
        cWindowPages& pages = *desk.window->Pages();
        QCOMPARE(desk.window->Form().stMainPages->currentIndex(), int(cMainForm::PAGE_MENU));
        QVERIFY(pages.SettingsButton()->isEnabled());
        // With a key's status icons in the top bar the main screen still fits the window.
        QApplication::processEvents();
        QCOMPARE(desk.window->size(), QSize(1337, 745));
        QVERIFY2(desk.window->minimumSizeHint().height() <= 745 && desk.window->minimumSizeHint().width() <= 1337,
                 qPrintable(QString("minimum %1x%2").arg(desk.window->minimumSizeHint().width())
                                .arg(desk.window->minimumSizeHint().height())));

        // The record chooser lists the key's records.
        const QStringList onKey = QDir(root + "/dbsett").entryList(QDir::Files, QDir::Name);
        QCOMPARE(onKey.size(), 3);
        cRecordPage* records = pages.RecordPage();
        QTRY_COMPARE(records->recordChooser()->count(), onKey.size());
        QStringList listed;
        for (int i = 0; i < records->recordChooser()->count(); ++i)
            listed << records->recordChooser()->itemText(i);
        for (const QString& name : onKey)
            QVERIFY2(listed.join(' ').contains(name), qPrintable(name + " not in " + listed.join(' ')));

        // The templates page shows the key's operators as its FioTypes file holds them.
        cTemplates keyTemplates;
        QVERIFY(keyTemplates.LoadFromFolder(root + "/templates") > 0);
        const cTemplateList& operators = keyTemplates.List(eTemplateKind::Operator);
        QVERIFY(operators.Count() > 0);
        for (int i = 0; i < operators.Count(); ++i)
            for (int part = 0; part < 3; ++part)
                QCOMPARE(pages.TemplatesPage()->textField(eTemplateKind::Operator, i, part)->text(),
                         operators.Entry(i).Text(part));

        // A new record made on the record page (by a master) is written to the key.
        pages.MessageField()->setText(MASTER_CODE);
        desk.window->iBtnSettings_Click();
        QCOMPARE(desk.window->Form().stMainPages->currentIndex(), int(cMainForm::PAGE_SETTINGS));
        for (eTemplateKind kind : TEMPLATE_KINDS) {
            QComboBox* chooser = records->templateChooser(kind);
            QVERIFY(chooser->count() > 0);
            chooser->setCurrentIndex(0);
            emit chooser->activated(0);
        }
        QLineEdit* number = records->operationNumberField();
        number->setFocus();
        number->setText("NAV0000042");
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(number->text(), QString("NAV0000042"));
        const QString name = records->ChosenName();
        QVERIFY(!onKey.contains(name));
        QPushButton* create = records->actionButton(cRecordEditor::eAction::Create);
        QVERIFY2(create->isEnabled(), qPrintable(QString("%1 status '%2' frame %3 own %4 text '%5'")
                                                     .arg(name, records->statusCaption()->text())
                                                     .arg(create->parentWidget()->isEnabled())
                                                     .arg(create->isEnabledTo(create->parentWidget()))
                                                     .arg(number->text())));
        QTest::mouseClick(create, Qt::LeftButton);
        QVERIFY(pages.SettingsButton()->isEnabled() == false);   // navigation locked while asking
        QTest::mouseClick(records->confirmButton(cRecordEditor::eAction::Create), Qt::LeftButton);
        QVERIFY(pages.SettingsButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(root + "/dbsett/" + name), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(ReadAll(root + "/dbsett/" + name), ReadAll(cRecordFile::MirrorPath(name)), 15000);
        QCOMPARE(ReadAll(root + "/dbsett/" + name).size(), 128);
        // The list is built again from the mirror fetched back.
        QTRY_COMPARE_WITH_TIMEOUT(records->recordChooser()->count(), onKey.size() + 1, 15000);
        keysim.Stop();
    }
};

QTEST_MAIN(tst_navigation)
#include "tst_navigation.moc"
