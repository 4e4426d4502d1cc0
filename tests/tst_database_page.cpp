/*
 * Tests the database page and the service files panel against fakes, with no key or dialogs
 * involved. cPageRig builds both widgets inside a shown window with a popup host. File transfers
 * leave cFileExchange through SendFile, which decodes each packet into iFiles. JSON requests leave
 * cBackupRestore through a lambda that records them only while iKeyConnected is set. Folder and
 * file dialogs are answered by cFakeChooser from a shared queue. Each test clicks a page button or
 * calls a page method, answers any question popup, and then checks the sent packets, the mirror
 * files under the app directory and the visible message.
 */
#include "app/cAppDirectory.h"
#include "protocol/FilePacket.h"
#include "protocol/cFileExchange.h"
#include "records/cBackupRestore.h"
#include "records/cDefaultTemplates.h"
#include "records/cRecordFile.h"
#include "ui/pages/cDatabasePage.h"
#include "ui/pages/cFileChooser.h"
#include "ui/pages/cServiceFilesPanel.h"
#include "ui/popups/PopupMsg.h"
#include "ui/popups/PopupQ.h"
#include "ui/popups/cPopupHost.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using eAction = cDatabasePage::eAction;

QByteArray ReadBytes(const QString& aPath)
{
    QFile file(aPath);
    // A missing file yields a fixed marker instead of an empty array, so comparing it with
    // expected content fails rather than matching empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool WriteBytes(const QString& aPath, const QByteArray& aBytes)
{
    // Parent folders are created first, so a mirror path such as dbsett/0001A0A can be written
    // into a fresh temporary directory; the result is true only when every byte was written.
    QDir().mkpath(QFileInfo(aPath).path());
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

// Answers the dialogs: the next answer in turn (empty: cancelled), and remembers what
// was asked.
class cFakeChooser : public cFileChooser
{
public:
    // One Log is shared by the page's and the panel's choosers, so iTitles records the questions
    // of both in the order they were asked.
    struct Log
    {
        QStringList iTitles;
        QStringList iFilters;
        QStringList iAnswers;
    };
    explicit cFakeChooser(Log* aLog) : iLog(aLog) {}

    // An empty filter is logged for a directory question so that iFilters stays index-aligned with
    // iTitles.
    QString Directory(QWidget*, const QString& aTitle) override { return Next(aTitle, QString()); }
    QString OpenFile(QWidget*, const QString& aTitle, const QString&, const QString& aFilter) override
    {
        return Next(aTitle, aFilter);
    }
    QStringList OpenFiles(QWidget*, const QString& aTitle, const QString&, const QString& aFilter) override
    {
        const QString answer = Next(aTitle, aFilter);
        // The single queued answer stands for several files separated by '|', so "a|b" returns two
        // paths; an empty answer returns an empty list, which reads as a cancel.
        return answer.isEmpty() ? QStringList() : answer.split('|');
    }

private:
    // The question is logged before the answer is taken, so a cancelled dialog is still recorded;
    // answers are used first in, first out, and an empty queue answers every further dialog with a
    // cancel.
    QString Next(const QString& aTitle, const QString& aFilter)
    {
        iLog->iTitles.append(aTitle);
        iLog->iFilters.append(aFilter);
        return iLog->iAnswers.isEmpty() ? QString() : iLog->iAnswers.takeFirst();
    }
    Log* iLog;
};

// One request the file exchange handed to the link: its operation and key path, and
// whether the local log copy existed when it went out.
struct cSentFile
{
    // Raw operation code from the decoded packet, compared with the FilePacket::FA_* constants by
    // Sent.
    quint8 iOp = 0;
    QString iKeyPath;
    // Taken at the moment the packet is handed over, so a test can tell whether a stale local log
    // was removed before the read was requested.
    bool iLocalLogPresent = false;
};

// Members initialise in declaration order: iTemp must precede iApp, whose path comes from it, and
// iExchange must precede iJobs, which takes its address.
struct cPageRig
{
    QTemporaryDir iTemp;
    QString iApp;
    QWidget iWindow;
    cPopupHost* iHost;
    QList<cSentFile> iFiles;
    QList<QByteArray> iJson;
    // While false the request sender records nothing and returns false, which stands for a key
    // that is not connected.
    bool iKeyConnected = true;
    cFileExchange iExchange;
    cBackupRestore iJobs;
    QStringList iTemplateFolders;
    bool iTemplatesWritable = true;
    // Calibration handed to the page through iCalibration; with a first value of 0 the page
    // refuses to build default templates, as defaultTemplatesNeedTheCalibrationAndAYes shows.
    cDatabasePage::CalibrationBasis iBasis{250, 50};
    cFakeChooser::Log iDialogs;
    cDatabasePage* iPage;
    cServiceFilesPanel* iPanel;

    cPageRig()
        : iApp(iTemp.path() + "/app")
        , iHost(nullptr)
        , iExchange([this](const QByteArray& aPayload) { return SendFile(aPayload); }, nullptr)
        , iJobs(&iExchange,
                [this](const QByteArray& aRequest, quint32) {
                    // The return value tells cBackupRestore whether the request went out, so a
                    // disconnected key is seen as a failed send.
                    if (iKeyConnected)
                        iJson.append(aRequest);
                    return iKeyConnected;
                })
    {
        // The app directory is created and registered before the page and panel exist, so every
        // Mirror path lies in the temporary folder; the destructor clears it again so no later
        // test points at a deleted folder.
        QDir().mkpath(iApp);
        cAppDirectory::SetPath(iApp);
        iWindow.resize(1337, 745);
        // The window is shown because QWidget::isVisible is true only when every ancestor is
        // visible; MessageShown and QuestionShown depend on it.
        iWindow.show();
        iHost = new cPopupHost(&iWindow);
        cDatabasePage::Services services;
        services.iJobs = &iJobs;
        services.iPopups = iHost;
        services.iWriteTemplates = [this](const QString& aFolder) {
            iTemplateFolders.append(aFolder);
            return iTemplatesWritable;
        };
        services.iCalibration = [this] { return iBasis; };
        iPage = new cDatabasePage(services, &iWindow);
        // Page and panel each own their own fake chooser, but both write to iDialogs.
        iPage->SetFileChooser(std::make_unique<cFakeChooser>(&iDialogs));
        iPanel = new cServiceFilesPanel(&iJobs, iHost, &iWindow);
        iPanel->SetFileChooser(std::make_unique<cFakeChooser>(&iDialogs));
    }
    ~cPageRig() { cAppDirectory::SetPath(QString()); }

    bool SendFile(const QByteArray& aPayload)
    {
        QByteArray bytes = aPayload;
        // Decode reads a full FilePacket::SIZE bytes, so a shorter payload is padded with zero
        // bytes before decoding.
        bytes.append(QByteArray(FilePacket::SIZE - bytes.size(), '\0'));
        const FilePacket packet = FilePacket::Decode(reinterpret_cast<const quint8*>(bytes.constData()));
        cSentFile sent;
        sent.iOp = packet.op;
        packet.Name(sent.iKeyPath);
        sent.iLocalLogPresent = QFile::exists(Mirror("log/log.txt"));
        iFiles.append(sent);
        // Every send reports success, so the exchange treats the first transfer as on the wire and
        // keeps the rest pending.
        return true;
    }
    QStringList Sent(quint8 aOp) const
    {
        // Key paths of packets with the given operation, in the order they were sent.
        QStringList paths;
        for (const cSentFile& sent : iFiles) {
            if (sent.iOp == aOp)
                paths.append(sent.iKeyPath);
        }
        return paths;
    }
    // For example Mirror("dbsett/0001A0A") gives <temp>/app/download/dbsett/0001A0A.
    QString Mirror(const QString& aRelative) const { return iApp + "/download/" + aRelative; }
    QString Folder(const QString& aName) const
    {
        // Folders chosen in dialogs sit beside the app folder, never inside the download mirror.
        const QString path = iTemp.path() + "/" + aName;
        QDir().mkpath(path);
        return path;
    }
    void Click(eAction aAction) { iPage->Button(aAction)->click(); }
    bool MessageShown() const { return iHost->message()->isVisible(); }
    QString Message() const { return iHost->message()->messageLabel()->text(); }
    bool QuestionShown() const { return iHost->question()->isVisible(); }
    void Answer(bool aYes)
    {
        // QVERIFY returns only from Answer, so on failure the calling test goes on, with the
        // failure already recorded.
        QVERIFY(QuestionShown());
        (aYes ? iHost->question()->yesButton() : iHost->question()->noButton())->click();
    }
};

} // namespace

class tst_database_page : public QObject
{
    Q_OBJECT

private slots:
    void foldersAreAskedForAndACancelDoesNothing_data()
    {
        // One row per button that asks for a folder, with the title its dialog must show.
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("title");
        QTest::newRow("save records") << int(eAction::SaveRecords) << "Select a Directory for save records";
        QTest::newRow("upload records") << int(eAction::UploadRecords) << "Select a Directory for get records";
        QTest::newRow("save templates") << int(eAction::SaveTemplates) << "Select a Directory for save templates";
        QTest::newRow("upload templates") << int(eAction::UploadTemplates) << "Select a Directory with templates";
    }
    void foldersAreAskedForAndACancelDoesNothing()
    {
        QFETCH(int, action);
        QFETCH(QString, title);
        cPageRig rig;
        // A record exists in the mirror, so a save would have something to copy; the empty answer
        // queue cancels the dialog, and nothing may be sent, written or shown.
        QVERIFY(WriteBytes(rig.Mirror("dbsett/0001A0A"), Record(3)));
        rig.Click(eAction(action));
        QCOMPARE(rig.iDialogs.iTitles, QStringList{title});
        QVERIFY(rig.iFiles.isEmpty());
        QVERIFY(rig.iTemplateFolders.isEmpty());
        QVERIFY(!rig.MessageShown());
    }

    void groupsHoldTheirButtons()
    {
        cPageRig rig;
        // Each pair names a frame by object name and a button that must lie inside it.
        const QList<QPair<const char*, eAction>> groups = {
            {"frDatabaseR", eAction::SaveRecords},      {"frDatabaseR", eAction::UploadRecords},
            {"frDatabaseT", eAction::SaveTemplates},    {"frDatabaseT", eAction::UploadTemplates},
            {"frDatabaseT", eAction::DefaultTemplates}, {"frKeyLog", eAction::ReadKeyLog},
            {"frEraseRecords", eAction::EraseMeasures}, {"frEraseRecords", eAction::EraseMemory},
        };
        for (const auto& group : groups) {
            auto* frame = rig.iPage->findChild<QFrame*>(group.first);
            QVERIFY2(frame, group.first);
            QVERIFY(frame->isAncestorOf(rig.iPage->Button(group.second)));
        }
    }

    void uploadingRecordsSendsTheChosenFolder()
    {
        cPageRig rig;
        const QString folder = rig.Folder("backup");
        for (const QString& name : QStringList{"0001A0A", "0001B0B", "0001C0C"})
            QVERIFY(WriteBytes(folder + "/" + name, Record(2)));
        // Three records in one folder; the order asserted below puts 0001A0A first.
        rig.iDialogs.iAnswers = QStringList{folder};
        rig.Click(eAction::UploadRecords);
        // The exchange carries one transfer at a time: the first write is on the wire,
        // the other two wait in the pending list.
        QCOMPARE(rig.Sent(FilePacket::FA_WRITE), QStringList{"/dbsett/0001A0A"});
        QCOMPARE(rig.iExchange.PendingCount(), 3);
        QVERIFY(!rig.MessageShown());
    }

    void uploadingAnEmptyFolderWarns()
    {
        cPageRig rig;
        // A folder with no files at all is rejected with a warning and no transfer.
        rig.iDialogs.iAnswers = QStringList{rig.Folder("empty")};
        rig.Click(eAction::UploadRecords);
        QVERIFY(rig.MessageShown());
        QCOMPARE(rig.Message(), QStringLiteral("Warning! Folder is empty!"));
        QVERIFY(rig.iFiles.isEmpty());
    }

    void savingRecordsNamesTheFilesThatWereNotCopied()
    {
        cPageRig rig;
        QVERIFY(WriteBytes(rig.Mirror("dbsett/0001A0A"), "record A"));
        QVERIFY(WriteBytes(rig.Mirror("dbsett/0001B0B"), "record B"));
        const QString folder = rig.Folder("saved");
        // Called directly, SaveRecords returns true when every mirror file was copied.
        QVERIFY(rig.iPage->SaveRecords(folder));
        QVERIFY(!rig.MessageShown());   // everything copied: nothing to say

        QVERIFY(WriteBytes(rig.Mirror("dbsett/0001B0B"), "record B, newer"));
        QVERIFY(WriteBytes(rig.Mirror("dbsett/0001C0C"), "record C"));
        rig.iDialogs.iAnswers = QStringList{folder};
        // Files already in the target folder are not overwritten, even when the mirror copy
        // changed: A and B are named as not copied, while the new C is copied.
        rig.Click(eAction::SaveRecords);
        QVERIFY(rig.MessageShown());
        QVERIFY(rig.Message().contains("not copied"));
        QVERIFY(rig.Message().contains("0001A0A"));
        QVERIFY(rig.Message().contains("0001B0B"));
        QVERIFY(!rig.Message().contains("0001C0C"));
        QCOMPARE(ReadBytes(folder + "/0001B0B"), QByteArray("record B"));   // the old file is kept
        QCOMPARE(ReadBytes(folder + "/0001C0C"), QByteArray("record C"));
    }

    void savingTemplatesWritesIntoTheChosenFolder()
    {
        cPageRig rig;
        const QString folder = rig.Folder("templates");
        rig.iDialogs.iAnswers = QStringList{folder};
        rig.Click(eAction::SaveTemplates);
        QCOMPARE(rig.iTemplateFolders, QStringList{folder});
        QVERIFY(!rig.MessageShown());

        // When the template writer reports failure, SaveTemplates returns false and shows a
        // message.
        rig.iTemplatesWritable = false;
        QVERIFY(!rig.iPage->SaveTemplates(folder));
        QVERIFY(rig.MessageShown());
    }

    void erasingTheMemoryEndsTheApplicationAfterItsMessage_data()
    {
        QTest::addColumn<bool>("press");
        QTest::newRow("10 s count-down runs out") << false;
        QTest::newRow("Close pressed") << true;
    }
    void erasingTheMemoryEndsTheApplicationAfterItsMessage()
    {
        QFETCH(bool, press);
        cPageRig rig;
        QSignalSpy close(rig.iHost, &cPopupHost::close_application);
        rig.Click(eAction::EraseMemory);
        // The question comes before any request, so nothing is sent until it is answered.
        QVERIFY(rig.iJson.isEmpty());   // asked first
        rig.Answer(true);

        QCOMPARE(rig.iJson.size(), 1);
        QByteArray text = rig.iJson.first();
        // The request may be padded with NUL bytes; it is cut at the first NUL, since trailing
        // zeros would make fromJson fail.
        text.truncate(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'));
        const QJsonObject request = QJsonDocument::fromJson(text).object();
        QCOMPARE(request.value("function_name").toString(), QStringLiteral("FE_Page_Delete"));
        QCOMPARE(request.value("all").toInt(), 1);
        QCOMPARE(request.value("pagenumber").toString(), QString());

        PopupMsg* message = rig.iHost->message();
        QVERIFY(message->isVisible());
        QCOMPARE(message->messageLabel()->text(), cDatabasePage::EraseClosingText());
        QCOMPARE(message->closeButton()->text(), QStringLiteral("Close (10)"));
        if (press) {
            message->closeButton()->click();
        } else {
            // Ten ticks count the button down from "Close (10)" to "Close (0)"; only the eleventh
            // tick emits close_application.
            for (int second = 0; second < 10; ++second)
                message->slot_iTimerTick();
            QCOMPARE(close.count(), 0);   // "Close (0)" is still shown
            message->slot_iTimerTick();
        }
        QCOMPARE(close.count(), 1);
    }

    void erasingNeedsAYesAndAKey()
    {
        cPageRig rig;
        QSignalSpy close(rig.iHost, &cPopupHost::close_application);
        rig.Click(eAction::EraseMemory);
        // A No sends nothing and shows no message.
        rig.Answer(false);
        QVERIFY(rig.iJson.isEmpty());
        QVERIFY(!rig.MessageShown());

        rig.iKeyConnected = false;
        rig.Click(eAction::EraseMemory);
        rig.Answer(true);
        QVERIFY(rig.MessageShown());
        QVERIFY(rig.Message() != cDatabasePage::EraseClosingText());
        // Seventy ticks exceed any count-down of the failure message, so close_application not
        // being emitted means it is never emitted.
        for (int second = 0; second < 70; ++second)
            rig.iHost->message()->slot_iTimerTick();
        QCOMPARE(close.count(), 0);   // nothing was erased: the application goes on
    }

    void clearingMeasurementsAsksAndThenClears()
    {
        cPageRig rig;
        QVERIFY(WriteBytes(rig.Mirror("dbsett/0001A0A"), Record(5)));
        rig.Click(eAction::EraseMeasures);
        rig.Answer(false);
        // After a No the record bytes are unchanged and nothing is queued.
        QCOMPARE(ReadBytes(rig.Mirror("dbsett/0001A0A")), Record(5));
        QVERIFY(rig.iFiles.isEmpty());

        rig.Click(eAction::EraseMeasures);
        rig.Answer(true);
        RecordHeader header;
        // After a Yes the mirror header's measured count is rewritten to 0 and the record is
        // written back to the key.
        QVERIFY(cRecordFile::ReadHeader(rig.Mirror("dbsett/0001A0A"), header));
        QCOMPARE(header.iMeasuredCount, quint16(0));
        QCOMPARE(rig.Sent(FilePacket::FA_WRITE), QStringList{"/dbsett/0001A0A"});
        QVERIFY(!rig.MessageShown());

        // A record that cannot be read is named.
        QVERIFY(WriteBytes(rig.Mirror("dbsett/0000BAD"), "short"));
        // Five bytes cannot hold a record, so ClearMeasurements returns false and names that file
        // in its message.
        QVERIFY(!rig.iPage->ClearMeasurements());
        QVERIFY(rig.MessageShown());
        QVERIFY(rig.Message().contains("0000BAD"));
    }

    void readingTheLogRemovesTheOldCopyBeforeTheRequest()
    {
        cPageRig rig;
        QVERIFY(WriteBytes(rig.Mirror("log/log.txt"), "an old log"));
        rig.Click(eAction::ReadKeyLog);
        QCOMPARE(rig.Sent(FilePacket::FA_READ), QStringList{"/log/log.txt"});
        // iLocalLogPresent on the first packet proves the old log was deleted before the read
        // request went out.
        QVERIFY(!rig.iFiles.first().iLocalLogPresent);
        QVERIFY(!QFile::exists(rig.Mirror("log/log.txt")));
    }

    void defaultTemplatesNeedTheCalibrationAndAYes()
    {
        cPageRig rig;
        // No dialog, template file or transfer may follow, even after a Yes.
        rig.iBasis = {0, 50};   // no calibration read yet
        rig.Click(eAction::DefaultTemplates);
        rig.Answer(true);
        QVERIFY(rig.MessageShown());
        QVERIFY(!QFile::exists(rig.Mirror("templates/UzelTypes")));
        QVERIFY(rig.iFiles.isEmpty());
        rig.iHost->CloseMessage();

        rig.iBasis = {25.49, 42};
        rig.Click(eAction::DefaultTemplates);
        rig.Answer(false);
        QVERIFY(!QFile::exists(rig.Mirror("templates/UzelTypes")));
        rig.Click(eAction::DefaultTemplates);
        rig.Answer(true);
        // The expected bytes are built independently from the same basis values.
        const cTemplates expected = cDefaultTemplates::Build(25.49, 42);
        QCOMPARE(ReadBytes(rig.Mirror("templates/UzelTypes")), expected.List(eTemplateKind::Assembly).FileBytes());
        // The first template file sent is FioTypes; the rest wait in the exchange.
        QCOMPARE(rig.Sent(FilePacket::FA_WRITE), QStringList{"/templates/FioTypes"});
        QCOMPARE(rig.iExchange.PendingCount(), 3);
        QVERIFY(!rig.MessageShown());
    }

    void serviceDirectoriesMustBePlainNames_data()
    {
        // Only a single plain path segment is accepted: "log" passes, while "../x", "dbsett/sub"
        // and an empty name are refused.
        QTest::addColumn<QString>("directory");
        QTest::addColumn<bool>("plain");
        QTest::newRow("log") << "log" << true;
        QTest::newRow("parent") << "../x" << false;
        QTest::newRow("nested") << "dbsett/sub" << false;
        QTest::newRow("empty") << "" << false;
    }
    void serviceDirectoriesMustBePlainNames()
    {
        QFETCH(QString, directory);
        QFETCH(bool, plain);
        cPageRig rig;
        QCOMPARE(rig.iPanel->objectName(), QStringLiteral("frFiles"));
        // The panel is created hidden, but its buttons still work when clicked from code.
        QVERIFY(rig.iPanel->isHidden());
        const QString file = rig.Folder("pc") + "/service.bin";
        QVERIFY(WriteBytes(file, "service"));

        rig.iPanel->UploadDirectoryField()->setText(directory);
        rig.iDialogs.iAnswers = QStringList{file};
        rig.iPanel->LoadFilesButton()->click();
        if (plain) {
            QCOMPARE(rig.iDialogs.iTitles, QStringList{"Load Files"});
            QCOMPARE(rig.iDialogs.iFilters, QStringList{"File (*.*);;All Files (*)"});
            QCOMPARE(rig.Sent(FilePacket::FA_WRITE), QStringList{"/" + directory + "/service.bin"});
            QVERIFY(!rig.MessageShown());
        } else {
            // A refused directory is rejected before the file dialog opens, so no question is
            // logged.
            QVERIFY(rig.iDialogs.iTitles.isEmpty());   // refused before any dialog
            QVERIFY(rig.MessageShown());
            QCOMPARE(rig.Message(), cServiceFilesPanel::DirectoryRefusedText());
            QVERIFY(rig.iFiles.isEmpty());
            rig.iHost->CloseMessage();
        }

        // Earlier packets are cleared so the check below sees only the directory read.
        rig.iFiles.clear();
        rig.iPanel->DownloadDirectoryField()->setText(directory);
        rig.iPanel->FetchDirectoryButton()->click();
        // A plain name sends one FA_READ_DIR for "/<name>"; a refused one sends nothing and shows
        // a message instead.
        QCOMPARE(rig.Sent(FilePacket::FA_READ_DIR), plain ? QStringList{"/" + directory} : QStringList());
        QCOMPARE(rig.MessageShown(), !plain);
    }

private:
    static QByteArray Record(int aCount)
    {
        // Builds the bytes of a record with aCount measured entries, keeping the header count
        // equal to the number of entries, so Record(5) can be compared byte for byte after a
        // cancelled erase.
        cRecordFile record;
        record.iHeader = RecordHeader::NewRecord(QStringLiteral("A"), 0, 0, 1, 10);
        record.iHeader.iMeasuredCount = quint16(aCount);
        record.iEntries.resize(aCount);
        return record.ToBytes();
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot, with
// each data row run as its own case.
QTEST_MAIN(tst_database_page)
#include "tst_database_page.moc"
