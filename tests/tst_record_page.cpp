// The record page against a temporary installation and a fake key: what it writes into
// the mirror, what it queues and sends, and what it shows.

#include "records/MeasureEntry.h"
#include "records/cOperationNumber.h"
#include "records/cRecordFile.h"
#include "records/cRecordList.h"
#include "records/cTemplates.h"
#include "reports/cMeasuredValuesModel.h"
#include "tests/support/TestSupport.h"
#include "ui/pages/cRecordPage.h"
#include "ui/widgets/cParameter.h"
#include "ui/widgets/cRecord.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

using eAction = cRecordEditor::eAction;

// The status texts are compared character for character with the page's status caption, so each
// one must stay exactly as the page writes it.
const QString EXISTS = QStringLiteral("Record is exist. You can edit this record.");
const QString ABSENT = QStringLiteral("Record don't exist. You can create NEW record.");
// Shown after Edit is pressed and before it is confirmed; confirming it leaves the record with no
// measured entries.
const QString EDIT_WARNING =
    QStringLiteral("Attention! After edition record, count of measured moments will be erased!");
// Shown while a Delete waits for its Yes or No.
const QString DELETE_WARNING = QStringLiteral("Attention! Current record will be deleted!");
// The algorithm chooser's text for assembly unit 3, whose template algorithm is
// ASSEMBLY_3_ALGORITHM.
const QString ANGLE_CONTROL = QStringLiteral("Screwing up to the moment with angle control");

// CRC-8/MAXIM written out bit by bit, apart from the program's table.
quint8 Crc8(const QByteArray& aBytes)
{
    // Starts from zero. Each byte is XORed into the low bits, then shifted right eight times,
    // XORing 0x8C whenever a set bit falls out. For the single byte 0x01 this gives 0x8C, 0x46,
    // 0x23, 0x9D, 0xC2, 0x61, 0xBC and ends at 0x5E.
    quint8 crc = 0;
    for (char byte : aBytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint8((crc >> 1) ^ 0x8C) : quint8(crc >> 1);
    }
    return crc;
}

// Stores the float's IEEE bit pattern low byte first. memcpy copies the bits without converting
// the value, so 1.5f (0x3FC00000) becomes 00 00 C0 3F. Callers size the array first so the four
// writes land inside it.
void PutFloat(QByteArray& aBytes, int aOffset, float aValue)
{
    quint32 bits;
    std::memcpy(&bits, &aValue, sizeof bits);
    for (int i = 0; i < 4; ++i)
        aBytes[aOffset + i] = char((bits >> (8 * i)) & 0xFF);
}

// Low byte first: 12 becomes 0C 00.
void PutU16(QByteArray& aBytes, int aOffset, quint16 aValue)
{
    aBytes[aOffset] = char(aValue & 0xFF);
    aBytes[aOffset + 1] = char(aValue >> 8);
}

// The inverse of PutFloat: it rebuilds the 32-bit pattern from four little-endian bytes and
// reinterprets it as a float.
float GetFloat(const QByteArray& aBytes, int aOffset)
{
    quint32 bits = 0;
    // Each char is cast to quint8 before shifting, so bytes of 0x80 and above are not
    // sign-extended into the higher bits.
    for (int i = 0; i < 4; ++i)
        bits |= quint32(quint8(aBytes[aOffset + i])) << (8 * i);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The eight limits in the order NewRecordFile writes them, at four-byte steps from offset 52 to
// offset 80.
struct Limits
{
    float iLowMoment, iHighMoment, iHeadMM, iLowAngle, iHighAngle, iStartMoment, iPitchStep, iAngle;
};

// A record file as the key expects a new or edited one: the header with its check byte
// and one empty entry with its own.
QByteArray NewRecordFile(int aOperator, int aWheel, const QByteArray& aOperation, int aAssembly, int aAlgorithm,
                         quint16 aBolts, const Limits& aLimits)
{
    // Every byte the function does not set stays zero. This includes the measured count at offsets
    // 44–45 and the check byte at 48 while the CRC is computed.
    QByteArray header(100, '\0');
    // The operation number starts at offset 21 and takes as many bytes as it has. A ten-character
    // number fills 21..30 and leaves 31 at zero, which the edit test checks.
    header.replace(21, aOperation.size(), aOperation);
    // Single bytes 34..37 hold the algorithm, operator, wheel and assembly unit in that order.
    header[34] = char(aAlgorithm);
    header[35] = char(aOperator);
    header[36] = char(aWheel);
    header[37] = char(aAssembly);
    // The bolt count is stored as a little-endian 16-bit value at 46–47.
    PutU16(header, 46, aBolts);
    // The limits end at byte 83, and bytes 84..99 stay zero.
    PutFloat(header, 52, aLimits.iLowMoment);
    PutFloat(header, 56, aLimits.iHighMoment);
    PutFloat(header, 60, aLimits.iHeadMM);
    PutFloat(header, 64, aLimits.iLowAngle);
    PutFloat(header, 68, aLimits.iHighAngle);
    PutFloat(header, 72, aLimits.iStartMoment);
    PutFloat(header, 76, aLimits.iPitchStep);
    PutFloat(header, 80, aLimits.iAngle);
    // The check byte is computed over all 100 header bytes while offset 48 is still zero, and only
    // then stored there. A verifier must therefore zero it again before recomputing.
    header[48] = char(Crc8(header));
    // One entry of 28 zero bytes; its check byte at 24 is computed the same way, with that byte
    // still zero.
    QByteArray entry(28, '\0');
    entry[24] = char(Crc8(entry));
    // 100 + 28 = 128 bytes: the size a new or edited record has, whatever entries it had before.
    return header + entry;
}

// Returns an empty array when the file cannot be opened, so a comparison against expected bytes
// fails instead of reading nothing silently. Two absent files compare equal as empty.
QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The default assembly unit of the fixture: limits that the page shows rounded, so a page
// that saved what it shows instead of what it holds would be caught.
const Limits ASSEMBLY_3 = {12.345f, 20.25f, 19.0f, 15.0f, 45.0f, 5.0f, 1.5f, 30.0f};
// Assembly unit 3 also has a non-zero algorithm and 12 bolts. The record tooltip shows these bolts
// as "Finished:0/12".
constexpr int ASSEMBLY_3_ALGORITHM = 2;
constexpr int ASSEMBLY_3_BOLTS = 12;
// The one operator entry FillTemplates switches off; tests use it to check disabled rows and the
// red warning.
constexpr int DISABLED_OPERATOR = 3;

// Gives every operator, wheel and assembly entry texts and an enabled flag, then overrides unit 3.
// The operator loop reads surnames.at(i), so the operator list must not have more entries than the
// ten surnames.
void FillTemplates(cTemplates& aTemplates)
{
    cTemplateList& operators = aTemplates.List(eTemplateKind::Operator);
    const QStringList surnames = {"Ivanov", "Petrov", "Sidorov", "Smirnov", "Kuznetsov",
                                  "Popov", "Vasiliev", "Sokolov", "Mikhailov", "Novikov"};
    // Operator texts are surname, given name and patronymic. The chooser and tooltip show them
    // joined by spaces, e.g. "Petrov Ivan Ivanovich" for entry 1.
    for (int i = 0; i < operators.Count(); ++i) {
        operators.Entry(i).SetText(0, surnames.at(i));
        operators.Entry(i).SetText(1, QStringLiteral("Ivan"));
        operators.Entry(i).SetText(2, QStringLiteral("Ivanovich"));
        operators.Entry(i).SetEnabled(i != DISABLED_OPERATOR);
    }
    cTemplateList& wheels = aTemplates.List(eTemplateKind::Wheel);
    for (int i = 0; i < wheels.Count(); ++i) {
        wheels.Entry(i).SetText(0, QStringLiteral("Wheel %1").arg(i));
        wheels.Entry(i).SetEnabled(true);
    }
    // Every unit gets texts "Unit i", "left", "side", algorithm 0, limits 1 and 2, and one bolt.
    // The tooltip shows them as "Unit 3 left side".
    cTemplateList& assemblies = aTemplates.List(eTemplateKind::Assembly);
    for (int i = 0; i < assemblies.Count(); ++i) {
        TemplateEntry& entry = assemblies.Entry(i);
        entry.SetText(0, QStringLiteral("Unit %1").arg(i));
        entry.SetText(1, QStringLiteral("left"));
        entry.SetText(2, QStringLiteral("side"));
        entry.SetEnabled(true);
        entry.SetAlgorithm(0);
        entry.SetParameter(eRecordParameter::LowMoment, 1);
        entry.SetParameter(eRecordParameter::HighMoment, 2);
        entry.SetParameter(eRecordParameter::BoltCount, 1);
    }
    // Must come after the loop, or the loop's defaults would overwrite unit 3. Entry(3) assumes
    // the list has at least four units.
    TemplateEntry& unit = assemblies.Entry(3);
    unit.SetAlgorithm(ASSEMBLY_3_ALGORITHM);
    // The float limits are widened to double unchanged. The page shows 12.345 as "12.35", while
    // the file must still hold 12.345f.
    unit.SetParameter(eRecordParameter::LowMoment, double(ASSEMBLY_3.iLowMoment));
    unit.SetParameter(eRecordParameter::HighMoment, double(ASSEMBLY_3.iHighMoment));
    unit.SetParameter(eRecordParameter::HeadMM, double(ASSEMBLY_3.iHeadMM));
    unit.SetParameter(eRecordParameter::LowAngle, double(ASSEMBLY_3.iLowAngle));
    unit.SetParameter(eRecordParameter::HighAngle, double(ASSEMBLY_3.iHighAngle));
    unit.SetParameter(eRecordParameter::StartMoment, double(ASSEMBLY_3.iStartMoment));
    unit.SetParameter(eRecordParameter::PitchStep, double(ASSEMBLY_3.iPitchStep));
    unit.SetParameter(eRecordParameter::Angle, double(ASSEMBLY_3.iAngle));
    unit.SetParameter(eRecordParameter::BoltCount, ASSEMBLY_3_BOLTS);
}

// A record with measured entries, written into the mirror as the key would have it.
QString PutRecord(int aOperator, int aWheel, const QString& aOperation, int aAssembly, int aEntries,
                  int aAlgorithm = 0)
{
    // Built with the program's own record writer, not NewRecordFile. Every such record has limits
    // 10 and 30 and 8 bolts, whatever identity it is given.
    cRecordFile record;
    record.iHeader = RecordHeader::NewRecord(aOperation, quint8(aAlgorithm), quint8(aOperator), quint8(aWheel),
                                             quint8(aAssembly));
    record.iHeader.SetParameter(eRecordParameter::LowMoment, 10);
    record.iHeader.SetParameter(eRecordParameter::HighMoment, 30);
    record.iHeader.SetParameter(eRecordParameter::BoltCount, 8);
    // Entry i gets moment 20 + i and a date with day 1 + i, so three entries measure 20, 21 and
    // 22.
    for (int i = 0; i < aEntries; ++i) {
        MeasureEntry entry;
        entry.iMoment = float(20 + i);
        entry.iYear = 24;
        entry.iMonth = 5;
        entry.iDay = quint8(1 + i);
        record.iEntries.append(entry);
    }
    // The measured count is set to the number of entries appended, so the header and entry list
    // agree.
    record.iHeader.iMeasuredCount = quint16(aEntries);
    const QString name = cRecordFile::FileName(record.iHeader);
    // The mirror folder is created first. If the write fails the empty name is returned, which
    // callers can test with isEmpty().
    QDir().mkpath(cRecordList::MirrorFolder());
    return record.Write(cRecordFile::MirrorPath(name)) ? name : QString();
}

// setCurrentIndex alone does not emit QComboBox::activated, which Qt emits only for user
// interaction. Emitting it here makes the page react as if the user had picked the row.
void Choose(QComboBox* aChooser, int aRow)
{
    aChooser->setCurrentIndex(aRow);
    emit aChooser->activated(aRow);
}

// All item texts in chooser order, so tests can compare the listed records as one QStringList.
QStringList Rows(const QComboBox* aChooser)
{
    QStringList rows;
    for (int i = 0; i < aChooser->count(); ++i)
        rows << aChooser->itemText(i);
    return rows;
}

// The page with a fake key behind it.
struct cRig
{
    // One call the page made to the fake key's put service, kept for later checks.
    struct Put
    {
        QString iDirectory;
        QString iPath;
        bool iRemember = false;
    };

    // The temporary installation the page works in. QTemporaryDir removes its folder when the rig
    // is destroyed.
    QTemporaryDir iDir;
    cTemplates iTemplates;
    QVector<Put> iPuts;
    // Each JSON request the page sent, paired with the second argument it passed.
    QVector<QPair<QByteArray, quint32>> iRequests;
    // Holds the layout that owns the cRecord levels, so iLevels is a non-owning pointer.
    QWidget iHost;
    cRecord* iLevels = nullptr;
    // Declared last so it is destroyed first, while the levels it was given and the lambdas' rig
    // are still alive.
    std::unique_ptr<cRecordPage> iPage;

    // Returns false when the installation copy cannot be made; every test wraps the call in
    // QVERIFY.
    bool Init()
    {
        if (!TestSupport::UseInstallationCopy(iDir))
            return false;
        FillTemplates(iTemplates);
        auto* layout = new QVBoxLayout(&iHost);
        iLevels = new cRecord();
        layout->addLayout(iLevels);
        cRecordPage::Services services;
        services.iTemplates = &iTemplates;
        // The fake key records each put and reports success. The lambda captures this, which holds
        // because the page is a member of the rig and dies with it.
        services.iPutToKey = [this](const QString& aDirectory, const QString& aPath, bool aRemember) {
            iPuts.append({aDirectory, aPath, aRemember});
            return true;
        };
        // Requests are recorded and always reported as sent; no reply ever comes back.
        services.iSendJsonRequest = [this](const QByteArray& aRequest, quint32 aNoReply) {
            iRequests.append({aRequest, aNoReply});
            return true;
        };
        services.iLevels = iLevels;
        iPage = std::make_unique<cRecordPage>(services);
        // The same size as in captionsAreNotClipped. Showing the page matters because several
        // checks use isVisible, which is false for widgets of a hidden window.
        iPage->resize(1090, 620);
        iPage->show();
        return true;
    }

    // The accessors return the page's own widgets, so the tests click and read exactly what the
    // user would.
    QPushButton* Action(eAction aAction) const { return iPage->actionButton(aAction); }
    QPushButton* Yes(eAction aAction) const { return iPage->confirmButton(aAction); }
    QPushButton* No(eAction aAction) const { return iPage->cancelButton(aAction); }
    QString Status() const { return iPage->statusCaption()->text(); }
    QComboBox* Chooser(eTemplateKind aKind) const { return iPage->templateChooser(aKind); }
};

} // namespace

// Lets eAction be a QFETCH column type; initTestCase also registers it at run time.
Q_DECLARE_METATYPE(eAction)

class tst_record_page : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<eAction>(); }

    void createRecordWritesMirrorQueuesUploadAndIsListed();
    void editingRecordWithEntriesLeaves128Bytes();
    void deleteSendsPageDeleteAndRebuildDropsRecord();
    void confirmationLocksPageUntilAnswered_data();
    void confirmationLocksPageUntilAnswered();
    void recordThatCannotBeWrittenIsNotReportedSaved();
    void keyThatCannotBeReachedIsReported();
    void unreadableRecordFileIsSkippedAndLogged();
    void emptyMirrorListsNothing();
    void existingRecordShowsItsTemplatesAndAlgorithm();
    void operationNumberFieldAdmitsTenUpperCaseCharacters();
    void operationNumberRule_data();
    void operationNumberRule();
    void momentLimitsStayOrdered_data();
    void momentLimitsStayOrdered();
    void switchedOffMenuLevelIsSelectedAutomatically();
    void captionsAreNotClipped();
};

void tst_record_page::createRecordWritesMirrorQueuesUploadAndIsListed()
{
    cRig rig;
    QVERIFY(rig.Init());
    // Created before any click so the first count is the page's reaction to Create.
    QSignalSpy navigation(rig.iPage.get(), &cRecordPage::navigationEnabled);

    // Operator 1, wheel 2 and assembly unit 3 — the identity the expected name and tooltip below
    // are built from.
    Choose(rig.Chooser(eTemplateKind::Operator), 1);
    Choose(rig.Chooser(eTemplateKind::Wheel), 2);
    Choose(rig.Chooser(eTemplateKind::Assembly), 3);
    // The number is looked up as soon as it is complete, without Enter; an incomplete
    // one creates nothing.
    QTest::keyClicks(rig.iPage->operationNumberField(), QStringLiteral("a12345678"));
    // Nine characters are an incomplete number, so there is still no record identity to create.
    QVERIFY(!rig.Action(eAction::Create)->isEnabled());
    // The tenth character completes the number. The lower-case letters typed come out upper case
    // in the name and in the file.
    QTest::keyClicks(rig.iPage->operationNumberField(), QStringLiteral("b"));

    const QString name = QStringLiteral("0102A12345678B03");
    QCOMPARE(rig.iPage->currentNameCaption()->text(), name);
    QCOMPARE(rig.Status(), ABSENT);
    QVERIFY(rig.Action(eAction::Create)->isEnabled());
    QVERIFY(!rig.Action(eAction::Edit)->isEnabled());
    QVERIFY(!rig.Action(eAction::Delete)->isEnabled());
    // The assembly unit's defaults, its algorithm selected.
    QCOMPARE(rig.iPage->algorithmChooser()->currentText(), ANGLE_CONTROL);
    QCOMPARE(rig.iPage->parameter(eRecordParameter::BoltCount)->text(), QStringLiteral("12"));
    QCOMPARE(rig.iPage->parameter(eRecordParameter::LowMoment)->text(), QStringLiteral("12.35"));

    // Create only asks: the confirm pair appears, Create is disabled, navigation is switched off
    // once, and nothing is put to the key.
    QTest::mouseClick(rig.Action(eAction::Create), Qt::LeftButton);
    QVERIFY(rig.Yes(eAction::Create)->isVisible());
    QVERIFY(rig.No(eAction::Create)->isVisible());
    QCOMPARE(rig.Status(), cRecordEditor::CreateQuestionText());
    QVERIFY(!rig.Action(eAction::Create)->isEnabled());
    QCOMPARE(navigation.count(), 1);
    QCOMPARE(navigation.last().at(0).toBool(), false);
    QVERIFY(rig.iPuts.isEmpty());

    // Yes writes the file byte for byte as NewRecordFile builds it. The limits are the held
    // floats, not the rounded texts.
    QTest::mouseClick(rig.Yes(eAction::Create), Qt::LeftButton);
    const QString path = cRecordFile::MirrorPath(name);
    QCOMPARE(ReadAll(path), NewRecordFile(1, 2, "A12345678B", 3, ASSEMBLY_3_ALGORITHM, ASSEMBLY_3_BOLTS, ASSEMBLY_3));
    QCOMPARE(rig.iPuts.size(), 1);
    // The record is queued for the key's "dbsett" directory, with the mirror file's path.
    QCOMPARE(rig.iPuts.at(0).iDirectory, QStringLiteral("dbsett"));
    QCOMPARE(rig.iPuts.at(0).iPath, path);
    QCOMPARE(rig.Status(), EXISTS);
    QVERIFY(!rig.Action(eAction::Create)->isEnabled());
    QVERIFY(rig.Action(eAction::Edit)->isEnabled());
    QVERIFY(rig.Action(eAction::Delete)->isEnabled());
    // After a completed action no confirm pair of any action stays visible.
    for (eAction action : cRecordEditor::ACTIONS) {
        QVERIFY(rig.Yes(action)->isHidden());
        QVERIFY(rig.No(action)->isHidden());
    }
    QCOMPARE(navigation.last().at(0).toBool(), true);

    // The mirror refreshed from the key: the record is listed and shown.
    rig.iPage->RebuildRecordList();
    QCOMPARE(Rows(rig.iPage->recordChooser()), QStringList(name));
    // The tooltip is the name, wheel, unit texts, operator texts and measured/bolt count, one per
    // line.
    QCOMPARE(rig.iPage->recordChooser()->itemData(0, Qt::ToolTipRole).toString(),
             name + QStringLiteral("\nWheel 2\nUnit 3 left side\nPetrov Ivan Ivanovich\nFinished:0/12"));
    QCOMPARE(rig.iPage->recordCountCaption()->text(), QStringLiteral("Record Number (1 pcs)"));
    QCOMPARE(rig.Status(), EXISTS);
    // The rebuild also feeds the level panel, which now holds one item under the record's name.
    QCOMPARE(rig.iLevels->recordCount(), 1);
    QCOMPARE(rig.iLevels->recordItems().at(0).iName, name);
}

void tst_record_page::editingRecordWithEntriesLeaves128Bytes()
{
    cRig rig;
    QVERIFY(rig.Init());
    // Operator 2, wheel 5, unit 7 and three measured entries.
    const QString name = PutRecord(2, 5, QStringLiteral("0000000042"), 7, 3);
    // Three entries make the file 100 + 3 × 28 = 184 bytes before the edit.
    QCOMPARE(ReadAll(cRecordFile::MirrorPath(name)).size(), 100 + 3 * 28);
    rig.iPage->RebuildRecordList();
    QCOMPARE(rig.iPage->currentNameCaption()->text(), name);
    // The single record is shown after the rebuild with its three measured values.
    QCOMPARE(rig.iPage->measuredCount()->text(), QStringLiteral("3"));
    QCOMPARE(rig.iPage->measuredValues()->rowCount(), 3);
    QCOMPARE(rig.iPage->operationNumberField()->text(), QStringLiteral("0000000042"));

    // A new upper limit from the keypad, then edit and confirm.
    QVERIFY(rig.iPage->parameter(eRecordParameter::HighMoment)->setValueFromUser(44.5));
    QTest::mouseClick(rig.Action(eAction::Edit), Qt::LeftButton);
    QCOMPARE(rig.Status(), EDIT_WARNING);
    QTest::mouseClick(rig.Yes(eAction::Edit), Qt::LeftButton);

    const QByteArray file = ReadAll(cRecordFile::MirrorPath(name));
    // The edit rewrites the record as header plus one empty entry, so the three measured entries
    // are gone.
    QCOMPARE(file.size(), 128);
    // Bytes 44 and 45, the measured count, are zero after the edit.
    QCOMPARE(quint8(file[44]), quint8(0));
    QCOMPARE(quint8(file[45]), quint8(0));
    // The identity bytes keep the record's operator, wheel and unit.
    QCOMPARE(quint8(file[35]), quint8(2));
    QCOMPARE(quint8(file[36]), quint8(5));
    QCOMPARE(quint8(file[37]), quint8(7));
    // Ten characters of the operation number, then a zero byte.
    QCOMPARE(file.mid(21, 11), QByteArray("0000000042\0", 11));
    // The untouched low limit keeps PutRecord's 10; only the high limit changed.
    QCOMPARE(GetFloat(file, 52), 10.0f);
    QCOMPARE(GetFloat(file, 56), 44.5f);
    // The check byte is verified by recomputing over the 100-byte header with bytes 48 and 49
    // replaced by zeros.
    QCOMPARE(quint8(file[48]), Crc8(file.left(48) + QByteArray(2, '\0') + file.mid(50, 50)));
    // One upload for the edit, the same as for a create.
    QCOMPARE(rig.iPuts.size(), 1);
    QCOMPARE(rig.Status(), EXISTS);
    QVERIFY(rig.Action(eAction::Edit)->isEnabled());
    QVERIFY(rig.Yes(eAction::Edit)->isHidden());
}

void tst_record_page::deleteSendsPageDeleteAndRebuildDropsRecord()
{
    cRig rig;
    QVERIFY(rig.Init());
    // Two records differing in operator and number; the second has one entry.
    const QString kept = PutRecord(0, 1, QStringLiteral("AAAAAAAAAA"), 2, 0);
    const QString deleted = PutRecord(4, 1, QStringLiteral("BBBBBBBBBB"), 2, 1);
    rig.iPage->RebuildRecordList();
    QCOMPARE(Rows(rig.iPage->recordChooser()), QStringList({kept, deleted}));

    // The user picks the record by its name.
    Choose(rig.iPage->recordChooser(), 1);
    QCOMPARE(rig.iPage->currentNameCaption()->text(), deleted);
    QTest::mouseClick(rig.Action(eAction::Delete), Qt::LeftButton);
    QCOMPARE(rig.Status(), DELETE_WARNING);
    // Nothing is sent until the deletion is confirmed.
    QVERIFY(rig.iRequests.isEmpty());
    QTest::mouseClick(rig.Yes(eAction::Delete), Qt::LeftButton);

    // Exactly one request. It names the delete function and carries the record's name as
    // pagenumber; the second argument passed is 1.
    QCOMPARE(rig.iRequests.size(), 1);
    const QByteArray request = rig.iRequests.at(0).first;
    QVERIFY2(request.contains("\"function_name\":\"FE_Page_Delete\""), request.constData());
    QVERIFY2(request.contains("\"pagenumber\":\"" + deleted.toLatin1() + "\""), request.constData());
    QCOMPARE(rig.iRequests.at(0).second, quint32(1));
    // Delete stays disabled after the request: the file is still in the mirror until the key
    // removes it.
    QVERIFY(!rig.Action(eAction::Delete)->isEnabled());
    QVERIFY(rig.Yes(eAction::Delete)->isHidden());
    QVERIFY(rig.iPuts.isEmpty());

    // The key deletes the file and says so; the mirror follows and the list is rebuilt.
    QVERIFY(QFile::remove(cRecordFile::MirrorPath(deleted)));
    rig.iPage->RebuildRecordList();
    QCOMPARE(Rows(rig.iPage->recordChooser()), QStringList(kept));
    QCOMPARE(rig.iPage->currentNameCaption()->text(), kept);
    QCOMPARE(rig.iPage->recordCountCaption()->text(), QStringLiteral("Record Number (1 pcs)"));
    // The level panel drops the deleted record too.
    QVERIFY(!rig.iLevels->findRecordItem(deleted));
}

// Each row names the action, whether a record must exist for it, the status while waiting, and the
// status after No.
void tst_record_page::confirmationLocksPageUntilAnswered_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<eAction>("action");
    QTest::addColumn<QString>("waitingStatus");
    QTest::addColumn<QString>("cancelledStatus");
    QTest::newRow("create") << false << eAction::Create << cRecordEditor::CreateQuestionText() << ABSENT;
    QTest::newRow("edit") << true << eAction::Edit << EDIT_WARNING << EXISTS;
    QTest::newRow("delete") << true << eAction::Delete << DELETE_WARNING << EXISTS;
}

void tst_record_page::confirmationLocksPageUntilAnswered()
{
    QFETCH(bool, exists);
    QFETCH(eAction, action);
    QFETCH(QString, waitingStatus);
    QFETCH(QString, cancelledStatus);

    cRig rig;
    QVERIFY(rig.Init());
    // A record of identity zero with an empty number and two entries. Without it the mirror stays
    // empty and Create is the only action.
    if (exists)
        QVERIFY(!PutRecord(0, 0, QString(), 0, 2).isEmpty());
    rig.iPage->RebuildRecordList();
    // ShowRecord with no name shows the page's current choice, and the file read below is that
    // record's, or nothing when it is absent.
    rig.iPage->ShowRecord();
    // Empty when no record exists; compared again after cancelling.
    const QByteArray before = ReadAll(cRecordFile::MirrorPath(rig.iPage->currentNameCaption()->text()));
    QSignalSpy navigation(rig.iPage.get(), &cRecordPage::navigationEnabled);

    QTest::mouseClick(rig.Action(action), Qt::LeftButton);
    QCOMPARE(rig.Status(), waitingStatus);
    // While waiting, every action button is disabled and only the pressed action's Yes and No are
    // visible.
    for (eAction other : cRecordEditor::ACTIONS) {
        QVERIFY(!rig.Action(other)->isEnabled());
        QCOMPARE(rig.Yes(other)->isVisible(), other == action);
        QCOMPARE(rig.No(other)->isVisible(), other == action);
    }
    // The record on show cannot change under the confirmation.
    QVERIFY(!rig.Chooser(eTemplateKind::Operator)->isEnabled());
    QVERIFY(!rig.iPage->operationNumberField()->isEnabled());
    QVERIFY(!rig.iPage->recordChooser()->isEnabled());
    // Navigation is switched off exactly once on entering the confirmation.
    QCOMPARE(navigation.count(), 1);

    QTest::mouseClick(rig.No(action), Qt::LeftButton);
    QCOMPARE(rig.Status(), cancelledStatus);
    // After No the buttons return to what the record's existence allows.
    QCOMPARE(rig.Action(eAction::Create)->isEnabled(), !exists);
    QCOMPARE(rig.Action(eAction::Edit)->isEnabled(), exists);
    QCOMPARE(rig.Action(eAction::Delete)->isEnabled(), exists);
    QVERIFY(rig.Yes(action)->isHidden());
    QVERIFY(rig.Chooser(eTemplateKind::Operator)->isEnabled());
    // A second emission switches navigation back on.
    QCOMPARE(navigation.count(), 2);
    QCOMPARE(navigation.last().at(0).toBool(), true);
    // Nothing reached the mirror or the key.
    QCOMPARE(ReadAll(cRecordFile::MirrorPath(rig.iPage->currentNameCaption()->text())), before);
    QVERIFY(rig.iPuts.isEmpty());
    QVERIFY(rig.iRequests.isEmpty());
}

// With no record written, a create whose write fails must leave the page in the absent state.
void tst_record_page::recordThatCannotBeWrittenIsNotReportedSaved()
{
    cRig rig;
    QVERIFY(rig.Init());
    rig.iPage->ShowRecord();
    // The name of the default identity that Create would write.
    const QString name = rig.iPage->currentNameCaption()->text();
    // A folder where the record file would go: the write must fail.
    QVERIFY(QDir().mkpath(cRecordFile::MirrorPath(name)));

    // The failed write leaves the not-saved status, Create still enabled, Edit disabled and
    // nothing queued.
    QTest::mouseClick(rig.Action(eAction::Create), Qt::LeftButton);
    QTest::mouseClick(rig.Yes(eAction::Create), Qt::LeftButton);
    QVERIFY(rig.Status() != EXISTS);
    QCOMPARE(rig.Status(), cRecordEditor::NotSavedText());
    QVERIFY(rig.Action(eAction::Create)->isEnabled());
    QVERIFY(!rig.Action(eAction::Edit)->isEnabled());
    QVERIFY(rig.iPuts.isEmpty());
}

// Drives cRecordEditor without widgets; both key callbacks fail.
void tst_record_page::keyThatCannotBeReachedIsReported()
{
    QTemporaryDir dir;
    QVERIFY(TestSupport::UseInstallationCopy(dir));
    cTemplates templates;
    FillTemplates(templates);
    cRecordEditor editor(
        templates, [](const QString&, const QString&, bool) { return false; },
        [](const QByteArray&, quint32) { return false; });
    // A default identity apart from assembly unit 3.
    cRecordEditor::Identity chosen;
    chosen.iAssembly = 3;
    editor.Show(chosen.Name(), chosen);

    // Saved on the PC but not queued for the key: said so, and the record is there to edit.
    QVERIFY(editor.Start(eAction::Create));
    const TemplateEntry& unit = templates.List(eTemplateKind::Assembly).Entry(3);
    // Confirm returns false because the put failed, yet the file is written, so the record exists
    // and can be edited.
    QVERIFY(!editor.Confirm(eAction::Create, cRecordEditor::Values::FromAssembly(unit)));
    QCOMPARE(editor.Status(), cRecordEditor::NotQueuedText());
    QVERIFY(editor.Exists());
    QVERIFY(QFile::exists(cRecordFile::MirrorPath(chosen.Name())));
    QVERIFY(editor.IsEnabled(eAction::Edit));

    // A delete request that could not be sent can be asked again.
    QVERIFY(editor.Start(eAction::Delete));
    QVERIFY(!editor.Confirm(eAction::Delete, cRecordEditor::Values()));
    QCOMPARE(editor.Status(), cRecordEditor::DeleteNotSentText());
    QVERIFY(editor.IsEnabled(eAction::Delete));
    QVERIFY(!editor.IsLocked());
}

void tst_record_page::unreadableRecordFileIsSkippedAndLogged()
{
    cRig rig;
    QVERIFY(rig.Init());
    // Two valid records with empty entry lists; their numbers put them first and last among the
    // names below.
    const QString first = PutRecord(0, 0, QStringLiteral("A000000000"), 0, 0);
    const QString last = PutRecord(0, 0, QStringLiteral("C000000000"), 0, 0);
    // Between the two in the directory's order: a file too short to be a record, and a
    // folder, which is no record file at all.
    const QString broken = QStringLiteral("0000B00000000000");
    QFile file(cRecordFile::MirrorPath(broken));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 50 bytes, shorter than a record header.
    file.write(QByteArray(50, 'x'));
    file.close();
    QVERIFY(QDir().mkpath(cRecordFile::MirrorPath(QStringLiteral("0000B1"))));

    // QTest::ignoreMessage fails the test if this debug line is not emitted, so the broken file
    // must be reported by its name. The folder is expected to produce no such line.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("RecordsList(): record file not read: ") + broken));
    rig.iPage->RebuildRecordList();
    // Only the two valid records are listed and counted, both in the chooser and in the levels.
    QCOMPARE(Rows(rig.iPage->recordChooser()), QStringList({first, last}));
    QCOMPARE(rig.iPage->recordCountCaption()->text(), QStringLiteral("Record Number (2 pcs)"));
    QCOMPARE(rig.iLevels->recordCount(), 2);
    // No row matched the (empty) current name: the last one is shown.
    QCOMPARE(rig.iPage->recordChooser()->currentIndex(), 1);
    QCOMPARE(rig.iPage->currentNameCaption()->text(), last);
}

void tst_record_page::emptyMirrorListsNothing()
{
    cRig rig;
    QVERIFY(rig.Init());
    // On an empty mirror there are no rows, the count is zero, and both the name and status
    // captions stay empty.
    rig.iPage->RebuildRecordList();
    QCOMPARE(rig.iPage->recordChooser()->count(), 0);
    QCOMPARE(rig.iPage->recordCountCaption()->text(), QStringLiteral("Record Number (0 pcs)"));
    QVERIFY(rig.iPage->currentNameCaption()->text().isEmpty());
    QVERIFY(rig.Status().isEmpty());
    QCOMPARE(rig.iLevels->recordCount(), 0);

    // The record on show disappears with the last one: it is no longer offered for editing.
    const QString name = PutRecord(1, 1, QStringLiteral("ZZZZZZZZZZ"), 1, 0);
    rig.iPage->RebuildRecordList();
    QCOMPARE(rig.Status(), EXISTS);
    QVERIFY(QFile::remove(cRecordFile::MirrorPath(name)));
    // The rebuild must not keep offering the vanished record: the status says absent and Edit and
    // Delete are off.
    rig.iPage->RebuildRecordList();
    QCOMPARE(rig.iPage->recordChooser()->count(), 0);
    QCOMPARE(rig.Status(), ABSENT);
    QVERIFY(!rig.Action(eAction::Edit)->isEnabled());
    QVERIFY(!rig.Action(eAction::Delete)->isEnabled());
}

void tst_record_page::existingRecordShowsItsTemplatesAndAlgorithm()
{
    cRig rig;
    QVERIFY(rig.Init());
    // Rows of disabled entries cannot be chosen.
    const auto* operators = qobject_cast<QStandardItemModel*>(rig.Chooser(eTemplateKind::Operator)->model());
    QVERIFY(operators);
    QVERIFY(!operators->item(DISABLED_OPERATOR)->isEnabled());
    QVERIFY(operators->item(DISABLED_OPERATOR + 1)->isEnabled());
    QCOMPARE(rig.Chooser(eTemplateKind::Operator)->itemText(0), QStringLiteral("Ivanov Ivan Ivanovich"));

    // Choosing the identity of an existing record finds it.
    const QString name = PutRecord(DISABLED_OPERATOR, 9, QStringLiteral("7"), 40, 2, 9);
    rig.iPage->ShowRecord(name);
    QCOMPARE(rig.Status(), EXISTS);
    QCOMPARE(rig.Chooser(eTemplateKind::Operator)->currentIndex(), DISABLED_OPERATOR);
    QCOMPARE(rig.Chooser(eTemplateKind::Wheel)->currentIndex(), 9);
    QCOMPARE(rig.Chooser(eTemplateKind::Assembly)->currentIndex(), 40);
    // A record using a disabled template gets a warning tooltip and a red style on that chooser
    // only.
    QCOMPARE(rig.Chooser(eTemplateKind::Operator)->toolTip(),
             QStringLiteral("Current record consist not enabled template"));
    QVERIFY(rig.Chooser(eTemplateKind::Operator)->styleSheet().contains(QStringLiteral("color: red")));
    QVERIFY(rig.Chooser(eTemplateKind::Wheel)->toolTip().isEmpty());
    QVERIFY(!rig.Chooser(eTemplateKind::Wheel)->styleSheet().contains(QStringLiteral("color: red")));
    // Algorithm 9 is shown in both the chooser and the heading, and it renames the high limit to
    // "Limit Moment".
    QCOMPARE(rig.iPage->algorithmChooser()->currentText(), QStringLiteral("Dependence on the angle of the moment"));
    QCOMPARE(rig.iPage->algorithmHeading()->text(), QStringLiteral("Dependence on the angle of the moment"));
    QCOMPARE(rig.iPage->parameter(eRecordParameter::HighMoment)->caption(), QStringLiteral("Limit Moment"));
    QCOMPARE(rig.iPage->measuredValues()->rowCount(), 2);
    QCOMPARE(rig.iPage->ChosenName(), name);

    // An absent record shows the chosen assembly unit's defaults, whatever was on show.
    Choose(rig.Chooser(eTemplateKind::Assembly), 3);
    QCOMPARE(rig.Status(), ABSENT);
    QCOMPARE(rig.iPage->measuredValues()->rowCount(), 0);
    QCOMPARE(rig.iPage->algorithmChooser()->currentText(), ANGLE_CONTROL);
    QCOMPARE(rig.iPage->parameter(eRecordParameter::HighMoment)->caption(), QStringLiteral("High Moment"));
    // 20.25f is exact in binary, so it shows unrounded to two decimals.
    QCOMPARE(rig.iPage->parameter(eRecordParameter::HighMoment)->text(), QStringLiteral("20.25"));
    QVERIFY(rig.Chooser(eTemplateKind::Operator)->toolTip().isEmpty());
}

void tst_record_page::operationNumberFieldAdmitsTenUpperCaseCharacters()
{
    cRig rig;
    QVERIFY(rig.Init());
    QLineEdit* field = rig.iPage->operationNumberField();
    // The tooltip asks for Enter, while createRecordWritesMirrorQueuesUploadAndIsListed shows a
    // completed number applied without it.
    QCOMPARE(field->toolTip(), QStringLiteral("After change number press Enter for apply"));
    // Letters are raised to upper case and '-' and '.' are refused, so "ab-1.2" becomes "AB12".
    // The display pads the remaining six places with '_'.
    QTest::keyClicks(field, QStringLiteral("ab-1.2"));
    QCOMPARE(field->text(), QStringLiteral("AB12"));
    QCOMPARE(field->displayText(), QStringLiteral("AB12______"));
    QVERIFY(!field->hasAcceptableInput());
    // An incomplete number is not applied.
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(rig.iPage->currentNameCaption()->text().isEmpty());

    // Six letters fill the ten places; the '9' has no room left and is dropped.
    QTest::keyClicks(field, QStringLiteral("cdefgh9"));
    QCOMPARE(field->text(), QStringLiteral("AB12CDEFGH"));
    QVERIFY(field->hasAcceptableInput());
    QTest::keyClick(field, Qt::Key_Return);
    // The completed number in the default identity's name.
    QCOMPARE(rig.iPage->currentNameCaption()->text(), QStringLiteral("0000AB12CDEFGH00"));
}

void tst_record_page::operationNumberRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");
    // Compared as ints so the test data needs no metatype for the validator's state enum.
    const int invalid = int(cOperationNumber::eState::Invalid);
    const int intermediate = int(cOperationNumber::eState::Intermediate);
    const int acceptable = int(cOperationNumber::eState::Acceptable);
    // '_' marks an empty place. Blanks and gaps are intermediate, a full upper-case number is
    // acceptable, and a lower-case letter or an eleventh character is invalid.
    QTest::newRow("untouched") << "__________" << intermediate;
    QTest::newRow("first typed") << "A_________" << intermediate;
    QTest::newRow("gap") << "A_7_______" << intermediate;
    QTest::newRow("complete") << "A12345678B" << acceptable;
    QTest::newRow("lower case") << "a_________" << invalid;
    QTest::newRow("eleven") << "A12345678BC" << invalid;
}

void tst_record_page::operationNumberRule()
{
    QFETCH(QString, text);
    QFETCH(int, state);
    QCOMPARE(int(cOperationNumber::Validate(text)), state);
}

void tst_record_page::momentLimitsStayOrdered_data()
{
    QTest::addColumn<int>("changed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    // The changed limit is pulled to the other one. Low 25 against high 20.25 makes both 20.25,
    // high 3 against low 12.345 makes both show 12.35, and low 15 is kept as 15.00.
    QTest::newRow("low raised above high") << int(eRecordParameter::LowMoment) << 25.0 << "20.25" << "20.25";
    QTest::newRow("high lowered below low") << int(eRecordParameter::HighMoment) << 3.0 << "12.35" << "12.35";
    QTest::newRow("low within") << int(eRecordParameter::LowMoment) << 15.0 << "15.00" << "20.25";
}

void tst_record_page::momentLimitsStayOrdered()
{
    QFETCH(int, changed);
    QFETCH(double, value);
    QFETCH(QString, low);
    QFETCH(QString, high);

    cRig rig;
    QVERIFY(rig.Init());
    // ShowRecord then unit 3 loads that unit's limits 12.345 and 20.25 before the change.
    rig.iPage->ShowRecord();
    Choose(rig.Chooser(eTemplateKind::Assembly), 3);
    QVERIFY(rig.iPage->parameter(eRecordParameter(changed))->setValueFromUser(value));
    QCOMPARE(rig.iPage->parameter(eRecordParameter::LowMoment)->text(), low);
    QCOMPARE(rig.iPage->parameter(eRecordParameter::HighMoment)->text(), high);
    // The values saved are the values shown.
    const cRecordEditor::Values values = rig.iPage->CurrentValues();
    // The held values, not only their texts, must keep low ≤ high, since these are what a save
    // writes.
    QCOMPARE(values.Parameter(eRecordParameter::LowMoment) <= values.Parameter(eRecordParameter::HighMoment), true);
}

void tst_record_page::switchedOffMenuLevelIsSelectedAutomatically()
{
    cRig rig;
    QVERIFY(rig.Init());
    // Two records of operator 0 and unit 1, differing only in wheel, 6 and 8.
    PutRecord(0, 6, QStringLiteral("0000000000"), 1, 0);
    PutRecord(0, 8, QStringLiteral("0000000000"), 1, 0);
    cMenuLevelSettings levels;
    const QStringList tops = {"Fitter", "Axle", "Order", "Node"};
    for (int i = 0; i < 4; ++i) {
        levels[std::size_t(i)].iNameTop = tops.at(i);
        levels[std::size_t(i)].iNameBottom = QStringLiteral("name");
        // Level 0 is the only one switched off.
        levels[std::size_t(i)].iActive = i != 0;
    }
    rig.iPage->SetMenuLevels(levels);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(rig.iPage->levelCaption(i)->text(), tops.at(i) + QStringLiteral(" name"));

    QSignalSpy changed(rig.iLevels, &cRecord::level_changed);
    rig.iPage->RebuildRecordList();
    // Level 0 (the operator) is off: the key's placeholder selects operator 0 and the walk
    // goes on to the wheels.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 0);
    QCOMPARE(rig.iLevels->selectedIndex(0), 0);
    QCOMPARE(rig.iLevels->shownCount(1), 2);

    // With every level on nothing is selected for the user.
    levels[0].iActive = true;
    rig.iPage->SetMenuLevels(levels);
    // The levels are reset from level 0 and the spy cleared, so only this rebuild's emissions are
    // counted.
    rig.iLevels->resetFrom(0);
    rig.iLevels->autoSelect(0, QString());
    changed.clear();
    rig.iPage->RebuildRecordList();
    QCOMPARE(changed.count(), 0);
    QVERIFY(!rig.iLevels->hasSelection(0));
}

void tst_record_page::captionsAreNotClipped()
{
    cRig rig;
    QVERIFY(rig.Init());
    // The page in the room the settings screen leaves it in the 1337 x 745 window.
    rig.iPage->resize(1090, 620);
    // An algorithm 9 record gives the longer captions, such as "Limit Moment"; pressing Edit makes
    // its confirm pair visible to be measured too.
    PutRecord(0, 0, QStringLiteral("0000000000"), 0, 0, 9);
    rig.iPage->RebuildRecordList();
    QTest::mouseClick(rig.Action(eAction::Edit), Qt::LeftButton);
    // Waiting for exposure and processing events lets the layout give the widgets their final
    // widths before they are measured.
    QVERIFY(QTest::qWaitForWindowExposed(rig.iPage.get()));
    QApplication::processEvents();
    // Hidden or empty widgets are never counted as clipped. The others are clipped when narrower
    // than their text's advance in their own font.
    const auto clipped = [](const QWidget* aWidget, const QString& aText) {
        return aWidget->isVisible() && !aText.isEmpty()
               && aWidget->width() < aWidget->fontMetrics().horizontalAdvance(aText);
    };
    for (const QPushButton* button : rig.iPage->findChildren<QPushButton*>())
        QVERIFY2(!clipped(button, button->text()), qPrintable(button->text()));
    for (const QLabel* label : rig.iPage->findChildren<QLabel*>()) {
        // Word-wrapped labels are skipped, since they may break their text over lines.
        if (!label->wordWrap())
            QVERIFY2(!clipped(label, label->text()), qPrintable(label->text()));
    }
    // A chooser is measured by its current text only.
    for (const QComboBox* chooser : rig.iPage->findChildren<QComboBox*>())
        QVERIFY2(!clipped(chooser, chooser->currentText()), qPrintable(chooser->currentText()));
    // The page's minimum size must fit the 1090 × 620 room, or the layout would squeeze some
    // widget below its hint.
    QVERIFY(rig.iPage->minimumSizeHint().width() <= 1090);
    QVERIFY(rig.iPage->minimumSizeHint().height() <= 620);
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot in order, each
// data-driven one once per row.
QTEST_MAIN(tst_record_page)
#include "tst_record_page.moc"
