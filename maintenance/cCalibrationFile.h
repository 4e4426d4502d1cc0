#pragma once
// Calibration files (".clb") on the PC, in <application directory>/download/Calibrate.
// A saved file holds the key's complete FE_SettingsCalibrate_Read reply as received,
// on one line. Any text file whose lines, joined without their line ends, form a JSON
// object with the members of the calibration record can be loaded; members that are
// absent read as 0. A JSON object with none of them (an empty object, a template export
// picked by mistake) is no calibration and is refused: written to the key it would set
// every value to 0.

#include "maintenance/cCalibrationRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class cCalibrationFile
{
public:
    static constexpr const char* FOLDER = "download/Calibrate";
    static constexpr const char* EXTENSION = ".clb";
    static constexpr const char* NAME_PREFIX = "RWD";
    // The serial number is the key's text: it is cut to this many characters in a name.
    static constexpr int SERIAL_NUMBER_LIMIT = 64;
    // Stands for every character of the serial number that is not safe in a file name.
    static constexpr char REPLACEMENT = '_';

    // Loaded: every member is there. Partial: some are missing and read as 0.
    // NoCalibration: the object holds none of the members.
    enum class eLoad { Loaded, Partial, NotOpened, NotJson, NoCalibration };

    // <application directory>/download/Calibrate
    static QString Folder();

    // "RWD" + nm without decimals + "_0" + firmware version + "_" + serial number + ".clb",
    // e.g. RWD250_0123_A1.clb. The serial number comes from the key: path separators,
    // drive and stream separators, characters that Windows refuses in names, control
    // characters and ".." are replaced, so the name is always one plain file name.
    static QString FileName(double aNm, quint16 aFirmwareVersion, const QString& aSerialNumber);
    static QString SafeNamePart(const QString& aText);

    // Folder() + "/" + aFileName
    static QString Path(const QString& aFileName);

    // Replaces the file at aPath with aReplyText and a line end, creating the folder when
    // needed. False when it cannot be written; an existing file then stays as it was.
    static bool Save(const QString& aPath, const QByteArray& aReplyText);

    // Reads a calibration file. NotOpened: it cannot be opened; NotJson: its text is not
    // a JSON object (the JSON parser has told the user why); NoCalibration: the object
    // holds no member of the record. aRecord is then untouched. Partial fills aRecord and
    // names the missing members in aMissing (when given).
    static eLoad Load(const QString& aPath, cCalibrationRecord& aRecord, QStringList* aMissing = nullptr);
};
