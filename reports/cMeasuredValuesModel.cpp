/*
 * Holds one Row per measured entry and turns it into cells for views and for the spreadsheet
 * report of one record; each row carries its own copy of the algorithm and moment limits. Rows
 * arrive either all at once through ShowRecord, which resets the model, or one at a time through
 * AddRow after Clear. Text gives each cell's string and ShownValue the rounded number behind it.
 * data adds alignment and the cVerdict grading colours, and SetNumberText only changes how numbers
 * are written and refreshes every cell.
 */
#include "reports/cMeasuredValuesModel.h"

#include "records/cRecordFile.h"
#include "reports/cResultsModel.h"
#include "reports/cVerdict.h"

#include <cmath>

namespace {

const QString DASH = QStringLiteral("-");

// Pads to at least two digits: 7 gives "07", while 123 stays "123".
QString Two(int aValue)
{
    return QStringLiteral("%1").arg(aValue, 2, 10, QLatin1Char('0'));
}

// Rounds through the same fixed-point text the table shows, so a cell's ValueRole number equals
// its text: 12.346 with 2 decimals gives "12.35" and so 12.35.
double Rounded(double aValue, int aDecimals)
{
    return QString::number(aValue, 'f', aDecimals).toDouble();
}

// A second moment whose magnitude is within cVerdict::RECORD_PAGE_ZERO counts as absent and shows
// "-".
bool HasSecondMoment(const MeasureEntry& aEntry)
{
    return std::fabs(aEntry.iSecondMoment) > cVerdict::RECORD_PAGE_ZERO;
}

} // namespace

cMeasuredValuesModel::cMeasuredValuesModel(QObject* aParent)
    : QAbstractTableModel(aParent)
{
}

void cMeasuredValuesModel::SetNumberText(const cNumberText& aNumberText)
{
    // The text of every number cell depends on the separator, so all cells are announced as
    // changed. An empty table is skipped, because index(-1, …) would be invalid.
    iNumberText = aNumberText;
    if (!iRows.isEmpty())
        emit dataChanged(index(0, 0), index(iRows.size() - 1, COLUMN_COUNT - 1), {Qt::DisplayRole});
}

void cMeasuredValuesModel::Clear()
{
    beginResetModel();
    iRows.clear();
    endResetModel();
}

void cMeasuredValuesModel::AddRow(int aPosition, const MeasureEntry& aEntry, int aAlgorithm, double aLowMoment,
                                  double aHighMoment)
{
    // The new row's index is the current size, so views are told before the append, and the two
    // signals bracket it.
    beginInsertRows(QModelIndex(), iRows.size(), iRows.size());
    Row row;
    row.iPosition = aPosition;
    row.iEntry = aEntry;
    row.iAlgorithm = aAlgorithm;
    row.iLowMoment = aLowMoment;
    row.iHighMoment = aHighMoment;
    iRows.append(row);
    endInsertRows();
}

void cMeasuredValuesModel::ShowRecord(const cRecordFile& aRecord)
{
    beginResetModel();
    iRows.clear();
    // Every entry of the record gets a row. Each row copies the header's algorithm and limits, so
    // grading never needs the record again.
    iRows.reserve(aRecord.iEntries.size());
    for (int i = 0; i < aRecord.iEntries.size(); ++i) {
        Row row;
        row.iPosition = i;
        row.iEntry = aRecord.iEntries.at(i);
        row.iAlgorithm = aRecord.iHeader.iAlgorithm;
        row.iLowMoment = aRecord.iHeader.iLowMoment;
        row.iHighMoment = aRecord.iHeader.iHighMoment;
        iRows.append(row);
    }
    endResetModel();
}

QString cMeasuredValuesModel::Text(int aRow, int aColumn) const
{
    const Row& row = iRows.at(aRow);
    const MeasureEntry& entry = row.iEntry;
    switch (aColumn) {
    case ColumnPosition:
        // Positions are stored from 0 and shown from 1.
        return QString::number(row.iPosition + 1);
    case ColumnMoment:
        // Only the magnitude is written; the sign shows only through the colour that data() gives.
        return iNumberText.Fixed(std::fabs(entry.iMoment), cMeasuredValuesModel::MOMENT_DECIMALS);
    case ColumnSecondMoment:
        return HasSecondMoment(entry) ? iNumberText.Fixed(std::fabs(entry.iSecondMoment), cMeasuredValuesModel::MOMENT_DECIMALS) : DASH;
    case ColumnAngle:
        return cVerdict::ControlsAngle(row.iAlgorithm) ? iNumberText.Fixed(entry.iAngle, cMeasuredValuesModel::ANGLE_DECIMALS) : DASH;
    case ColumnDate:
        // Records without time show a single space rather than an empty cell.
        if (row.iAlgorithm == cResultsModel::ALGORITHM_WITHOUT_TIME)
            return QStringLiteral(" ");
        // The stored year as it stands (years since 2000).
        return QStringLiteral("%1.%2.%3 %4:%5:%6")
            .arg(Two(entry.iDay), Two(entry.iMonth), Two(entry.iYear), Two(entry.iHour), Two(entry.iMinute),
                 Two(entry.iSecond));
    }
    // Columns outside eColumn give empty text.
    return QString();
}

double cMeasuredValuesModel::ShownValue(int aRow, int aColumn) const
{
    const Row& row = iRows.at(aRow);
    const MeasureEntry& entry = row.iEntry;
    switch (aColumn) {
    case ColumnPosition:
        // Must stay in step with Text: it uses the same magnitudes, the same rounding and the same
        // cases where a dash is shown, which give 0 here.
        return row.iPosition + 1;
    case ColumnMoment:
        return Rounded(std::fabs(entry.iMoment), cMeasuredValuesModel::MOMENT_DECIMALS);
    case ColumnSecondMoment:
        return HasSecondMoment(entry) ? Rounded(std::fabs(entry.iSecondMoment), cMeasuredValuesModel::MOMENT_DECIMALS) : 0.0;
    case ColumnAngle:
        return cVerdict::ControlsAngle(row.iAlgorithm) ? Rounded(entry.iAngle, cMeasuredValuesModel::ANGLE_DECIMALS) : 0.0;
    default:
        return 0.0;
    }
}

int cMeasuredValuesModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : iRows.size();
}

int cMeasuredValuesModel::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant cMeasuredValuesModel::data(const QModelIndex& aIndex, int aRole) const
{
    // Indexes beyond the rows or columns yield no data instead of reaching iRows.at.
    if (!aIndex.isValid() || aIndex.row() >= iRows.size() || aIndex.column() >= COLUMN_COUNT)
        return QVariant();
    const Row& row = iRows.at(aIndex.row());
    const int column = aIndex.column();
    switch (aRole) {
    case Qt::DisplayRole:
        return Text(aIndex.row(), column);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case ValueRole:
        return ShownValue(aIndex.row(), column);
    case Qt::ForegroundRole:
    // Only the two moment columns are coloured. Grading uses the signed stored value, so a
    // negative moment can get its own foreground through RecordPageNegative while its text shows
    // the magnitude.
    case Qt::BackgroundRole: {
        double value = 0;
        eCellLook look = eCellLook::Plain;
        if (column == ColumnMoment) {
            value = row.iEntry.iMoment;
            look = cVerdict::RecordPageMoment(value, row.iLowMoment, row.iHighMoment);
        } else if (column == ColumnSecondMoment) {
            value = row.iEntry.iSecondMoment;
            look = cVerdict::RecordPageSecondMoment(value, row.iLowMoment, row.iHighMoment);
        } else {
            return QVariant();
        }
        return aRole == Qt::ForegroundRole ? cCellLook::Foreground(look, cVerdict::RecordPageNegative(value))
                                           : cCellLook::Background(look);
    }
    default:
        return QVariant();
    }
}

QVariant cMeasuredValuesModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    // Vertical headers and roles other than display fall back to the base class.
    if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole)
        return QAbstractTableModel::headerData(aSection, aOrientation, aRole);
    switch (aSection) {
    case ColumnPosition:
        return tr("№");
    case ColumnMoment:
        return tr("Moment");
    case ColumnSecondMoment:
        return tr("Error");
    case ColumnAngle:
        return tr("Angle");
    case ColumnDate:
        return tr("Date");
    }
    return QVariant();
}
