/*
 * Converts template lists to and from their JSON copy. Element and ApplyElement map one entry to
 * one object and back through the same key tables: text parts, enable flag and, for assembly units
 * only, algorithm and numeric limits. Document puts the elements under the list's own array key
 * after a fixed header, and WriteFile saves its text through QSaveFile. Import finds the list's
 * file, parses it, and checks every algorithm code before Apply touches the list, so a refused
 * document leaves the list as it was.
 */
#include "records/cTemplateJson.h"

#include "protocol/cJsonParser.h"
#include "records/cAlgorithm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

const char* const TEXT_KEYS[TemplateLayout::MAX_TEXT_PARTS] = {"Text1", "Text2", "Text3"};
const char* const WHEEL_TEXT_KEY = "Text";
const char* const IS_ENABLE_KEY = "IsEnable";
const char* const ALGORITHM_KEY = "Algorithm";

const char* const COMPANY_KEY = "Company";
const char* const WEB_KEY = "Web";
const char* const EMAIL_KEY = "Email";
const char* const DEVICE_KEY = "Device";
const char* const CUSTOMER_KEY = "Customer";
const char* const AUTHOR_KEY = "Avtor";
const char* const DATE_KEY = "Date";

struct NumberKey
{
    eRecordParameter iParameter;
    const char* iKey;
};

// Element and ApplyElement both walk this table, so a row added here is written and read back
// alike.
const NumberKey NUMBER_KEYS[] = {
    {eRecordParameter::BoltCount, "CountBolts"},
    {eRecordParameter::HeadMM, "HeadMM"},
    {eRecordParameter::LowMoment, "LowMoment"},
    {eRecordParameter::HighMoment, "HighMoment"},
    {eRecordParameter::LowAngle, "LowAngle"},
    {eRecordParameter::HighAngle, "HighAngle"},
    {eRecordParameter::Angle, "Angle"},
    {eRecordParameter::StartMoment, "StartMoment"},
    {eRecordParameter::PitchStep, "PitchStep"},
};

// Significant digits that tell every single-precision value apart.
constexpr int FLOAT_DIGITS = 9;

// The shortest decimal that reads back as aValue in single precision: a limit stored as
// 0.7f is written 0.7, not 0.699999988079071.
double ShortestDecimal(float aValue)
{
    if (!std::isfinite(aValue))
        return double(aValue);
    // Tries 1 to 8 significant digits and keeps the first that converts back to the same float:
    // for 12.5f, 1 digit gives 10 and 2 give 12, both different, and 3 give 12.5, which is
    // returned.
    for (int digits = 1; digits < FLOAT_DIGITS; ++digits) {
        const double decimal = QString::number(double(aValue), 'g', digits).toDouble();
        if (float(decimal) == aValue)
            return decimal;
    }
    return double(aValue);
}

// Wheels use the one key whatever aPart is; for other kinds aPart indexes TEXT_KEYS and must be
// below MAX_TEXT_PARTS.
QString TextKey(eTemplateKind aKind, int aPart)
{
    return QLatin1String(aKind == eTemplateKind::Wheel ? WHEEL_TEXT_KEY : TEXT_KEYS[aPart]);
}

QJsonObject Element(const TemplateEntry& aEntry)
{
    QJsonObject element;
    for (int part = 0; part < aEntry.Layout().iTextParts; ++part)
        element.insert(TextKey(aEntry.Kind(), part), aEntry.Text(part));
    element.insert(QLatin1String(IS_ENABLE_KEY), aEntry.IsEnabled() ? 1 : 0);
    if (aEntry.Kind() != eTemplateKind::Assembly)
        return element;
    element.insert(QLatin1String(ALGORITHM_KEY), aEntry.Algorithm());
    for (const NumberKey& number : NUMBER_KEYS) {
        const double value = aEntry.Parameter(number.iParameter);
        // The bolt count is truncated to an integer; every other limit is narrowed to single
        // precision first, so a value is written as its float rounding.
        if (number.iParameter == eRecordParameter::BoltCount)
            element.insert(QLatin1String(number.iKey), int(value));
        else
            element.insert(QLatin1String(number.iKey), ShortestDecimal(float(value)));
    }
    return element;
}

// Missing or mistyped keys read as defaults: an empty text, IsEnable 0 (disabled) and a limit of
// 0.
void ApplyElement(const QJsonObject& aElement, TemplateEntry& aEntry)
{
    for (int part = 0; part < aEntry.Layout().iTextParts; ++part)
        aEntry.SetText(part, aElement.value(TextKey(aEntry.Kind(), part)).toString());
    aEntry.SetEnabled(aElement.value(QLatin1String(IS_ENABLE_KEY)).toInt() != 0);
    if (aEntry.Kind() != eTemplateKind::Assembly)
        return;
    for (const NumberKey& number : NUMBER_KEYS)
        aEntry.SetParameter(number.iParameter, aElement.value(QLatin1String(number.iKey)).toDouble());
    aEntry.SetAlgorithm(aElement.value(QLatin1String(ALGORITHM_KEY)).toInt(0));
}

} // namespace

QString cTemplateJson::FileName(eTemplateKind aKind)
{
    return QLatin1String(TemplateLayout::Of(aKind).iFileName) + QLatin1String(EXTENSION);
}

// Every slot is written, empty ones included, in index order, so the array always has Count()
// elements.
QJsonObject cTemplateJson::Document(const cTemplateList& aList, const QString& aDate)
{
    QJsonArray elements;
    for (int index = 0; index < aList.Count(); ++index)
        elements.append(Element(aList.Entry(index)));

    QJsonObject document;
    document.insert(QLatin1String(COMPANY_KEY), QLatin1String(COMPANY));
    document.insert(QLatin1String(WEB_KEY), QLatin1String(WEB));
    document.insert(QLatin1String(EMAIL_KEY), QLatin1String(EMAIL));
    document.insert(QLatin1String(DEVICE_KEY), QLatin1String(DEVICE));
    document.insert(QLatin1String(CUSTOMER_KEY), QLatin1String(CUSTOMER));
    document.insert(QLatin1String(AUTHOR_KEY), QLatin1String(AUTHOR));
    document.insert(QLatin1String(DATE_KEY), aDate);
    // The array key comes from the list's layout, so each kind's file uses its own key; Apply and
    // BadAlgorithmElement read the same key.
    document.insert(QLatin1String(aList.Layout().iElementKey), elements);
    return document;
}

QByteArray cTemplateJson::Text(const cTemplateList& aList, const QString& aDate)
{
    return QJsonDocument(Document(aList, aDate)).toJson(QJsonDocument::Indented) + '\n';
}

// QSaveFile writes to a temporary file and replaces aPath only on commit; a short write cancels,
// so an existing file stays as it was.
bool cTemplateJson::WriteFile(const QString& aPath, const cTemplateList& aList, const QString& aDate)
{
    if (aPath.isEmpty())
        return false;
    QSaveFile file(aPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = Text(aList, aDate);
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A missing or non-array value fills nothing; with 12 elements and a 10-slot list 10 are filled,
// with 5 elements only slots 0 to 4 change. A non-object element reads as empty and clears its
// entry.
int cTemplateJson::Apply(const QJsonObject& aDocument, cTemplateList& aList)
{
    const QJsonArray elements = aDocument.value(QLatin1String(aList.Layout().iElementKey)).toArray();
    const int count = std::min(elements.size(), aList.Count());
    for (int index = 0; index < count; ++index)
        ApplyElement(elements.at(index).toObject(), aList.Entry(index));
    return count;
}

// Checks only the elements Apply would fill, so an element beyond the list's count is never
// refused.
int cTemplateJson::BadAlgorithmElement(const QJsonObject& aDocument, const cTemplateList& aList, QJsonValue* aValue)
{
    if (aList.Kind() != eTemplateKind::Assembly)
        return -1;
    const QJsonArray elements = aDocument.value(QLatin1String(aList.Layout().iElementKey)).toArray();
    const int count = std::min(elements.size(), aList.Count());
    for (int index = 0; index < count; ++index) {
        const QJsonValue value = elements.at(index).toObject().value(QLatin1String(ALGORITHM_KEY));
        if (value.isUndefined())
            continue;   // absent: 0
        // A whole number from 0 to cAlgorithm::COUNT minus 1 passes: 3.5 fails the floor test, and
        // a string such as "3" or a null fails isDouble.
        const double code = value.toDouble(-1);
        if (!value.isDouble() || code != std::floor(code) || code < 0 || code >= cAlgorithm::COUNT) {
            if (aValue)
                *aValue = value;
            return index;
        }
    }
    return -1;
}

cTemplateJson::ImportResult cTemplateJson::Import(const QString& aFolder, cTemplateList& aList)
{
    ImportResult result;
    const QString name = FileName(aList.Kind());
    // The name is a fixed file name without wildcards, so only that file can match.
    const QStringList matches =
        QDir(aFolder).entryList(QStringList(name), QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    if (aFolder.isEmpty() || matches.isEmpty()) {
        result.iResult = eImport::NotFound;
        return result;
    }
    result.iPath = QDir(aFolder).filePath(matches.first());

    QFile file(result.iPath);
    if (!file.open(QIODevice::ReadOnly)) {
        result.iResult = eImport::NotOpened;
        return result;
    }
    // The lines are joined without their line breaks.
    QByteArray text = file.readAll();
    text.replace('\r', QByteArray()).replace('\n', QByteArray());

    QJsonObject document;
    if (!cJsonParser::ParseJsonObject(text, document)) {
        result.iResult = eImport::Invalid;
        return result;
    }
    QJsonValue badValue;
    // Validated before Apply, so one bad code refuses the whole document and no entry changes.
    result.iBadEntry = BadAlgorithmElement(document, aList, &badValue);
    if (result.iBadEntry >= 0) {
        const QJsonArray elements = document.value(QLatin1String(aList.Layout().iElementKey)).toArray();
        result.iBadEntryText = elements.at(result.iBadEntry).toObject().value(TextKey(aList.Kind(), 0)).toString();
        // As written: a number as a number, anything else as its JSON text.
        result.iBadValue =
            badValue.isDouble()
                ? QString::number(badValue.toDouble())
                : QString::fromUtf8(QJsonDocument(QJsonArray{badValue}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
        result.iResult = eImport::BadAlgorithm;
        return result;
    }
    result.iFilled = Apply(document, aList);
    result.iResult = eImport::Imported;
    return result;
}

// Only the missing and the unopened file have texts here; Invalid is reported by the parser and
// BadAlgorithm needs the full result.
QString cTemplateJson::WarningText(eImport aResult)
{
    switch (aResult) {
    case eImport::NotFound: return tr("Warning! Template in JSON format not found!");
    case eImport::NotOpened: return tr("Warning! Template in JSON format not opened!");
    case eImport::Imported:
    case eImport::Invalid:
    case eImport::BadAlgorithm: break;
    }
    return QString();
}

QString cTemplateJson::WarningText(const ImportResult& aResult)
{
    if (aResult.iResult != eImport::BadAlgorithm)
        return WarningText(aResult.iResult);
    // The entry is numbered from 1, so position 0 reads entry 1; the last two texts go in one arg
    // call, so a %4 inside the entry's text is not replaced again.
    return tr("Warning! %1, entry %2 \"%3\": the algorithm %4 is not a code from 0 to 10. Nothing was imported.")
        .arg(QFileInfo(aResult.iPath).fileName())
        .arg(aResult.iBadEntry + 1)
        .arg(aResult.iBadEntryText, aResult.iBadValue);
}
