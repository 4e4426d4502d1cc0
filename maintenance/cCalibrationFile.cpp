/*
 * Builds calibration file names and paths under the application directory, writes a key's reply
 * text in one step, and reads a file back into a cCalibrationRecord. Save and Load are
 * independent. Save stores the raw reply, and Load accepts any text whose joined lines parse as a
 * JSON object, then grades it by how many record members it holds.
 */
#include "maintenance/cCalibrationFile.h"

#include "app/cAppDirectory.h"
#include "protocol/cJsonParser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>

namespace {
// Characters that no file name may hold on either system: separators of paths, drives
// and alternate streams, and the ones Windows reserves.
const QString UNSAFE_CHARACTERS = QStringLiteral("/\\:*?\"<>|");
} // namespace

QString cCalibrationFile::Folder()
{
    return cAppDirectory::File(QLatin1String(FOLDER));
}

QString cCalibrationFile::SafeNamePart(const QString& aText)
{
    // The serial number is cut before it is cleaned; each replacement swaps one character for one,
    // so the length never changes.
    QString safe = aText.left(SERIAL_NUMBER_LIMIT);
    for (QChar& c : safe) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control
            || UNSAFE_CHARACTERS.contains(c))
            c = QLatin1Char(REPLACEMENT);
    }
    // No "..": every dot that follows a dot is replaced.
    for (int i = 1; i < safe.size(); ++i) {
        // Each test sees the previous character as already replaced. Example: "a...b" becomes
        // "a._.b", so no two dots stay next to each other.
        if (safe[i] == QLatin1Char('.') && safe[i - 1] == QLatin1Char('.'))
            safe[i] = QLatin1Char(REPLACEMENT);
    }
    return safe;
}

QString cCalibrationFile::FileName(double aNm, quint16 aFirmwareVersion, const QString& aSerialNumber)
{
    // Example: 250.4 Nm, firmware 123 and serial A1 give RWD250_0123_A1.clb. The "_0" is literal
    // text, so firmware 5 gives "_05".
    return QLatin1String(NAME_PREFIX) + QString::number(aNm, 'f', 0) + QLatin1String("_0")
        + QString::number(aFirmwareVersion) + QLatin1Char('_') + SafeNamePart(aSerialNumber)
        + QLatin1String(EXTENSION);
}

QString cCalibrationFile::Path(const QString& aFileName)
{
    return Folder() + QLatin1Char('/') + aFileName;
}

bool cCalibrationFile::Save(const QString& aPath, const QByteArray& aReplyText)
{
    if (!QDir().mkpath(QFileInfo(aPath).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and replaces aPath only on commit, so a failed write
    // leaves the old file in place.
    QSaveFile file(aPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(aReplyText);
    file.write("\n");
    return file.commit();
}

cCalibrationFile::eLoad cCalibrationFile::Load(const QString& aPath, cCalibrationRecord& aRecord,
                                               QStringList* aMissing)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return eLoad::NotOpened;
    QByteArray text;
    // The lines are joined without their line ends, so an object wrapped across several lines
    // still parses as one object.
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        text += line;
    }
    file.close();

    QJsonObject object;
    if (!cJsonParser::ParseJsonObject(text, object))
        return eLoad::NotJson;
    const QStringList missing = cCalibrationRecord::MissingMembers(object);
    // A file is refused only when every member is missing; a single member present makes it
    // Partial.
    if (missing.size() == cCalibrationRecord::MemberNames().size())
        return eLoad::NoCalibration;
    aRecord = cCalibrationRecord::FromJson(object);
    if (aMissing)
        *aMissing = missing;
    return missing.isEmpty() ? eLoad::Loaded : eLoad::Partial;
}
