#pragma once
// The real window with the shipped settings (access codes, spreadsheet settings) on its
// own copy of the installation, connected to keysim over the pseudo-terminal, plus what
// the end-to-end tests read from the key's side: record files decoded byte by byte
// (independently of the window's record classes) and keysim's calibration record.
//
// Header only: the includer links kd_ui and kd_testsupport and depends on keysim.

#include "tests/FileExchangeFixture.h"
#include "ui/cLeftMenu.h"
#include "ui/cMainForm.h"
#include "ui/cWindowPages.h"
#include "ui/widgets/cButtonLevel.h"
#include "ui/widgets/cRecord.h"

#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVector>
#include <QtTest>

#include <memory>

namespace WindowOnKeysim {

using namespace FileExchangeFixture;

const int CONNECT_MS = 30000;
const int KEY_REPLY_MS = 10000;

// One measured entry as the key stores it.
struct KeyEntry
{
    float iMoment = 0;
    float iSecondMoment = 0;
    float iAngle = 0;
    int iYear = 0;   // since 2000
    int iMonth = 0;
    int iDay = 0;
    int iHour = 0;
    int iMinute = 0;
    int iSecond = 0;
};

// A record file as the key stores it: a 100-byte header, then 28 bytes per entry.
struct KeyRecord
{
    static constexpr int HEADER_SIZE = 100;
    static constexpr int ENTRY_SIZE = 28;

    QString iProductNumber;
    QString iOperationNumber;
    int iAlgorithm = 0;
    int iOperator = 0;
    int iWheel = 0;
    int iAssembly = 0;
    int iBoltCount = 0;
    float iLowMoment = 0;
    float iHighMoment = 0;
    float iLowAngle = 0;
    float iHighAngle = 0;
    QVector<KeyEntry> iEntries;

    static QString Text(const QByteArray& aBytes, int aOffset, int aWidth)
    {
        const QByteArray field = aBytes.mid(aOffset, aWidth);
        const int end = field.indexOf('\0');
        return QString::fromUtf8(end < 0 ? field : field.left(end));
    }
    static quint16 Word(const QByteArray& aBytes, int aOffset)
    {
        return quint16(quint8(aBytes[aOffset]) | quint8(aBytes[aOffset + 1]) << 8);
    }
    static float Real(const QByteArray& aBytes, int aOffset)
    {
        QDataStream stream(aBytes.mid(aOffset, 4));
        stream.setByteOrder(QDataStream::LittleEndian);
        stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
        float value = 0;
        stream >> value;
        return value;
    }
    static bool Decode(const QByteArray& aBytes, KeyRecord* aRecord)
    {
        if (aBytes.size() < HEADER_SIZE)
            return false;
        KeyRecord& r = *aRecord;
        r.iProductNumber = Text(aBytes, 0, 21);
        r.iOperationNumber = Text(aBytes, 21, 13);
        r.iAlgorithm = quint8(aBytes[34]);
        r.iOperator = quint8(aBytes[35]);
        r.iWheel = quint8(aBytes[36]);
        r.iAssembly = quint8(aBytes[37]);
        const int measured = Word(aBytes, 44);
        r.iBoltCount = Word(aBytes, 46);
        r.iLowMoment = Real(aBytes, 52);
        r.iHighMoment = Real(aBytes, 56);
        r.iLowAngle = Real(aBytes, 64);
        r.iHighAngle = Real(aBytes, 68);
        r.iEntries.clear();
        for (int i = 0; i < measured; ++i) {
            const int at = HEADER_SIZE + i * ENTRY_SIZE;
            if (at + ENTRY_SIZE > aBytes.size())
                break;
            KeyEntry e;
            e.iMoment = Real(aBytes, at);
            e.iSecondMoment = Real(aBytes, at + 4);
            e.iAngle = Real(aBytes, at + 8);
            e.iYear = Word(aBytes, at + 12);
            e.iMonth = quint8(aBytes[at + 14]);
            e.iDay = quint8(aBytes[at + 15]);
            e.iHour = quint8(aBytes[at + 16]);
            e.iMinute = quint8(aBytes[at + 17]);
            e.iSecond = quint8(aBytes[at + 18]);
            r.iEntries.append(e);
        }
        return true;
    }
    static KeyRecord Read(const QString& aPath)
    {
        KeyRecord record;
        Decode(ReadAll(aPath), &record);
        return record;
    }
    bool UsesAngle() const { return iAlgorithm == 2 || iAlgorithm == 4; }
};

// Presses the button of aValue at aLevel of the level selector, as the user does; false
// when the level shows no such button.
inline bool PressLevelButton(cRecord* aLevels, int aLevel, const QString& aValue)
{
    for (int i = 0; i < aLevels->shownCount(aLevel); ++i) {
        cButtonLevel* button = aLevels->button(aLevel, i);
        if (button->value() == aValue && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

// keysim on a pseudo-terminal with aRecords sample records in aRoot (a folder made
// beforehand stays as it is), and the window connected to it.
struct cRig
{
    // aSettings is merged into the shipped "Settings" object (one level deep);
    // aKeysimOptions are added to keysim's arguments.
    bool Start(int aRecords, const QJsonObject& aSettings = QJsonObject(), const QString& aRoot = QString(),
               const QStringList& aKeysimOptions = QStringList())
    {
        if (!folder.isValid() || !QFile::exists(TestSupport::KeysimPath()))
            return false;
        root = aRoot.isEmpty() ? folder.path() + QStringLiteral("/key") : aRoot;
        if (sim.Start(KeysimArguments(true, folder.path(), root, aRecords) + aKeysimOptions).isEmpty())
            return false;
        desk = std::make_unique<cDesk>();
        if (!desk->ok)
            return false;
        const QString path = desk->dir.path() + QStringLiteral("/settings/settings.json");
        QJsonObject file = QJsonDocument::fromJson(ReadAll(path)).object();
        QJsonObject settings = file.value(QStringLiteral("Settings")).toObject();
        for (auto it = aSettings.begin(); it != aSettings.end(); ++it) {
            QJsonObject merged = settings.value(it.key()).toObject();
            if (it.value().isObject()) {
                const QJsonObject part = it.value().toObject();
                for (auto p = part.begin(); p != part.end(); ++p)
                    merged.insert(p.key(), p.value());
                settings.insert(it.key(), merged);
            } else {
                settings.insert(it.key(), it.value());
            }
        }
        settings.insert(QStringLiteral("Link"),
                        QJsonObject{{QStringLiteral("SerialPorts"), QJsonArray{SerialLink(folder.path())}}});
        file.insert(QStringLiteral("Settings"), settings);
        if (!WriteAll(path, QJsonDocument(file).toJson()))
            return false;
        desk->Open();
        return QTest::qWaitFor([this] { return desk->data.iActiveInterface == cGlobalData::INTERFACE_USB; }, CONNECT_MS)
               && QTest::qWaitFor([this] { return Mirrored() && Pages().SettingsButton()->isEnabled(); }, CONNECT_MS);
    }
    // The key's record and template folders are mirrored as the key holds them (an empty
    // folder of the key may have no mirror folder yet).
    bool Mirrored() const
    {
        if (!desk->Idle())
            return false;
        for (const QString& directory : {RECORDS, TEMPLATES}) {
            const QString keyFolder = root + QLatin1Char('/') + directory;
            if (Files(keyFolder).isEmpty() && !QFileInfo::exists(desk->Mirror(directory)))
                continue;
            if (!Differences(keyFolder, desk->Mirror(directory)).isEmpty())
                return false;
        }
        return true;
    }
    ~cRig()
    {
        desk.reset();
        sim.Stop();
    }

    MainWindow& Window() const { return *desk->window; }
    cWindowPages& Pages() const { return *desk->window->Pages(); }
    QString RecordFolder() const { return root + QLatin1Char('/') + RECORDS; }
    QStringList RecordNames() const { return QDir(RecordFolder()).entryList(QDir::Files, QDir::Name); }

    // Into the settings screen with an access code typed first, onto a left-menu entry,
    // as the user does it: false when the window does not get there.
    bool EnterSettings(const QString& aCode, int aMenuEntry)
    {
        QLineEdit* field = Pages().MessageField();
        field->clear();
        QTest::keyClicks(field, aCode);
        if (Window().Form().stMainPages->currentIndex() != int(cMainForm::PAGE_SETTINGS))
            QTest::mouseClick(Pages().SettingsButton(), Qt::LeftButton);
        QTest::mouseClick(Pages().LeftMenu()->Button(aMenuEntry), Qt::LeftButton);
        return Window().Form().stMainPages->currentIndex() == int(cMainForm::PAGE_SETTINGS)
               && Window().Form().swSettings->currentIndex() == aMenuEntry;
    }
    bool LeaveSettings()
    {
        if (Window().Form().stMainPages->currentIndex() == int(cMainForm::PAGE_SETTINGS))
            QTest::mouseClick(Pages().SettingsButton(), Qt::LeftButton);
        return Window().Form().stMainPages->currentIndex() == int(cMainForm::PAGE_MENU);
    }

    // keysim's calibration record as it holds it now.
    QJsonObject KeyCalibration()
    {
        QString line;
        if (!sim.Command(QStringLiteral("calibration"))
            || !sim.WaitForLine(QLatin1String(cKeysimApp::CALIBRATION_LINE), KEY_REPLY_MS, &line))
            return QJsonObject();
        return QJsonDocument::fromJson(line.toUtf8()).object();
    }

    QTemporaryDir folder;
    QString root;
    cKeysimProcess sim;
    std::unique_ptr<cDesk> desk;
};

} // namespace WindowOnKeysim
