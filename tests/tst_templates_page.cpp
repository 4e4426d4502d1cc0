// The templates page against a temporary installation and a fake key: the files it
// writes into the mirror, what it queues, the JSON import and the search.

#include "records/cTemplates.h"
#include "records/cTemplateSearch.h"
#include "tests/support/TestSupport.h"
#include "ui/pages/cTemplatesPage.h"
#include "ui/widgets/cParameter.h"
#include "ui/widgets/cSwitcher.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// The layouts written out here, apart from the program's constants.
constexpr int FIO_SIZE = 95;
// A wheel record is 103 bytes: a text from offset 0, a byte at 101 set to i % 2 and a byte at 102
// set to the entry's index.
constexpr int WHEEL_SIZE = 103;
// An assembly-unit record is 160 bytes: three texts at 0, 41 and 82, single bytes at 123 to 127,
// then eight four-byte floats from 128 to 156, the last ending exactly at 160.
constexpr int UZEL_SIZE = 160;

// Replaces exactly aField.size() bytes, so the array keeps its length and the file stays a whole
// number of records.
void Put(QByteArray& aBytes, int aOffset, const QByteArray& aField)
{
    aBytes.replace(aOffset, aField.size(), aField);
}

// Writes the float's IEEE bits low byte first whatever the host order, e.g. 1.0f (bits 0x3F800000)
// gives the bytes 00 00 80 3F; memcpy reads the bits without casting the float's address.
void PutFloat(QByteArray& aBytes, int aOffset, float aValue)
{
    quint32 bits;
    std::memcpy(&bits, &aValue, sizeof bits);
    for (int i = 0; i < 4; ++i)
        aBytes[aOffset + i] = char((bits >> (8 * i)) & 0xFF);
}

// Gives the UTF-8 bytes of a source literal: ASCII stays one byte a letter, Cyrillic takes two, so
// "Петров" is 12 bytes.
QByteArray Utf8(const char* aText)
{
    return QString::fromUtf8(aText).toUtf8();
}

// Files as a key may hold them: bytes after a terminator left from older, longer texts,
// enable bytes other than 1, limits the page can only show rounded.
QByteArray FioFile()
{
    // Ten operator records of 95 bytes, 950 in all, the size the edit test checks after writing;
    // the texts sit at 0, 31 and 62, the enable byte at 93 and the index at 94.
    QByteArray file(10 * FIO_SIZE, '\0');
    // Entries 0 and 1 differ only in case, which the search test uses to show that "Iv" marks one
    // and not the other.
    const char* surnames[] = {"Ivanov", "ivanov", "Петров", "Sidorov", "Smirnov",
                              "Kuznetsov", "Popov", "Vasiliev", "Sokolov", "Novikov"};
    for (int i = 0; i < 10; ++i) {
        const int base = i * FIO_SIZE;
        Put(file, base, Utf8(surnames[i]));
        // The page shows only "Ivan"; the bytes after the terminator must come back unchanged when
        // a list is written without edits.
        Put(file, base + 31, Utf8("Ivan") + '\0' + "ovich-old");
        Put(file, base + 62, Utf8("Иванович"));
        // Gives entries 0, 3, 6, 9 the byte 0, entries 1, 4, 7 the byte 1 and entries 2, 5, 8 the
        // byte 0xFF, which the page shows as on.
        file[base + 93] = char(i % 3 == 0 ? 0 : (i % 3 == 1 ? 1 : 0xFF));
        file[base + 94] = char(i);
    }
    return file;
}

QByteArray WheelFile()
{
    // Fifty wheel records; names "Wheel 3" and "Wheel 30" to "Wheel 39" all contain the text
    // "Wheel 3", which the search test relies on.
    QByteArray file(50 * WHEEL_SIZE, '\0');
    for (int i = 0; i < 50; ++i) {
        const int base = i * WHEEL_SIZE;
        Put(file, base, QStringLiteral("Wheel %1").arg(i).toUtf8() + '\0' + "junk");
        file[base + 101] = char(i % 2);
        file[base + 102] = char(i);
    }
    return file;
}

QByteArray UzelFile()
{
    // A hundred assembly-unit records, 16000 bytes.
    QByteArray file(100 * UZEL_SIZE, '\0');
    for (int i = 0; i < 100; ++i) {
        const int base = i * UZEL_SIZE;
        Put(file, base, Utf8("левая сторона"));                       // Text2
        Put(file, base + 41, QByteArray("no ") + QByteArray::number(i));   // Text3
        Put(file, base + 82, QStringLiteral("Unit %1").arg(i).toUtf8());  // Text1
        // Entry 22 gets 25 here, the value its bolt count field must show.
        file[base + 123] = char(i + 3);
        file[base + 124] = char(i % 5 ? 1 : 0);
        file[base + 125] = char(i);
        // The algorithm byte: entry 22 gets 22 % 11 = 0 and entry 1 gets 1.
        file[base + 127] = char(i % 11);
        PutFloat(file, base + 128, 0.7f * float(i) + 1.0f);
        PutFloat(file, base + 132, 0.8f * float(i) + 2.333f);
        // Values with more decimals than the page shows; the round-trip test requires their bits
        // to come back unchanged.
        PutFloat(file, base + 136, 19.05f);
        PutFloat(file, base + 140, 0.15f);
        PutFloat(file, base + 144, 2.25f);
        PutFloat(file, base + 148, 0.1f * float(i));
        PutFloat(file, base + 152, 0.555f);
        PutFloat(file, base + 156, 33.33f);
    }
    return file;
}

// Algorithm 0 shows the two moment limits only; algorithm 2 shows all seven.
QByteArray ModesFile()
{
    // From the indexing, the table starts at byte 66 with a row of 8 bytes per algorithm; row 0
    // sets its first two flags and row 2 all seven, every other byte stays 0.
    QByteArray file(924, '\0');
    file[66 + 0] = 1;
    file[66 + 1] = 1;
    for (int j = 0; j < 7; ++j)
        file[66 + 8 * 2 + j] = 1;
    return file;
}

// Creates the parent folders first, since the mirror folder may not exist yet; returns false when
// the file cannot be opened or the write is short.
bool WriteFile(const QString& aPath, const QByteArray& aBytes)
{
    QDir().mkpath(QFileInfo(aPath).path());
    QFile file(aPath);
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size();
}

// A missing file reads as an empty array, so a comparison fails instead of the test stopping.
QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The path depends on cTemplates::MirrorFolder(), so it is only meaningful after the rig has set
// up its installation copy.
QString MirrorFile(const char* aName)
{
    return cTemplates::MirrorFolder() + QLatin1Char('/') + QLatin1String(aName);
}

// Typed by the user: the text replaces what the field held. Letters beyond Latin-1 come,
// as from a keyboard layout, as committed input.
void SetFieldText(QLineEdit* aField, const QString& aText)
{
    // Selecting everything first makes the committed text replace the field's whole content rather
    // than being inserted at the cursor.
    aField->selectAll();
    QInputMethodEvent typed;
    typed.setCommitString(aText);
    QApplication::sendEvent(aField, &typed);
}

// The page with a fake key behind it.
struct cRig
{
    // One recorded call of the put-to-key service, so tests can count the calls and check which
    // file each one sent.
    struct Put
    {
        QString iDirectory;
        QString iPath;
        bool iRemember = false;
    };

    // iDir holds the installation copy the mirror lives in; iJsonDir is a separate folder for the
    // JSON files an import reads.
    QTemporaryDir iDir;
    QTemporaryDir iJsonDir;
    // Declared before iPage, so the page is destroyed first and never outlives the lists or the
    // lambdas that capture this.
    cTemplates iTemplates;
    QVector<Put> iPuts;
    QVector<QPair<QString, QString>> iMessages;
    // What the folder dialog returns on the next import; an empty string stands for a cancelled
    // dialog.
    QString iChosenFolder;
    std::unique_ptr<cTemplatesPage> iPage;

    // With aWithMirror false no mirror files are written, for the test of a page that loaded
    // nothing; any failed step returns false so QVERIFY stops the test.
    bool Init(bool aWithMirror = true)
    {
        if (!TestSupport::UseInstallationCopy(iDir) || !iJsonDir.isValid())
            return false;
        if (aWithMirror
            && !(WriteFile(MirrorFile("FioTypes"), FioFile()) && WriteFile(MirrorFile("WheelTypes"), WheelFile())
                 && WriteFile(MirrorFile("UzelTypes"), UzelFile())
                 && WriteFile(MirrorFile("ModesVisibility"), ModesFile())))
            return false;
        cTemplatesPage::Services services;
        services.iTemplates = &iTemplates;
        // Never touches a key: it records the call and reports success every time.
        services.iPutToKey = [this](const QString& aDirectory, const QString& aPath, bool aRemember) {
            iPuts.append({aDirectory, aPath, aRemember});
            return true;
        };
        services.iShowMessage = [this](const QString& aText, const QString& aColour) {
            iMessages.append({aText, aColour});
        };
        // Read at the moment of the import click, so a test sets iChosenFolder before clicking.
        services.iChooseJsonFolder = [this]() { return iChosenFolder; };
        iPage = std::make_unique<cTemplatesPage>(services);
        // The same 1090 × 620 the caption test checks against.
        iPage->resize(1090, 620);
        iPage->show();
        return true;
    }

    // aPart picks one of an entry's texts: for operators 0 shows the bytes at offset 0, 1 those at
    // 31 and 2 those at 62.
    QLineEdit* Field(eTemplateKind aKind, int aIndex, int aPart = 0) const
    {
        return iPage->textField(aKind, aIndex, aPart);
    }
};

// One operator element of an import file: three texts and IsEnable as a number, 0 meaning off.
QJsonObject OperatorElement(const QString& aText1, int aEnabled)
{
    return QJsonObject{{"Text1", aText1}, {"Text2", "Petr"}, {"Text3", "Petrovich"}, {"IsEnable", aEnabled}};
}

} // namespace

// Lets QSignalSpy keep signal arguments of this enum type; the registration in initTestCase
// completes it at run time.
Q_DECLARE_METATYPE(eTemplateKind)

class tst_templates_page : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<eTemplateKind>(); }

    void filesRoundTripThroughPage_data();
    void filesRoundTripThroughPage();
    void editedOperatorIsWrittenExactlyAndQueued();
    void leavingTabWritesItsList();
    void savedToFolderAsThePageShows();
    void emptyPageNeverOverwritesKey();
    void importOfTwelveOperatorsFillsTen();
    void importWarnings();
    void searchMarksYellowAndTurnsToHit();
    void assemblyAlgorithmAndMomentLimits();
    void captionsAreNotClipped_data();
    void captionsAreNotClipped();
};

void tst_templates_page::filesRoundTripThroughPage_data()
{
    // Each row pairs a tab index with the mirror file that tab writes.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("file");
    QTest::newRow("operators") << 0 << "FioTypes";
    QTest::newRow("wheels") << 1 << "WheelTypes";
    QTest::newRow("assembly units") << 2 << "UzelTypes";
}

void tst_templates_page::filesRoundTripThroughPage()
{
    QFETCH(int, tab);
    QFETCH(QString, file);

    cRig rig;
    QVERIFY(rig.Init());
    // The count is 4 with all four mirror files present and 0 with none, as the empty-page test
    // shows.
    QCOMPARE(rig.iPage->LoadFromMirror(), 4);
    const QByteArray original = ReadAll(MirrorFile(qPrintable(file)));
    // Changing the tab can itself write the list being left, so the recorded puts are cleared only
    // afterwards.
    rig.iPage->tabs()->setCurrentIndex(tab);
    rig.iPuts.clear();

    QTest::mouseClick(rig.iPage->applyButton(), Qt::LeftButton);
    // Applying without edits must reproduce every byte: leftovers after terminators, enable bytes
    // of 0xFF and floats shown rounded.
    QCOMPARE(ReadAll(MirrorFile(qPrintable(file))), original);
    // Apply writes only the current tab's list, hence a single put.
    QCOMPARE(rig.iPuts.size(), 1);
    QCOMPARE(rig.iPuts.at(0).iDirectory, QStringLiteral("templates"));
    QCOMPARE(rig.iPuts.at(0).iPath, MirrorFile(qPrintable(file)));
    // The JSON copy beside it.
    const QByteArray json =
        ReadAll(cTemplates::MirrorFolder() + QStringLiteral("/JSON/") + file + QStringLiteral(".json"));
    // The JSON copy must end with a newline and hold the company field among exactly eight keys.
    QVERIFY(json.endsWith('\n'));
    const QJsonObject document = QJsonDocument::fromJson(json).object();
    QCOMPARE(document.value(QStringLiteral("Company")).toString(), QStringLiteral("Vorta Devices"));
    QCOMPARE(document.size(), 8);
}

void tst_templates_page::editedOperatorIsWrittenExactlyAndQueued()
{
    cRig rig;
    QVERIFY(rig.Init());
    rig.iPage->LoadFromMirror();
    QCOMPARE(rig.Field(eTemplateKind::Operator, 2)->text(), QStringLiteral("Петров"));
    QCOMPARE(rig.Field(eTemplateKind::Operator, 2, 1)->text(), QStringLiteral("Ivan"));
    // Entry 0 has enable byte 0 and shows off; entry 2 has 0xFF and shows on.
    QVERIFY(!rig.iPage->enableSwitch(eTemplateKind::Operator, 0)->isOn());
    QVERIFY(rig.iPage->enableSwitch(eTemplateKind::Operator, 2)->isOn());

    // A 40-character name, a Cyrillic name longer than its field, and operator 4 switched off.
    SetFieldText(rig.Field(eTemplateKind::Operator, 2), QStringLiteral("Alexandrov-Konstantinopolsky-Vasilievich"));
    // "Александрович-Петрович" is 43 bytes in UTF-8; the field holds 30 before its terminator.
    SetFieldText(rig.Field(eTemplateKind::Operator, 5, 1), QStringLiteral("Александрович-Петрович"));
    // Entry 4 had enable byte 1, so this click turns it off.
    QTest::mouseClick(rig.iPage->enableSwitch(eTemplateKind::Operator, 4)->button(), Qt::LeftButton);
    QTest::mouseClick(rig.iPage->applyButton(), Qt::LeftButton);

    QByteArray expected = FioFile();
    // The 40-letter name keeps its first 30 letters, ending in "V", and a terminator at byte 30.
    Put(expected, 2 * FIO_SIZE, QByteArray("Alexandrov-Konstantinopolsky-V") + QByteArray(1, '\0'));
    // 30 bytes hold 15 two-byte letters; the terminator follows.
    Put(expected, 5 * FIO_SIZE + 31, Utf8("Александрович-П").left(29) + QByteArray(2, '\0'));
    expected[4 * FIO_SIZE + 93] = 0;
    const QByteArray written = ReadAll(MirrorFile("FioTypes"));
    QCOMPARE(written.size(), 950);
    // Comparing this one field as hex first makes a failure show the differing bytes readably
    // before the whole-file comparison.
    QCOMPARE(written.mid(5 * FIO_SIZE + 31, 31).toHex(), expected.mid(5 * FIO_SIZE + 31, 31).toHex());
    QCOMPARE(written, expected);
    QCOMPARE(rig.iPuts.size(), 1);
    QCOMPARE(rig.iPuts.at(0).iPath, MirrorFile("FioTypes"));
    // The page shows what is stored.
    QCOMPARE(rig.Field(eTemplateKind::Operator, 2)->text(), QStringLiteral("Alexandrov-Konstantinopolsky-V"));
    QCOMPARE(rig.Field(eTemplateKind::Operator, 5, 1)->text(), QStringLiteral("Александрович-П"));
    QCOMPARE(rig.iTemplates.List(eTemplateKind::Operator).Entry(2).Text(0),
             QStringLiteral("Alexandrov-Konstantinopolsky-V"));
}

void tst_templates_page::savedToFolderAsThePageShows()
{
    cRig rig;
    QVERIFY(rig.Init());
    rig.iPage->LoadFromMirror();
    const QByteArray mirrorBefore = ReadAll(MirrorFile("FioTypes"));
    // An edit not applied yet, and an assembly unit's algorithm changed on the page.
    SetFieldText(rig.Field(eTemplateKind::Operator, 3), QStringLiteral("Sokolov"));
    // Entry 1 has algorithm 1 in the file; the page now shows 4 without applying.
    rig.iPage->algorithmChooser(1)->setCurrentIndex(4);
    rig.iPuts.clear();

    QTemporaryDir folder;
    // Writes every list, with the unapplied edits, to the chosen folder, JSON copies in its JSON
    // subfolder.
    QVERIFY(rig.iPage->WriteAllTo(folder.path()));
    cTemplates saved;
    // A fresh cTemplates reads the folder back, so the check does not rely on the page's own
    // state.
    saved.LoadFromFolder(folder.path());
    QCOMPARE(saved.List(eTemplateKind::Operator).Entry(3).Text(0), QStringLiteral("Sokolov"));
    QCOMPARE(saved.List(eTemplateKind::Assembly).Entry(1).Algorithm(), 4);
    const QJsonObject json = QJsonDocument::fromJson(ReadAll(folder.path() + "/JSON/FioTypes.json")).object();
    QCOMPARE(json.value("FioTypeElement").toArray().at(3).toObject().value("Text1").toString(),
             QStringLiteral("Sokolov"));
    // Saving is no apply: the lists held, the mirror and the key stay as they were.
    QVERIFY(rig.iTemplates.List(eTemplateKind::Operator).Entry(3).Text(0) != QStringLiteral("Sokolov"));
    QCOMPARE(ReadAll(MirrorFile("FioTypes")), mirrorBefore);
    QVERIFY(rig.iPuts.isEmpty());
}

void tst_templates_page::leavingTabWritesItsList()
{
    cRig rig;
    QVERIFY(rig.Init());
    rig.iPage->LoadFromMirror();
    QSignalSpy changed(rig.iPage.get(), &cTemplatesPage::templatesChanged);
    // The wheel field is edited while the operators tab is still current.
    SetFieldText(rig.Field(eTemplateKind::Wheel, 12), QStringLiteral("R17 alloy"));

    // Leaving the operators tab writes the operators' list even though only a wheel was edited.
    rig.iPage->tabs()->setCurrentIndex(1);
    QCOMPARE(rig.iPuts.size(), 1);
    QCOMPARE(rig.iPuts.at(0).iPath, MirrorFile("FioTypes"));
    // Selecting the tab already current does nothing.
    rig.iPage->tabWheelUzel_currentChanged(1);
    QCOMPARE(rig.iPuts.size(), 1);

    // Leaving the wheels tab writes the wheels' list with the edit.
    rig.iPage->tabs()->setCurrentIndex(2);
    QCOMPARE(rig.iPuts.size(), 2);
    QCOMPARE(rig.iPuts.at(1).iPath, MirrorFile("WheelTypes"));
    // Nine letters and the terminator replace the start of "Wheel 12".
    QCOMPARE(ReadAll(MirrorFile("WheelTypes")).mid(12 * WHEEL_SIZE, 10), QByteArray("R17 alloy\0", 10));
    QCOMPARE(rig.iTemplates.List(eTemplateKind::Wheel).Entry(12).Text(0), QStringLiteral("R17 alloy"));
    QVERIFY(changed.count() >= 2);
}

void tst_templates_page::emptyPageNeverOverwritesKey()
{
    cRig rig;
    QVERIFY(rig.Init(false));
    // With no mirror files nothing is loaded, and the page must not write its empty lists over the
    // key's.
    QCOMPARE(rig.iPage->LoadFromMirror(), 0);
    // Nothing of the key was ever shown: leaving a tab writes nothing.
    rig.iPage->tabs()->setCurrentIndex(1);
    rig.iPage->tabs()->setCurrentIndex(2);
    rig.iPage->tabs()->setCurrentIndex(0);
    QVERIFY(rig.iPuts.isEmpty());
    QVERIFY(!QFile::exists(MirrorFile("FioTypes")));
    QVERIFY(!QFile::exists(MirrorFile("WheelTypes")));

    // What the user typed is written when leaving the tab.
    SetFieldText(rig.Field(eTemplateKind::Operator, 0), QStringLiteral("Orlov"));
    rig.iPage->tabs()->setCurrentIndex(1);
    QCOMPARE(rig.iPuts.size(), 1);
    // "Orlov" is five bytes, then the terminator.
    QCOMPARE(ReadAll(MirrorFile("FioTypes")).left(6), QByteArray("Orlov\0", 6));
}

void tst_templates_page::importOfTwelveOperatorsFillsTen()
{
    cRig rig;
    QVERIFY(rig.Init());
    rig.iPage->LoadFromMirror();
    const QByteArray before = ReadAll(MirrorFile("FioTypes"));
    QJsonArray elements;
    for (int i = 0; i < 12; ++i)
        elements.append(OperatorElement(QStringLiteral("Imported %1").arg(i), i == 6 ? 0 : 1));
    QJsonObject document{{"Company", "Vorta Devices"}, {"FioTypeElement", elements}};
    QVERIFY(WriteFile(rig.iJsonDir.path() + QStringLiteral("/FioTypes.json"),
                      QJsonDocument(document).toJson(QJsonDocument::Indented) + '\n'));
    rig.iChosenFolder = rig.iJsonDir.path();
    QSignalSpy enabled(rig.iPage.get(), &cTemplatesPage::templateEnabledChanged);

    QTest::mouseClick(rig.iPage->importButton(), Qt::LeftButton);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(rig.Field(eTemplateKind::Operator, i)->text(), QStringLiteral("Imported %1").arg(i));
        QCOMPARE(rig.Field(eTemplateKind::Operator, i, 2)->text(), QStringLiteral("Petrovich"));
        QCOMPARE(rig.iPage->enableSwitch(eTemplateKind::Operator, i)->isOn(), i != 6);
    }
    // One signal for each of the ten filled entries, including those whose switch did not change,
    // such as entry 6, which was already off.
    QCOMPARE(enabled.count(), 10);
    // The third argument carries the new state, false for entry 6.
    QCOMPARE(enabled.at(6).at(2).toBool(), false);
    QVERIFY(rig.iMessages.isEmpty());
    // Only the page changed: nothing is written or sent until applied.
    QCOMPARE(ReadAll(MirrorFile("FioTypes")), before);
    QVERIFY(rig.iPuts.isEmpty());
    // The lists held stay as they were until apply.
    QCOMPARE(rig.iTemplates.List(eTemplateKind::Operator).Entry(0).Text(0), QStringLiteral("Ivanov"));

    QTest::mouseClick(rig.iPage->applyButton(), Qt::LeftButton);
    const QByteArray written = ReadAll(MirrorFile("FioTypes"));
    // Entry 9 holds the tenth imported name; elements 10 and 11 are dropped.
    QCOMPARE(written.mid(9 * FIO_SIZE, 11), QByteArray("Imported 9\0", 11));
    // The imported IsEnable of 0 is written as enable byte 0.
    QCOMPARE(quint8(written[6 * FIO_SIZE + 93]), quint8(0));
    QCOMPARE(rig.iPuts.size(), 1);
}

void tst_templates_page::importWarnings()
{
    cRig rig;
    QVERIFY(rig.Init());
    rig.iPage->LoadFromMirror();

    // Cancelled: nothing at all.
    rig.iChosenFolder.clear();
    QTest::mouseClick(rig.iPage->importButton(), Qt::LeftButton);
    QVERIFY(rig.iMessages.isEmpty());

    // A folder with the operators' file but not the wheels'.
    QVERIFY(WriteFile(rig.iJsonDir.path() + QStringLiteral("/FioTypes.json"), "{}\n"));
    rig.iChosenFolder = rig.iJsonDir.path();
    // The import reads the file for the current tab, so with the wheels tab current the operators'
    // file is not enough.
    rig.iPage->tabs()->setCurrentIndex(1);
    QTest::mouseClick(rig.iPage->importButton(), Qt::LeftButton);
    QCOMPARE(rig.iMessages.size(), 1);
    QCOMPARE(rig.iMessages.at(0).first, QStringLiteral("Warning! Template in JSON format not found!"));
    QCOMPARE(rig.iMessages.at(0).second, QStringLiteral("red"));
    // After the warning the wheel entries keep what the mirror gave them.
    QCOMPARE(rig.Field(eTemplateKind::Wheel, 0)->text(), QStringLiteral("Wheel 0"));
}

void tst_templates_page::searchMarksYellowAndTurnsToHit()
{
    cRig rig;
    QVERIFY(rig.Init());
    rig.iPage->LoadFromMirror();
    const QString marked = QLatin1String(cTemplateSearch::MARKED_STYLE);
    const QString plain = QLatin1String(cTemplateSearch::PLAIN_STYLE);

    // The search starts away from the operators tab so turning to the first hit can be seen.
    rig.iPage->tabs()->setCurrentIndex(2);
    // Matching is case-sensitive: "Iv" marks "Ivanov" but not "ivanov", and the second text "Ivan"
    // of every operator.
    QTest::keyClicks(rig.iPage->findField(), QStringLiteral("Iv"));
    QCOMPARE(rig.Field(eTemplateKind::Operator, 0)->styleSheet(), marked);   // Ivanov
    QCOMPARE(rig.Field(eTemplateKind::Operator, 1)->styleSheet(), plain);    // ivanov
    QCOMPARE(rig.Field(eTemplateKind::Operator, 3, 1)->styleSheet(), marked); // Ivan
    QCOMPARE(rig.Field(eTemplateKind::Operator, 3, 2)->styleSheet(), plain);  // Иванович
    QCOMPARE(rig.iPage->tabs()->currentIndex(), 0);

    // A new search clears the old marks; "Wheel 3" also marks entries 30 to 39 as they contain it.
    rig.iPage->findField()->setText(QStringLiteral("Wheel 3"));
    QCOMPARE(rig.Field(eTemplateKind::Wheel, 3)->styleSheet(), marked);
    QCOMPARE(rig.Field(eTemplateKind::Wheel, 31)->styleSheet(), marked);
    QCOMPARE(rig.Field(eTemplateKind::Wheel, 4)->styleSheet(), plain);
    QCOMPARE(rig.Field(eTemplateKind::Operator, 0)->styleSheet(), plain);
    QCOMPARE(rig.iPage->tabs()->currentIndex(), 1);
    // Sub-page 0 is the one holding wheel 3, the first hit.
    QCOMPARE(rig.iPage->subPages(eTemplateKind::Wheel)->currentIndex(), 0);

    rig.iPage->findField()->setText(QStringLiteral("Unit 37"));
    QCOMPARE(rig.Field(eTemplateKind::Assembly, 37)->styleSheet(), marked);
    QCOMPARE(rig.iPage->tabs()->currentIndex(), 2);
    // The assembly tab turns to sub-page 3, which holds entry 37.
    QCOMPARE(rig.iPage->subPages(eTemplateKind::Assembly)->currentIndex(), 3);

    // No hit: the tab stays, every field plain.
    rig.iPage->findField()->setText(QStringLiteral("Nothing like this"));
    QCOMPARE(rig.iPage->tabs()->currentIndex(), 2);
    QCOMPARE(rig.Field(eTemplateKind::Assembly, 37)->styleSheet(), plain);
}

void tst_templates_page::assemblyAlgorithmAndMomentLimits()
{
    cRig rig;
    QVERIFY(rig.Init());
    rig.iPage->LoadFromMirror();
    // Entry 22 has algorithm 0: only the two moment limits of the seven are shown.
    QComboBox* chooser = rig.iPage->algorithmChooser(22);
    QCOMPARE(chooser->currentText(), QStringLiteral("Maximum moment"));
    QCOMPARE(chooser->toolTip(), QStringLiteral("Maximum moment"));
    QVERIFY(rig.iPage->assemblyParameter(22, eRecordParameter::LowMoment)->isShown());
    QVERIFY(!rig.iPage->assemblyParameter(22, eRecordParameter::LowAngle)->isShown());
    QVERIFY(rig.iPage->assemblyParameter(22, eRecordParameter::HeadMM)->isShown());
    QCOMPARE(rig.iPage->assemblyParameter(22, eRecordParameter::BoltCount)->text(), QStringLiteral("25"));

    // Algorithm 2 has all seven flags set, so the angle and pitch limits appear.
    chooser->setCurrentIndex(2);
    QCOMPARE(chooser->toolTip(), QStringLiteral("Screwing up to the moment with angle control"));
    QVERIFY(rig.iPage->assemblyParameter(22, eRecordParameter::LowAngle)->isShown());
    QVERIFY(rig.iPage->assemblyParameter(22, eRecordParameter::PitchStep)->isShown());

    // Entry 22: LowMoment 16.4, HighMoment 19.933. Raising LowMoment above it couples them.
    cParameter* low = rig.iPage->assemblyParameter(22, eRecordParameter::LowMoment);
    // Setting the low moment above the high one makes the two show the same value.
    QVERIFY(low->setValueFromUser(50));
    QCOMPARE(low->text(), rig.iPage->assemblyParameter(22, eRecordParameter::HighMoment)->text());
    // Setting the high moment below the low one again makes them equal.
    QVERIFY(rig.iPage->assemblyParameter(22, eRecordParameter::HighMoment)->setValueFromUser(7));
    QCOMPARE(rig.iPage->assemblyParameter(22, eRecordParameter::HighMoment)->text(), low->text());

    // Moving from the operators tab writes the operators' list, so the recorded puts are cleared
    // after the change.
    rig.iPage->tabs()->setCurrentIndex(2);
    rig.iPuts.clear();
    QTest::mouseClick(rig.iPage->applyButton(), Qt::LeftButton);
    QByteArray expected = UzelFile();
    // The algorithm byte of entry 22 is now 2.
    expected[22 * UZEL_SIZE + 127] = 2;
    // Computed with the same float expression as UzelFile, about 19.933, so the bits match
    // exactly; both moments end stored as the entry's original high moment.
    const float high = 0.8f * 22.0f + 2.333f;
    PutFloat(expected, 22 * UZEL_SIZE + 128, high);
    PutFloat(expected, 22 * UZEL_SIZE + 132, high);
    QCOMPARE(ReadAll(MirrorFile("UzelTypes")), expected);
    QCOMPARE(rig.iPuts.size(), 1);
    QCOMPARE(rig.iPuts.at(0).iPath, MirrorFile("UzelTypes"));
}

void tst_templates_page::captionsAreNotClipped_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("operators") << 0;
    QTest::newRow("wheels") << 1;
    QTest::newRow("assembly units") << 2;
}

void tst_templates_page::captionsAreNotClipped()
{
    QFETCH(int, tab);
    cRig rig;
    QVERIFY(rig.Init());
    rig.iPage->LoadFromMirror();
    // The page in the room the settings screen leaves it in the 1337 x 745 window.
    rig.iPage->resize(1090, 620);
    rig.iPage->tabs()->setCurrentIndex(tab);
    // The tab index picks the kind from TEMPLATE_KINDS; a kind without sub-pages gives null and is
    // skipped, otherwise the last sub-page is shown.
    if (QTabWidget* pages = rig.iPage->subPages(TEMPLATE_KINDS[std::size_t(tab)]))
        pages->setCurrentIndex(pages->count() - 1);
    // Waiting until the window is exposed, then processing events, lets the layouts give each
    // widget its real width.
    QVERIFY(QTest::qWaitForWindowExposed(rig.iPage.get()));
    QApplication::processEvents();
    // A widget counts as clipped when visible, with text, and narrower than the text's advance in
    // its own font.
    const auto clipped = [](const QWidget* aWidget, const QString& aText) {
        return aWidget->isVisible() && !aText.isEmpty()
               && aWidget->width() < aWidget->fontMetrics().horizontalAdvance(aText);
    };
    for (const QPushButton* button : rig.iPage->findChildren<QPushButton*>())
        QVERIFY2(!clipped(button, button->text()), qPrintable(button->text()));
    for (const QLabel* label : rig.iPage->findChildren<QLabel*>()) {
        // Word-wrapped labels are skipped, as they break their text over lines instead of clipping
        // it.
        if (!label->wordWrap())
            QVERIFY2(!clipped(label, label->text()), qPrintable(label->text()));
    }
    for (const QComboBox* chooser : rig.iPage->findChildren<QComboBox*>())
        QVERIFY2(!clipped(chooser, chooser->currentText()), qPrintable(chooser->currentText()));
    // The page's layout must also fit in the 1090 pixels it is given.
    QVERIFY(rig.iPage->minimumSizeHint().width() <= 1090);
}

// Creates the QApplication the widgets need and runs every test slot.
QTEST_MAIN(tst_templates_page)
#include "tst_templates_page.moc"
