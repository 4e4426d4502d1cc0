// What the window shows of keysim's sample records as a user walks the levels, over the
// pseudo-terminal: every record the key holds is reached and listed as its own; a choice
// that names no record (a key whose records do not fit its own menu levels, keysim's
// --unreachable-records) shows an empty table and says so, never the record listed
// before; back from the settings the first level shows its own buttons; "Save Report"
// works only on results on show and names the file it wrote; the link text says the key
// is connected once it answers; the access code does not stay in the message field.
//
// What the key holds is read from keysim's own files.

#include "app/cUserLevel.h"
#include "reports/cCsvReport.h"
#include "reports/cResultsModel.h"
#include "tests/WindowOnKeysim.h"
#include "ui/pages/cRecordPage.h"
#include "ui/cStartScreen.h"
#include "ui/pages/cReportActions.h"
#include "ui/pages/cResultsPage.h"
#include "ui/widgets/cButtonLevel.h"
#include "ui/widgets/cElidingComboBox.h"
#include "ui/widgets/cRecord.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QtTest>

#include <algorithm>

using namespace WindowOnKeysim;

namespace {

// Few records, to be quick: with the fault injected only the first can be reached, and
// the walks to the others follow a listing.
const int RECORD_COUNT = 3;
const QString MASTER_CODE = "6195";   // the shipped code (settings.json holds its digest)

} // namespace

class tst_results_keysim : public QObject
{
    Q_OBJECT

    // From the first tab: operator, wheel, operation number (keysim's key does not use
    // the assembly level: it is passed for the user).
    static bool Walk(cRig& aRig, const KeyRecord& aRecord)
    {
        cResultsPage* results = aRig.Pages().ResultsPage();
        QTabBar* tabs = results->tabLevels();
        if (tabs->currentIndex() != 0)
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
        cRecord* levels = aRig.Pages().RecordLevels();
        return tabs->currentIndex() == 0 && PressLevelButton(levels, 0, QString::number(aRecord.iOperator))
               && PressLevelButton(levels, 1, QString::number(aRecord.iWheel)) && PressLevelButton(levels, 2, aRecord.iOperationNumber)
               && tabs->currentIndex() == int(cResultsLevels::RESULTS_TAB);
    }

    static QMap<QString, KeyRecord> RecordsOnKey(const cRig& aRig)
    {
        QMap<QString, KeyRecord> onKey;
        for (const QString& name : aRig.RecordNames())
            onKey.insert(name, KeyRecord::Read(aRig.RecordFolder() + "/" + name));
        return onKey;
    }

private slots:
    void initTestCase() { QVERIFY2(QFile::exists(TestSupport::KeysimPath()), "keysim is not built"); }

    // Each record of the key in turn, through the levels: listed with its own rows when
    // the key's levels reach it; otherwise an empty table, an empty summary and the
    // notice, whatever was listed before.
    void walkListsTheChosenRecordOrNone_data()
    {
        QTest::addColumn<bool>("unreachable");
        QTest::newRow("records made for the levels in use") << false;
        QTest::newRow("--unreachable-records") << true;
    }
    void walkListsTheChosenRecordOrNone()
    {
        QFETCH(bool, unreachable);
        cRig rig;
        QVERIFY2(rig.Start(RECORD_COUNT, QJsonObject(), QString(),
                           unreachable ? QStringList{"--unreachable-records"} : QStringList()),
                 "keysim was not connected and mirrored");
        cResultsPage* results = rig.Pages().ResultsPage();
        cRecord* levels = rig.Pages().RecordLevels();
        const cResultsModel& model = *results->resultsModel();
        const QMap<QString, KeyRecord> onKey = RecordsOnKey(rig);
        QCOMPARE(onKey.size(), RECORD_COUNT);
        QTRY_COMPARE_WITH_TIMEOUT(levels->recordCount(), RECORD_COUNT, KEY_REPLY_MS);
        QTRY_VERIFY(levels->shownCount(0) > 0);

        int listed = 0;
        int refused = 0;
        bool afterListing = false;
        for (auto it = onKey.cbegin(); it != onKey.cend(); ++it) {
            const KeyRecord& record = it.value();
            QVERIFY2(Walk(rig, record), qPrintable(it.key()));
            // The key's placeholder at the unused level names the record.
            const bool reachable = record.iAssembly == 0;
            QVERIFY2(reachable || unreachable, qPrintable(it.key() + " is not made for the key's levels"));
            if (reachable) {
                const int rows = std::min(record.iBoltCount, int(record.iEntries.size()));
                QCOMPARE(model.rowCount(), rows);
                for (int row = 0; row < rows; ++row)
                    QCOMPARE(model.index(row, model.ColumnOf(cResultsModel::ColumnOperationNumber)).data().toString(),
                             record.iOperationNumber);
                QCOMPARE(results->summaryValue("lblSummaryName")->text(), it.key());
                QVERIFY(results->noRecordNotice()->isHidden());
                ++listed;
                afterListing = rows > 0;
            } else {
                QCOMPARE(model.rowCount(), 0);
                QVERIFY(results->noRecordNotice()->isVisible());
                QCOMPARE(results->noRecordNotice()->text(), QString("No record for this choice"));
                QCOMPARE(results->summaryValue("lblSummaryName")->text(), QString());
                QVERIFY(!rig.Pages().SaveReportButton()->isEnabled());
                refused += afterListing ? 1 : 0;
                afterListing = false;
            }
        }
        if (unreachable) {
            // Most of the records cannot be reached, and one such walk came right after
            // a record with rows had been listed.
            QVERIFY2(listed >= 1 && listed <= RECORD_COUNT / 2, qPrintable(QString::number(listed)));
            QVERIFY(refused >= 1);
        } else {
            QCOMPARE(listed, RECORD_COUNT);
        }
    }

    // The top bar and the settings screen around the results: the link text once the key
    // answers, "Save Report" only while results are shown and the name of the file it
    // wrote, the access code gone from the message field once read, and back from the
    // settings the first level's own buttons.
    void topBarAndSettingsAroundTheResults()
    {
        cRig rig;
        QVERIFY2(rig.Start(RECORD_COUNT), "keysim was not connected and mirrored");
        cWindowPages& pages = rig.Pages();
        cResultsPage* results = pages.ResultsPage();
        cRecord* levels = pages.RecordLevels();
        QPushButton* save = pages.SaveReportButton();
        QTRY_COMPARE_WITH_TIMEOUT(rig.Window().StartScreen().lblLinkText->text(),
                                  QString("Connected to keysim over USB"), KEY_REPLY_MS);
        QTRY_COMPARE_WITH_TIMEOUT(levels->recordCount(), RECORD_COUNT, KEY_REPLY_MS);
        QTRY_VERIFY(levels->shownCount(0) > 0);
        QVERIFY(!save->isEnabled());

        // A record with rows, listed: the table can be saved.
        const QMap<QString, KeyRecord> onKey = RecordsOnKey(rig);
        auto withRows = std::find_if(onKey.cbegin(), onKey.cend(), [](const KeyRecord& r) { return !r.iEntries.isEmpty(); });
        QVERIFY(withRows != onKey.cend());
        QVERIFY(Walk(rig, withRows.value()));
        QVERIFY(results->resultsModel()->rowCount() > 0);
        QVERIFY(save->isVisible() && save->isEnabled());
        // The summary's texts are read whole: the record's name has its room, and every
        // value's tooltip holds its whole text.
        QLabel* name = results->summaryValue("lblSummaryName");
        QCOMPARE(name->text(), withRows.key());
        QVERIFY2(name->contentsRect().width() >= name->fontMetrics().horizontalAdvance(name->text()),
                 qPrintable(QString("%1 px for %2").arg(name->contentsRect().width()).arg(name->text())));
        for (const char* value : {"lblSummaryName", "lblSummaryOperation", "lblSummaryWheel", "lblSummaryAssembly",
                                  "lblSummaryOperator"})
            QCOMPARE(results->summaryValue(value)->toolTip(), results->summaryValue(value)->text());
        const QString chosen = rig.folder.path() + "/walk";
        results->Actions()->SetSaveNameFunction([&](QWidget*, const QString&, const QString&, const QString&) { return chosen; });
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(QFile::exists(chosen + cCsvReport::EXTENSION));
        QMessageBox* notice = results->Actions()->savedNotice();
        QVERIFY(notice && notice->isVisible());
        QVERIFY2(notice->text().contains(chosen + ".csv") && !notice->text().contains(".*"), qPrintable(notice->text()));
        notice->close();

        // The settings with a master's code: the code is read and gone; nothing to save.
        QVERIFY(rig.EnterSettings(MASTER_CODE, 0));
        QCOMPARE(pages.MessageField()->text(), QString());
        QCOMPARE(pages.AccessDecision().iLevel, cUserLevel::eLevel::Master);
        QVERIFY(!save->isEnabled());

        // The viewer's chooser of assembly units with its longest name: the tooltip and
        // the list that drops down show it whole.
        auto* assemblies = qobject_cast<cElidingComboBox*>(pages.RecordPage()->templateChooser(eTemplateKind::Assembly));
        QVERIFY(assemblies);
        int longest = 0;
        for (int i = 1; i < assemblies->count(); ++i)
            if (assemblies->itemText(i).size() > assemblies->itemText(longest).size())
                longest = i;
        assemblies->setCurrentIndex(longest);
        QCOMPARE(assemblies->toolTip(), assemblies->itemText(longest));
        const QString shown = assemblies->shownText();
        QVERIFY2(shown == assemblies->itemText(longest) || shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY(assemblies->view()->minimumWidth()
                >= assemblies->view()->fontMetrics().horizontalAdvance(assemblies->itemText(longest)));

        // Back: the first tab, with the operators' buttons and no choice made.
        QVERIFY(rig.LeaveSettings());
        QCOMPARE(results->tabLevels()->currentIndex(), 0);
        QCOMPARE(results->levelsStack()->currentIndex(), int(cResultsPage::LEVELS_PAGE));
        QCOMPARE(levels->levelOnShow(), 0);
        QVERIFY(levels->scrollArea(0)->isVisible());
        for (int level = 1; level < cRecord::LevelCount; ++level)
            QVERIFY2(!levels->scrollArea(level)->isVisible(), qPrintable(QString::number(level)));
        QSet<QString> operators;
        for (const KeyRecord& record : onKey)
            operators.insert(QString::number(record.iOperator));
        QSet<QString> operatorButtons;
        for (int i = 0; i < levels->shownCount(0); ++i)
            if (levels->button(0, i)->isVisible())
                operatorButtons.insert(levels->button(0, i)->value());
        QCOMPARE(operatorButtons, operators);
        QVERIFY(!save->isEnabled());
        // An operator's button opens the wheels, it lists no record.
        QVERIFY(PressLevelButton(levels, 0, QString::number(withRows.value().iOperator)));
        QCOMPARE(results->tabLevels()->currentIndex(), 1);
        QCOMPARE(levels->levelOnShow(), 1);

        // A later entry without a code is a viewer's: the master's code was not kept.
        QTest::mouseClick(pages.SettingsButton(), Qt::LeftButton);
        QCOMPARE(pages.AccessDecision().iLevel, cUserLevel::eLevel::Viewer);
        QVERIFY(rig.LeaveSettings());
    }
};

QTEST_MAIN(tst_results_keysim)
#include "tst_results_keysim.moc"
