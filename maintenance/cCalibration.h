#pragma once
// The calibration of the key's moment sensor, without the page: the values the page
// shows (the key's calibration record and the scheme), the handling of the key's
// FE_SettingsCalibrate_Read reply (the calibration file first, then the values, the
// display unit and the window title), the checks of every edit and the write to the key,
// and saving to and loading from calibration files.
//
// The calibration page is a view of Record(): it refreshes its parameters on
// recordChanged, its points combo box and the visibility of the extra points and the
// left zero on schemeChanged, and hands every user edit to ParameterChanged or
// PointsChanged. A refused edit is put back in Record() and reported by editRefused.

#include "maintenance/CalibrationField.h"
#include "maintenance/cCalibrationFile.h"
#include "maintenance/cCalibrationRecord.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class cCalibration : public QObject
{
    Q_OBJECT
public:
    // Hands a request text (cJsonRequests) to the active link; false when nothing was sent.
    using SendFunction = std::function<bool(const QByteArray& aRequest)>;

    // The key's Units setting.
    static constexpr int UNITS_NM = 0;
    static constexpr int UNITS_KGF_M = 1;
    static constexpr double KGF_M_PER_NM = 0.101972;
    static constexpr int TITLE_NM_DIGITS = 6;       // significant digits
    static constexpr int TITLE_KGF_M_DECIMALS = 2;

    // Returned by ParameterChanged for a value outside the field's range: nothing changes.
    static constexpr int OUT_OF_RANGE = -1;

    explicit cCalibration(SendFunction aSend, QObject* aParent = nullptr);

    // The key's FE_SettingsCalibrate_Read reply: its text as received and its object,
    // with what the key told of itself in its device settings. Writes the calibration
    // file (fileSaved / fileNotSaved), then applies the values.
    void ReadReplyReceived(const QByteArray& aText, const QJsonObject& aObject, quint16 aFirmwareVersion,
                           const QString& aSerialNumber, int aUnits);
    // The display unit and the title, then every parameter in its range (a value out of
    // range keeps the previous one), then the scheme.
    void ApplyCalibrationReply(const cCalibrationRecord& aRecord, int aUnits);
    // A scheme 0-3 becomes current (schemeChanged); any other value changes nothing.
    void ApplyPointsScheme(int aScheme);

    // A user edit of a parameter of the page (or of the balance resistor, which is not
    // part of the record but is checked the same way). aOverride comes from the user level
    // (cUserLevel::IsCalibrationOverride). Checks the change; when it fails
    // and aOverride is false the value is put back, editRefused and warning are emitted
    // and nothing is sent; otherwise every value is written to the key. Returns the code.
    int ParameterChanged(eCalibrationField aField, double aValue, bool aOverride);
    // The points combo box changed: applies the scheme, then checks and writes as above.
    int PointsChanged(int aScheme, bool aOverride);

    // Asks the key for its calibration (the reply writes the file) and tells the user
    // where it is saved. False when the request could not be sent: then nothing is said.
    bool SaveToPc(quint16 aFirmwareVersion, const QString& aSerialNumber);
    // Writes the calibration of a file to the key as it stands, without the checks, and
    // reads it back so that the page and a fresh file show what the key now holds.
    // A file that holds no calibration member is refused (redMessage) and nothing is
    // sent. A file that lacks some members is kept aside (Partial, the members named in
    // aMissing) until WritePendingLoad confirms it: the missing members would be written
    // as 0. aWritten tells whether a write went out (a file with values that no request
    // can carry sends nothing); aLoaded receives the calibration of the file.
    cCalibrationFile::eLoad LoadFromFile(const QString& aPath, QStringList* aMissing = nullptr,
                                         bool* aWritten = nullptr, cCalibrationRecord* aLoaded = nullptr);
    // Writes the file kept aside by LoadFromFile, as above. False when none is kept or its
    // values could not be sent.
    bool WritePendingLoad(cCalibrationRecord* aWritten = nullptr);
    void DropPendingLoad() { iPendingLoad.reset(); }

    const cCalibrationRecord& Record() const { return iRecord; }
    int Scheme() const { return iRecord.iUsed; }
    // The last nominal moment read, in the display unit.
    float CalibrationNm() const { return iCalibrationNm; }
    // The last gyro correction read; written back unchanged.
    qint16 GyroCorrection() const { return iRecord.iGyroCorrection; }

    static QString WarningTitle();
    static QString RefusalText(int aCode);
    static QString SavedText(const QString& aFolder, const QString& aFileName);
    static QString NoCalibrationText(const QString& aPath);
    static QString MissingMembersQuestion(const QStringList& aMissing);
    static QString TitleText(float aNm, int aUnits);

signals:
    // A reply was applied: every parameter may have changed.
    void recordChanged();
    void schemeChanged(int aScheme);
    void titleChanged(const QString& aTitle);
    // The edit of aField was refused with aCode and its value put back in Record().
    void editRefused(eCalibrationField aField, int aCode);
    // The styled warning box.
    void warning(const QString& aTitle, const QString& aText);
    // The red popup message.
    void redMessage(const QString& aText);
    void fileSaved(const QString& aPath);
    void fileNotSaved(const QString& aPath);

private:
    int CheckAndWrite(eCalibrationField aChanged, const cCalibrationRecord& aPrevious, bool aOverride);
    bool Write(const cCalibrationRecord& aValues);

    SendFunction iSend;
    bool WriteAndReadBack(const cCalibrationRecord& aValues);

    cCalibrationRecord iRecord;
    float iCalibrationNm = 0;
    std::optional<cCalibrationRecord> iPendingLoad;
};
