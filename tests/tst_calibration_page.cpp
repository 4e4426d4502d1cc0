/*
 * Drives the calibration page through a rig that stands in for the key. A read reply goes straight
 * into cCalibration, each request the calibration sends is collected in iSent, and a stub file
 * chooser and popup host take the place of the user's dialogs. Each test builds its own rig and
 * first feeds READ_REPLY so the page holds the key's values. It then edits parameters, clicks
 * buttons or feeds altered replies, and checks the shown texts, the warning boxes and the JSON of
 * the requests. The last test instead routes replies through cJsonCalls, so the registered
 * handlers carry them to the calibration.
 */
#include "app/cAppDirectory.h"
#include "maintenance/cCalibration.h"
#include "maintenance/cCalibrationFile.h"
#include "maintenance/cCalibrationReplies.h"
#include "protocol/cJsonCalls.h"
#include "protocol/cJsonLink.h"
#include "ui/pages/cCalibrationPage.h"
#include "ui/pages/cFileChooser.h"
#include "ui/popups/PopupA.h"
#include "ui/popups/PopupMsg.h"
#include "ui/popups/PopupQ.h"
#include "ui/popups/cPopupHost.h"
#include "ui/widgets/cParameter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using F = eCalibrationField;

// The key's read reply that every test starts from; variants are made with WithMember. The values
// the cases below rely on are nm 250 with nm2 125 below it, right zero 32768, left zero 32750 and
// used 3.
const QByteArray READ_REPLY =
    R"({"function_name":"FE_SettingsCalibrate_Read","nm":250,"offset":2048,"amplify":64,"right":60000,)"
    R"("left":5000,"nm2":125,"right2":50000,"left2":15000,"used":3,"nolR":32768,"nolL":32750,)"
    R"("gyrocorrection":-12,"gyrodeviation":0.5,"anglecorrention":12,"headstandartmm":50,"keylengthmm":800})";

// Text that is not a JSON object yields an empty object, which the callers treat as "no such
// member".
QJsonObject ObjectOf(const QByteArray& aText)
{
    QByteArray text = aText;
    // A reply may end in a NUL byte, which fromJson reports as trailing data, leaving object()
    // empty, so one trailing NUL is dropped before parsing.
    if (text.endsWith('\0'))
        text.chop(1);
    return QJsonDocument::fromJson(text).object();
}

// Returns the reply with one member set, replacing it if present, as compact JSON; for example,
// WithMember(READ_REPLY, "used", 0) gives the same reply with the three-point scheme.
QByteArray WithMember(const QByteArray& aReply, const QString& aName, const QJsonValue& aValue)
{
    QJsonObject object = ObjectOf(aReply);
    object.insert(aName, aValue);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The styled warning boxes now open, as "title|text"; they are closed.
QStringList TakeWarnings()
{
    QStringList warnings;
    // Only visible message boxes among the top-level widgets count, and each is closed, so a later
    // call reports only boxes opened since this one.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible())
            continue;
        warnings << box->windowTitle() + '|' + box->informativeText();
        box->close();
    }
    return warnings;
}

// OpenFile records its arguments in iAsked and returns iAnswer, so a test sets the path the user
// picks; the tests clear iAnswer to act as a cancelled dialog.
class cOneFileChooser : public cFileChooser
{
public:
    QString iAnswer;
    QStringList iAsked;   // caption, start folder, filter
    QString OpenFile(QWidget*, const QString& aTitle, const QString& aStart, const QString& aFilter) override
    {
        iAsked = QStringList{aTitle, aStart, aFilter};
        return iAnswer;
    }
};

// Joins a page to a calibration whose transport is a lambda that stores each request and reports
// success, so no key is needed. The page's services read iOverride and iFacts through lambdas on
// every call, so a test can change either one after construction and the page sees the new value.
struct cCalibrationRig
{
    // Declared first so that its folder exists before the constructor points the application
    // directory at it.
    QTemporaryDir iTemp;
    // Parent of the popup host and the page, which are deleted with it; iHost and iPage are plain
    // pointers the rig does not delete.
    QWidget iWindow;
    cPopupHost* iHost;
    // Every request text in sending order; tests clear it between phases to check only what
    // follows.
    QList<QByteArray> iSent;
    bool iOverride = false;
    // Firmware version 123 and serial "A1"; with nm 250 from the reply they name the saved file
    // RWD250_0123_A1.clb, the version padded to four digits.
    cCalibrationReplies::KeyFacts iFacts{123, QStringLiteral("A1"), 0};
    cCalibration iCalibration;
    cCalibrationPage* iPage;
    cOneFileChooser* iChooser;

    cCalibrationRig()
        : iHost(nullptr)
        , iCalibration([this](const QByteArray& aRequest) {
            iSent.append(aRequest);
            return true;
        })
    {
        cAppDirectory::SetPath(iTemp.path());
        iWindow.resize(1337, 745);
        // The window is shown because isVisible() is true only when every ancestor is visible, and
        // the keypad, question and message checks rely on it.
        iWindow.show();
        iHost = new cPopupHost(&iWindow);
        cCalibrationPage::Services services;
        services.iCalibration = &iCalibration;
        services.iPopups = iHost;
        services.iIsOverride = [this] { return iOverride; };
        services.iKeyFacts = [this] { return iFacts; };
        iPage = new cCalibrationPage(services, &iWindow);
        // The page takes ownership of the chooser, so the raw pointer is taken before the move to
        // let tests set the answer later.
        auto chooser = std::make_unique<cOneFileChooser>();
        iChooser = chooser.get();
        iPage->SetFileChooser(std::move(chooser));
    }
    ~cCalibrationRig()
    {
        // Closes any warning box still open so none outlives the test, then clears the directory
        // path so nothing later writes into the removed temporary folder.
        TakeWarnings();
        cAppDirectory::SetPath(QString());
    }

    void Reply(const QByteArray& aText, int aUnits = 0)
    {
        // Hands the text and its parsed object to the calibration as the key's read answer, with
        // the rig's firmware version and serial; aUnits picks the display units.
        iCalibration.ReadReplyReceived(aText, ObjectOf(aText), iFacts.iFirmwareVersion, iFacts.iSerialNumber,
                                       aUnits);
    }
    cParameter* Parameter(F aField) const { return iPage->Parameter(aField); }
    QString Text(F aField) const { return Parameter(aField)->text(); }
    // What the last write to the key carried.
    QJsonObject LastWrite() const
    {
        // Searched from the end so the newest write wins; an empty object means no write was sent.
        for (int i = iSent.size() - 1; i >= 0; --i) {
            const QJsonObject object = ObjectOf(iSent[i]);
            if (object.value("function_name") == "FE_SettingsCalibrate_Write")
                return object;
        }
        return QJsonObject();
    }
    QStringList Functions() const
    {
        // The function_name of each request in order, so a test checks both which calls went out
        // and how many.
        QStringList names;
        for (const QByteArray& request : iSent)
            names << ObjectOf(request).value("function_name").toString();
        return names;
    }
};

// The links as the JSON calls see them: a serial key that is always there.
class cFakeJsonLink : public cJsonLink
{
public:
    // Interface 1 is reported active and every send succeeds, no key is selected and no reply
    // queue exists, so dispatch rests only on the handlers registered with cJsonCalls.
    quint8 ActiveInterface() const override { return 1; }
    bool SendPacket(quint8, quint8, quint8, const QByteArray&, quint8, quint32) override { return true; }
    bool SendPacketToKey(const QString&, quint8, quint8, quint8, const QByteArray&, quint8, quint32) override
    {
        return true;
    }
    bool IsSelectedKey(const QString&) const override { return false; }
    cReplyQueue* SerialQueue() override { return nullptr; }
    cReplyQueue* KeyQueue(const QString&) override { return nullptr; }
};

} // namespace

class tst_calibration_page : public QObject
{
    Q_OBJECT

private slots:
    void pageShowsTheKeysCalibration()
    {
        cCalibrationRig rig;
        // The spy is connected before the first reply so the title emitted by it is counted.
        QSignalSpy title(rig.iPage, &cCalibrationPage::titleChanged);
        rig.Reply(READ_REPLY);

        const QList<QPair<F, QString>> shown = {
            {F::Nm, "250.00"},        {F::Offset, "2048"},   {F::Amplify, "64"},
            {F::Right, "60000"},      {F::Left, "5000"},     {F::Nm2, "125.00"},
            {F::Right2, "50000"},     {F::Left2, "15000"},   {F::NolR, "32768"},
            {F::NolL, "32750"},       {F::GyroDeviation, "0.500"}, {F::AngleCorrection, "12"},
            {F::HeadStandard, "50.0"}, {F::KeyLength, "800.0"},
        };
        // Formats follow the field: moments with two decimals, gyro deviation with three, head and
        // key lengths with one, ADC readings and zeros as integers.
        for (const auto& field : shown)
            QCOMPARE(rig.Text(field.first), field.second);
        QCOMPARE(rig.Parameter(F::NolR)->caption(), QStringLiteral("Ноль (правый)"));
        QCOMPARE(rig.Parameter(F::Left2)->caption(), QStringLiteral("Left (ext.point)"));
        QCOMPARE(rig.Parameter(F::BalanceResistor)->caption(), QStringLiteral("Балансировочный резистор"));
        // The reply's used 3 selects index 3 of the four schemes; used 0 below selects index 0, so
        // the index follows "used".
        QCOMPARE(rig.iPage->PointsCombo()->count(), 4);
        QCOMPARE(rig.iPage->PointsCombo()->currentIndex(), 3);
        QCOMPARE(rig.iPage->PointsCombo()->currentText(), QStringLiteral("6 точек калибровки"));
        for (F field : {F::Nm2, F::Right2, F::Left2, F::NolL})
            QVERIFY(rig.Parameter(field)->isShown());
        QCOMPARE(title.count(), 1);
        // The trailing space belongs to the expected title.
        QCOMPARE(title.at(0).at(0).toString(), QStringLiteral("Dynamometric key 250 Nm "));
        // A read alone saves the reply in the calibration folder; the name is built from the
        // moment 250, the padded firmware version 0123 and the serial A1.
        QVERIFY(QFile::exists(cCalibrationFile::Folder() + "/RWD250_0123_A1.clb"));
        QVERIFY(rig.iSent.isEmpty());   // showing the key's values writes nothing back

        // Three points: the extra points and the left zero go.
        rig.Reply(WithMember(READ_REPLY, "used", 0), cCalibration::UNITS_KGF_M);
        // With units UNITS_KGF_M, 250 Nm divided by 9.80665 gives about 25.49, the figure the new
        // title must show.
        QCOMPARE(rig.iPage->PointsCombo()->currentIndex(), 0);
        for (F field : {F::Nm2, F::Right2, F::Left2, F::NolL})
            QVERIFY(!rig.Parameter(field)->isShown());
        QVERIFY(rig.Parameter(F::NolR)->isShown());
        QCOMPARE(title.last().at(0).toString(), QStringLiteral("Dynamometric key 25.49 kgsm "));
        QVERIFY(rig.iSent.isEmpty());

        // The groups the user level unlocks hold the parameters it names.
        const QList<QPair<const char*, F>> groups = {{"frMoment", F::Nm},
                                                     {"frSettingsCalibrateRight", F::NolR},
                                                     {"frAmplifier", F::Amplify},
                                                     {"frAngleCorrection", F::AngleCorrection},
                                                     {"frSettingsHead", F::HeadStandard}};
        // Each frame is found by its object name and must contain the named parameter's button, so
        // moving a parameter into another frame fails here.
        for (const auto& group : groups) {
            auto* frame = rig.iPage->findChild<QFrame*>(group.first);
            QVERIFY2(frame, group.first);
            QVERIFY(frame->isAncestorOf(rig.Parameter(group.second)->button()));
        }
        QVERIFY(rig.iPage->findChild<QFrame*>("frCalFiles")->isAncestorOf(rig.iPage->SaveToPcButton()));

        // A parameter's button opens the keypad on it.
        rig.Parameter(F::NolR)->button()->click();
        QVERIFY(rig.iHost->keypad()->isVisible());

        // The ADC readings take the full 16-bit range.
        QCOMPARE(rig.Parameter(F::Right)->maximum(), 65535.0);
        QVERIFY(rig.Parameter(F::Right)->setValue(65535));
    }

    void refusedEditRevertsWithItsCode_data()
    {
        // Each row gives the field, the value typed and the code the refusal shows. From
        // READ_REPLY: 32869 is 119 above the left zero 32750; 32768 equals the right zero, so
        // Right is not above it; 32800 is above both zeros 32768 and 32750; 32667 is 101 below the
        // right zero; 250.5 exceeds nm 250; 100 falls below nm2 125.
        QTest::addColumn<int>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("code");
        QTest::newRow("right zero out of the window, 119 above the left") << int(F::NolR) << 32869.0 << 6;
        QTest::newRow("right reading not above zero") << int(F::Right) << 32768.0 << 2;
        QTest::newRow("left reading not below either zero") << int(F::Left) << 32800.0 << 8;
        QTest::newRow("left zero outside the window") << int(F::NolL) << 32667.0 << 4;
        QTest::newRow("extra moment above nominal") << int(F::Nm2) << 250.5 << 14;
        QTest::newRow("nominal below extra moment") << int(F::Nm) << 100.0 << 14;
    }
    void refusedEditRevertsWithItsCode()
    {
        QFETCH(int, field);
        QFETCH(double, value);
        QFETCH(int, code);
        cCalibrationRig rig;
        rig.Reply(READ_REPLY);
        cParameter* parameter = rig.Parameter(F(field));
        const QString before = parameter->text();

        // setValueFromUser returns true because the keypad took the number; the refusal comes
        // afterwards, restores the old text and opens exactly one warning box.
        QVERIFY(parameter->setValueFromUser(value));   // what the keypad's OK does
        QCOMPARE(parameter->text(), before);
        QCOMPARE(TakeWarnings(), QStringList{QStringLiteral("Внимание!|Ошибка в данных: ") + QString::number(code)});
        QVERIFY(rig.iSent.isEmpty());

        // The metrologist's override code writes it anyway.
        rig.iOverride = true;
        // With the override lambda now returning true, the same value is written without any
        // warning.
        QVERIFY(parameter->setValueFromUser(value));
        QVERIFY(parameter->text() != before);
        QVERIFY(TakeWarnings().isEmpty());
        QCOMPARE(rig.Functions(), QStringList{"FE_SettingsCalibrate_Write"});
        // The write carries every value: nm2 is the typed value when Nm2 was edited, otherwise 125
        // as last read.
        QCOMPARE(rig.LastWrite().value(QString::fromLatin1(cCalibrationRecord::NM2)).toDouble(),
                 F(field) == F::Nm2 ? value : 125.0);
    }

    void acceptedEditWritesEveryValue()
    {
        cCalibrationRig rig;
        rig.Reply(READ_REPLY);
        // 32800 is 50 above the left zero 32750, unlike the refused 119 of the previous test, so
        // it passes without a warning.
        QVERIFY(rig.Parameter(F::NolR)->setValueFromUser(32800));
        QVERIFY(TakeWarnings().isEmpty());
        QCOMPARE(rig.Functions(), QStringList{"FE_SettingsCalibrate_Write"});
        const QJsonObject written = rig.LastWrite();
        QCOMPARE(written.value("nolR").toInt(), 32800);
        QCOMPARE(written.value("nolL").toInt(), 32750);
        QCOMPARE(written.value("right").toInt(), 60000);
        QCOMPARE(written.value("used").toInt(), 3);
        // gyrocorrection has no shown parameter, yet the write repeats its last read value.
        QCOMPARE(written.value("gyrocorrection").toInt(), -12);   // as last read
        QCOMPARE(written.value("keylengthmm").toDouble(), 800.0);
    }

    void pointsComboWritesTheSchemeOrGoesBack()
    {
        cCalibrationRig rig;
        rig.Reply(READ_REPLY);
        // setCurrentIndex emits currentIndexChanged as a user pick does; the page answers with a
        // write whose "used" equals the index, and the shown fields follow the chosen scheme.
        rig.iPage->PointsCombo()->setCurrentIndex(1);   // as the user picks it
        QCOMPARE(rig.LastWrite().value("used").toInt(), 1);
        QVERIFY(rig.Parameter(F::Right2)->isShown());
        QVERIFY(!rig.Parameter(F::NolL)->isShown());

        // The key holds an extra moment above its nominal one: no scheme change is accepted.
        rig.iSent.clear();
        // nm2 300 is above nm 250, and the reply still says used 3, so the combo is back at index
        // 3.
        rig.Reply(WithMember(READ_REPLY, "nm2", 300));
        rig.iPage->PointsCombo()->setCurrentIndex(0);
        // The refused change returns the combo to the key's scheme and shows code 14 without
        // sending anything.
        QCOMPARE(rig.iPage->PointsCombo()->currentIndex(), 3);
        QVERIFY(rig.Parameter(F::NolL)->isShown());
        QCOMPARE(TakeWarnings(), QStringList{QStringLiteral("Внимание!|Ошибка в данных: 14")});
        QVERIFY(rig.iSent.isEmpty());

        // A new connection applies the combo box's scheme again.
        rig.Parameter(F::NolL)->setShown(false);
        // Restores the visibility that the combo's current scheme implies, again without writing.
        rig.iPage->ReapplyPointsScheme();
        QVERIFY(rig.Parameter(F::NolL)->isShown());
        QVERIFY(rig.iSent.isEmpty());
    }

    void loadedFileIsSentUnvalidated()
    {
        cCalibrationRig rig;
        rig.Reply(READ_REPLY);
        // Values that no edit would get past: a right zero outside the window, the extra
        // moment above the nominal one; and a file of an older program without "used".
        QJsonObject file = ObjectOf(READ_REPLY);
        file.insert("nolR", 40000);
        file.insert("nm2", 400);
        file.insert("gyrocorrection", 77);
        file.remove("used");
        const QString path = rig.iTemp.path() + "/old.clb";
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Indented JSON spans several lines, so reading the file must not depend on a single line.
        out.write(QJsonDocument(file).toJson(QJsonDocument::Indented));   // several lines
        out.close();

        rig.iChooser->iAnswer.clear();
        rig.iPage->LoadFromPcButton()->click();
        // Even a cancelled choice checks the dialog's caption, start folder and filter.
        QCOMPARE(rig.iChooser->iAsked, (QStringList{"File Calibrate settings", cCalibrationFile::Folder(),
                                                    "Calibrate settings (*.clb);;All Files (*.*)"}));
        QVERIFY(rig.iSent.isEmpty());   // cancelled

        // Without "used" the user is asked first; "No" writes nothing, "Yes" the file.
        rig.iChooser->iAnswer = path;
        rig.iPage->LoadFromPcButton()->click();
        // The host keeps one question popup, so this pointer also serves the third click below.
        PopupQ* question = rig.iHost->question();
        QVERIFY(question->isVisible());
        QVERIFY2(question->label()->text().contains("used"), qPrintable(question->label()->text()));
        question->noButton()->click();
        QVERIFY(rig.iSent.isEmpty());
        rig.iPage->LoadFromPcButton()->click();
        question->yesButton()->click();
        // After the write the page sends a read, so the shown values come back from the key.
        QCOMPARE(rig.Functions(), (QStringList{"FE_SettingsCalibrate_Write", "FE_SettingsCalibrate_Read"}));
        const QJsonObject written = rig.LastWrite();
        QCOMPARE(written.value("nolR").toInt(), 40000);
        QCOMPARE(written.value("nm2").toDouble(), 400.0);
        QCOMPARE(written.value("gyrocorrection").toInt(), 77);
        // A file without "used" is written with used 0.
        QCOMPARE(written.value("used").toInt(), 0);
        QVERIFY(TakeWarnings().isEmpty());

        // A file that cannot be opened: the red message, nothing sent.
        rig.iSent.clear();
        rig.iChooser->iAnswer = rig.iTemp.path() + "/missing.clb";
        rig.iPage->LoadFromPcButton()->click();
        QVERIFY(rig.iHost->message()->isVisible());
        // A file that cannot be read shows in the host's message popup, not in a warning box.
        QCOMPARE(rig.iHost->message()->messageLabel()->text(), QStringLiteral("Warning! JSON format not opened!"));
        QVERIFY(rig.iSent.isEmpty());
    }

    void savingToPcTellsWhereAndWhenItFailed()
    {
        cCalibrationRig rig;
        rig.Reply(READ_REPLY);
        // The click reports the file's place at once in one warning box and sends a read; the
        // answer to that read is then saved again.
        rig.iPage->SaveToPcButton()->click();
        QCOMPARE(rig.Functions(), QStringList{"FE_SettingsCalibrate_Read"});
        const QStringList told = TakeWarnings();
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().endsWith(cCalibrationFile::Folder() + "\nRWD250_0123_A1.clb"));

        // The key's reply cannot be written: the user, who was told it was saved, hears so.
        QVERIFY(QDir(cCalibrationFile::Folder()).removeRecursively());
        QFile blocker(cCalibrationFile::Folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        rig.Reply(READ_REPLY);
        QVERIFY(rig.iHost->message()->isVisible());
        // The failure message names the file that could not be written.
        QVERIFY(rig.iHost->message()->messageLabel()->text().contains("RWD250_0123_A1.clb"));

        // A read the user did not ask to save (a new connection) stays quiet.
        rig.iHost->CloseMessage();
        // The save request was taken by the previous reply, so a failed save of this one shows no
        // message.
        rig.Reply(READ_REPLY);
        QVERIFY(!rig.iHost->message()->isVisible());
    }

    void liveValuesAndBalanceResistor()
    {
        cCalibrationRig rig;
        rig.Reply(READ_REPLY);
        // The three live texts are shown exactly as passed in.
        rig.iPage->slot_LiveCalibrationValues("12.34", "40000", "61");
        QCOMPARE(rig.iPage->LiveMomentLabel()->text(), QStringLiteral("12.34"));
        QCOMPARE(rig.iPage->LiveAdcLabel()->text(), QStringLiteral("40000"));
        QCOMPARE(rig.iPage->LivePercentLabel()->text(), QStringLiteral("61"));

        // The spy starts before SetBalanceResistor, so the single emission counted later shows
        // that setting the value from code emits nothing and writes nothing.
        QSignalSpy edited(rig.iPage, &cCalibrationPage::balanceResistorEdited);
        rig.iPage->SetBalanceResistor(12);
        QCOMPARE(rig.Text(F::BalanceResistor), QStringLiteral("12"));
        QVERIFY(rig.iSent.isEmpty());
        // A user edit emits the new value once and writes the calibration.
        QVERIFY(rig.Parameter(F::BalanceResistor)->setValueFromUser(20));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.at(0).at(0).toInt(), 20);
        QCOMPARE(rig.Functions(), QStringList{"FE_SettingsCalibrate_Write"});

        // Refused with the calibration's own fault (code 14): the previous value comes back.
        rig.Reply(WithMember(READ_REPLY, "nm2", 300));
        rig.iSent.clear();
        QVERIFY(rig.Parameter(F::BalanceResistor)->setValueFromUser(30));
        QCOMPARE(rig.Text(F::BalanceResistor), QStringLiteral("20"));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(TakeWarnings(), QStringList{QStringLiteral("Внимание!|Ошибка в данных: 14")});
        QVERIFY(rig.iSent.isEmpty());
    }

    void keyRepliesReachThePage()
    {
        cCalibrationRig rig;
        cFakeJsonLink link;
        cJsonCalls calls(&link);
        QStringList fetched;
        // Registration joins the calibration to the calls, with the facts read through the lambda
        // and a fetch callback that only records directory and file.
        QVERIFY(cCalibrationReplies::Register(
            &calls, &rig.iCalibration, [&rig] { return rig.iFacts; },
            [&fetched](const QString& aDirectory, const QString& aFile) {
                fetched << aDirectory + '/' + aFile;
                return true;
            }));
        // Read through the lambda, the changed serial is the one used for the save below.
        rig.iFacts.iSerialNumber = QStringLiteral("../../B7");   // a hostile serial number stays in the folder

        calls.DispatchJsonReply(READ_REPLY, QStringLiteral("USB"), QHostAddress(), 0);
        QCOMPARE(rig.Text(F::NolL), QStringLiteral("32750"));
        // Exactly one file lands in the calibration folder, starting with the moment and padded
        // version, and none in the temporary root, so the path parts of the serial led nowhere
        // else.
        const QStringList saved = QDir(cCalibrationFile::Folder()).entryList(QDir::Files);
        QCOMPARE(saved.size(), 1);
        QVERIFY(saved.first().startsWith("RWD250_0123_"));
        QCOMPARE(QDir(rig.iTemp.path()).entryList(QDir::Files), QStringList());

        const QByteArray written = R"({"function_name":"FE_SettingsCalibrate_Write","RequestTemplates":0})";
        calls.DispatchJsonReply(written, QStringLiteral("USB"), QHostAddress(), 0);
        QVERIFY(fetched.isEmpty());
        calls.DispatchJsonReply(WithMember(written, "RequestTemplates", 1), QStringLiteral("USB"), QHostAddress(), 0);
        QCOMPARE(fetched, QStringList{"templates/*"});
    }
};

QTEST_MAIN(tst_calibration_page)
#include "tst_calibration_page.moc"
