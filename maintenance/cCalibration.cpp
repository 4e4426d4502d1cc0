/*
 * Keeps the page's working copy of the calibration record and moves it between the key, the page
 * and files. A key reply passes through ReadReplyReceived, which saves the raw text and then
 * copies only in-range values into iRecord. User edits go through ParameterChanged or
 * PointsChanged into CheckAndWrite, which either restores the previous record or sends every
 * value. File loads skip the checks, and a partial file waits in iPendingLoad until
 * WritePendingLoad or DropPendingLoad. Every request leaves through iSend, which may be empty;
 * then nothing is sent.
 */
#include "maintenance/cCalibration.h"

#include "maintenance/cCalibrationCheck.h"
#include "maintenance/cCalibrationParameters.h"
#include "protocol/cJsonRequests.h"

#include <QDebug>

cCalibration::cCalibration(SendFunction aSend, QObject* aParent)
    : QObject(aParent)
    , iSend(std::move(aSend))
{
}

void cCalibration::ReadReplyReceived(const QByteArray& aText, const QJsonObject& aObject, quint16 aFirmwareVersion,
                                     const QString& aSerialNumber, int aUnits)
{
    // The file is named from the nominal moment of the reply itself, because iRecord still holds
    // the previous values at this point; the file is saved before the values are applied.
    const cCalibrationRecord received = cCalibrationRecord::FromJson(aObject);
    const QString path =
        cCalibrationFile::Path(cCalibrationFile::FileName(double(received.iNm), aFirmwareVersion, aSerialNumber));
    if (cCalibrationFile::Save(path, aText))
        emit fileSaved(path);
    else
        emit fileNotSaved(path);
    ApplyCalibrationReply(received, aUnits);
}

QString cCalibration::TitleText(float aNm, int aUnits)
{
    if (aUnits == UNITS_NM)
        return tr("Dynamometric key") + QLatin1Char(' ') + QString::number(double(aNm), 'g', TITLE_NM_DIGITS)
            + QLatin1Char(' ') + tr("Nm") + QLatin1Char(' ');
    if (aUnits == UNITS_KGF_M)
        return tr("Dynamometric key") + QLatin1Char(' ')
            + QString::number(double(aNm) * KGF_M_PER_NM, 'f', TITLE_KGF_M_DECIMALS) + QLatin1Char(' ')
            + tr("kgsm") + QLatin1Char(' ');
    return QString();
}

void cCalibration::ApplyCalibrationReply(const cCalibrationRecord& aRecord, int aUnits)
{
    if (aUnits == UNITS_NM) {
        iCalibrationNm = aRecord.iNm;
        emit titleChanged(TitleText(aRecord.iNm, aUnits));
    } else if (aUnits == UNITS_KGF_M) {
        // Example: a nominal moment of 250 Nm times 0.101972 gives about 25.493, kept as
        // CalibrationNm; the title rounds it to 25.49.
        iCalibrationNm = float(double(aRecord.iNm) * KGF_M_PER_NM);
        emit titleChanged(TitleText(aRecord.iNm, aUnits));
    }

    // An out-of-range value in the reply is skipped, so the page keeps its earlier value for that
    // field instead of the key's.
    for (eCalibrationField field : CALIBRATION_PARAMETERS) {
        const double value = aRecord.Value(field);
        if (cCalibrationParameters::InRange(field, value))
            iRecord.SetValue(field, value);
    }
    // The gyro correction is copied without a range check because it is not one of the page's
    // parameters.
    iRecord.iGyroCorrection = aRecord.iGyroCorrection;
    emit recordChanged();

    // The scheme is applied last; an invalid scheme leaves the old one and emits nothing.
    ApplyPointsScheme(aRecord.iUsed);
    qDebug() << "FE_SettingsCalibrate_Read()";
}

void cCalibration::ApplyPointsScheme(int aScheme)
{
    if (!cCalibrationParameters::IsScheme(aScheme))
        return;
    iRecord.iUsed = quint8(aScheme);
    emit schemeChanged(aScheme);
}

int cCalibration::ParameterChanged(eCalibrationField aField, double aValue, bool aOverride)
{
    if (aField == eCalibrationField::Points)
        return PointsChanged(int(aValue), aOverride);
    if (!cCalibrationParameters::InRange(aField, aValue))
        return OUT_OF_RANGE;
    // A copy of the whole record is kept so that a refused edit can be undone exactly.
    const cCalibrationRecord previous = iRecord;
    iRecord.SetValue(aField, aValue);   // the balance resistor is not kept here
    return CheckAndWrite(aField, previous, aOverride);
}

int cCalibration::PointsChanged(int aScheme, bool aOverride)
{
    if (!cCalibrationParameters::IsScheme(aScheme))
        return OUT_OF_RANGE;
    const cCalibrationRecord previous = iRecord;
    ApplyPointsScheme(aScheme);
    return CheckAndWrite(eCalibrationField::Points, previous, aOverride);
}

int cCalibration::CheckAndWrite(eCalibrationField aChanged, const cCalibrationRecord& aPrevious, bool aOverride)
{
    const int code = cCalibrationCheck::ErrorCode(aChanged, iRecord);
    if (code != cCalibrationCheck::VALID && !aOverride) {
        // When the refused edit had changed the scheme, the combo box has to be moved back as
        // well, so schemeChanged is emitted again with the restored value.
        const bool schemeChangedBack = iRecord.iUsed != aPrevious.iUsed;
        iRecord = aPrevious;
        if (schemeChangedBack)
            emit schemeChanged(iRecord.iUsed);
        emit editRefused(aChanged, code);
        emit warning(WarningTitle(), RefusalText(code));
        return code;
    }
    // With aOverride true, a failing record is still sent, and the nonzero code is returned either
    // way; the result of the send is not part of the return value.
    Write(iRecord);
    return code;
}

bool cCalibration::Write(const cCalibrationRecord& aValues)
{
    // Returns false when there is no send function or when the link does not take the request.
    return iSend && iSend(cJsonRequests::SettingsCalibrateWrite(aValues.ToRequest()));
}

bool cCalibration::SaveToPc(quint16 aFirmwareVersion, const QString& aSerialNumber)
{
    // The file itself is written later, by ReadReplyReceived, when the reply arrives. The message
    // names the file from the nominal moment now in iRecord.
    if (!iSend || !iSend(cJsonRequests::SettingsCalibrateRead()))
        return false;
    emit warning(WarningTitle(),
                 SavedText(cCalibrationFile::Folder(),
                           cCalibrationFile::FileName(double(iRecord.iNm), aFirmwareVersion, aSerialNumber)));
    return true;
}

cCalibrationFile::eLoad cCalibration::LoadFromFile(const QString& aPath, QStringList* aMissing, bool* aWritten,
                                                   cCalibrationRecord* aLoaded)
{
    // Any earlier partial load is dropped first, so WritePendingLoad only ever writes the file
    // loaded last.
    iPendingLoad.reset();
    if (aWritten)
        *aWritten = false;
    cCalibrationRecord fromFile;
    QStringList missing;
    const cCalibrationFile::eLoad result = cCalibrationFile::Load(aPath, fromFile, &missing);
    switch (result) {
    case cCalibrationFile::eLoad::NotOpened:
        emit redMessage(tr("Warning! JSON format not opened!"));
        break;
    case cCalibrationFile::eLoad::NoCalibration:
        emit redMessage(NoCalibrationText(aPath));
        break;
    case cCalibrationFile::eLoad::NotJson:
        break;   // the JSON parser has told the user
    case cCalibrationFile::eLoad::Partial:
        // Nothing is sent here. The record waits for WritePendingLoad, and the names of the
        // missing members go back to the caller.
        iPendingLoad = fromFile;
        if (aMissing)
            *aMissing = missing;
        break;
    case cCalibrationFile::eLoad::Loaded: {
        const bool written = WriteAndReadBack(fromFile);
        if (aWritten)
            *aWritten = written;
        break;
    }
    }
    // aLoaded gets the file's record for every result; after NotOpened, NotJson or NoCalibration
    // it is a default-constructed record, since Load leaves it untouched.
    if (aLoaded)
        *aLoaded = fromFile;
    return result;
}

bool cCalibration::WritePendingLoad(cCalibrationRecord* aWritten)
{
    if (!iPendingLoad)
        return false;
    const cCalibrationRecord values = *iPendingLoad;
    // The pending record is cleared before the write, so the same file cannot be written twice.
    iPendingLoad.reset();
    if (aWritten)
        *aWritten = values;
    return WriteAndReadBack(values);
}

bool cCalibration::WriteAndReadBack(const cCalibrationRecord& aValues)
{
    const bool written = Write(aValues);
    // The read-back request goes out even when the write failed, so the page refreshes from what
    // the key actually holds.
    if (iSend)
        iSend(cJsonRequests::SettingsCalibrateRead());
    return written;
}

QString cCalibration::NoCalibrationText(const QString& aPath)
{
    return tr("Warning! %1 holds no calibration: nothing was written to the key.").arg(aPath);
}

QString cCalibration::MissingMembersQuestion(const QStringList& aMissing)
{
    return tr("The calibration file lacks %1: the key will get 0 for them. Write it to the key?")
        .arg(aMissing.join(QLatin1String(", ")));
}

QString cCalibration::WarningTitle()
{
    return tr("Внимание!");
}

QString cCalibration::RefusalText(int aCode)
{
    return tr("Ошибка в данных: ") + QString::number(aCode);
}

QString cCalibration::SavedText(const QString& aFolder, const QString& aFileName)
{
    return tr("Калибровка ключа сохранена на компьютере!\n") + aFolder + QLatin1Char('\n') + aFileName;
}
