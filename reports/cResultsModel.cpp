/*
 * Keeps a flat table model of listed measurement records. ListRecord reads a record or takes one
 * already read, stores its header and resolved template texts once as a Record, and stores each
 * measured entry as a compact Row that points back to that Record by index. It inserts a blank
 * separator Row whenever the record name differs from the last one listed. Columns are an ordered
 * list of eColumn kinds rebuilt from the active menu levels, so view column numbers map to kinds
 * only through iColumns. data and headerData build texts, verdicts and colours on demand from a
 * Row, its Record header and the current number text and units. Template texts must be set before
 * listing, because names are resolved only when a record is listed.
 */
#include "reports/cResultsModel.h"

#include "records/cRecordFile.h"

#include <algorithm>
#include <cmath>

namespace {

// Zero-pads to at least two digits: 7 gives "07" and 12 stays "12"; a value with three digits is
// not cut.
QString Two(int aValue)
{
    return QStringLiteral("%1").arg(aValue, 2, 10, QLatin1Char('0'));
}

// The text of a cell that is there but shows nothing (algorithm 9's date and time, an
// unmeasured second moment).
const QString BLANK = QStringLiteral(" ");

// The names of the columns, in the order of eColumn.
const char* const COLUMN_NAMES[] = {"Date",           "Time",          "Operator",         "Wheel",
                                    "OperationNumber", "AssemblyName",  "AssemblyComment",  "ProductNumber",
                                    "StaticMoment",   "ConnectionNumber", "TotalConnections", "ControlResult",
                                    "AngleRanges",    "Angle",         "Result",           "CorrectedDefect",
                                    "Notes"};
// Ties the name table to the enum: adding a column kind without a name fails to compile, since
// ColumnName and ColumnByName index COLUMN_NAMES by eColumn value.
static_assert(sizeof(COLUMN_NAMES) / sizeof(COLUMN_NAMES[0]) == cResultsModel::ColumnNotes + 1,
              "a name for every column");
// Joins the low and high limits in range cells, and fills the angle cells of records whose
// algorithm does not control the angle.
const QString DASH = QStringLiteral("-");

} // namespace

cResultsModel::cResultsModel(QObject* aParent)
    : QAbstractTableModel(aParent)
{
    // Builds the column list at once from the default-constructed levels, so the model has columns
    // even before SetLevels is called.
    RebuildColumns();
}

void cResultsModel::SetLevels(const cMenuLevels& aLevels)
{
    // A full reset rather than a column insert, because a new level set can add or remove columns
    // anywhere in the list; views drop everything and query again after endResetModel.
    beginResetModel();
    iLevels = aLevels;
    RebuildColumns();
    endResetModel();
}

void cResultsModel::SetUnits(int aUnits)
{
    // Cell values are not converted between units; only the header texts of the moment columns
    // carry the unit, so only a header change is signalled.
    iUnits = aUnits;
    if (!iColumns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, iColumns.size() - 1);
}

void cResultsModel::SetNumberText(const cNumberText& aNumberText)
{
    // Number formatting affects numeric cells in every row, so the whole table range is reported
    // changed for DisplayRole; with no rows there is no valid range to report.
    iNumberText = aNumberText;
    if (!iRows.isEmpty())
        emit dataChanged(index(0, 0), index(iRows.size() - 1, iColumns.size() - 1), {Qt::DisplayRole});
}

void cResultsModel::SetTemplateTexts(const cTemplateTexts& aTexts)
{
    // No signal is sent: ListRecord reads these texts only when it builds a Record, so rows
    // already listed keep the names they were made with.
    iTexts = aTexts;
}

// Date and time, the columns of the active levels (two for the assembly unit), then the
// columns every table has. The controller's name is not a column: the report's
// signature block carries it.
void cResultsModel::RebuildColumns()
{
    // Levels map to columns as 0 operator, 1 wheel, 2 operation number, 3 assembly name and
    // comment. Example: with only levels 0 and 3 active, the list is Date, Time, Operator,
    // AssemblyName, AssemblyComment and then the ten common columns, 15 in all.
    iColumns = {ColumnDate, ColumnTime};
    if (iLevels[0].iActive)
        iColumns.append(ColumnOperator);
    if (iLevels[1].iActive)
        iColumns.append(ColumnWheel);
    if (iLevels[2].iActive)
        iColumns.append(ColumnOperationNumber);
    if (iLevels[3].iActive)
        iColumns << ColumnAssemblyName << ColumnAssemblyComment;
    iColumns << ColumnProductNumber << ColumnStaticMoment << ColumnConnectionNumber << ColumnTotalConnections
             << ColumnControlResult << ColumnAngleRanges << ColumnAngle << ColumnResult << ColumnCorrectedDefect
             << ColumnNotes;
}

QString cResultsModel::Unit() const
{
    // Any units value other than UNITS_KGSM shows as newton metres.
    return iUnits == UNITS_KGSM ? tr("kgsm") : tr("Nm");
}

QStringList cResultsModel::HeaderLabels() const
{
    // Gets the labels in table column order through headerData's DisplayRole, so they carry the
    // level names and the unit exactly as a view shows them.
    QStringList labels;
    for (int i = 0; i < iColumns.size(); ++i)
        labels.append(headerData(i, Qt::Horizontal).toString());
    return labels;
}

QString cResultsModel::ColumnName(eColumn aColumn)
{
    // Indexes the name table directly, so aColumn must be a valid eColumn value.
    return QLatin1String(COLUMN_NAMES[aColumn]);
}

bool cResultsModel::ColumnByName(const QString& aName, eColumn& aColumn)
{
    // Searches every kind linearly and compares case-sensitively; aColumn is left untouched when
    // no name matches.
    for (int column = 0; column <= ColumnNotes; ++column) {
        if (aName == QLatin1String(COLUMN_NAMES[column])) {
            aColumn = eColumn(column);
            return true;
        }
    }
    return false;
}

QStringList cResultsModel::RecordNames() const
{
    // ListRecord adds one Record for each call that produced rows, so a name listed twice appears
    // here twice.
    QStringList names;
    for (const Record& record : iRecords)
        names.append(record.iName);
    return names;
}

int cResultsModel::ColumnOf(eColumn aColumn) const
{
    // Returns -1 for a kind the active levels left out, since it is not in iColumns.
    return iColumns.indexOf(aColumn);
}

void cResultsModel::Clear()
{
    beginResetModel();
    iRows.clear();
    iRecords.clear();
    // With the last name forgotten, the next record listed gets no leading separator.
    iLastRecordName.clear();
    endResetModel();
}

bool cResultsModel::ListRecord(const QString& aName, bool aClearFirst, RecordHeader* aHeader)
{
    cRecordFile record;
    // On a read failure the method returns before the second overload runs, so even a requested
    // clear does not happen and the table stays as it was.
    if (!cRecordFile::Read(cRecordFile::MirrorPath(aName), record))
        return false;
    if (aHeader)
        *aHeader = record.iHeader;
    ListRecord(aName, record, aClearFirst);
    return true;
}

void cResultsModel::ListRecord(const QString& aName, const cRecordFile& aRecord, bool aClearFirst)
{
    // Clearing happens before the empty check, so the table is cleared even when this record adds
    // no rows.
    if (aClearFirst)
        Clear();
    const RecordHeader& header = aRecord.iHeader;
    // Bolt positions from the first while below the bolt count; a position without a
    // measured entry has no row.
    const int count = std::min(int(header.iBoltCount), aRecord.iEntries.size());
    // A record with no rows is not added to iRecords and does not change iLastRecordName, so the
    // next separator decision still compares against the previous record listed.
    if (count == 0)
        return;

    Record record;
    record.iName = aName;
    record.iHeader = header;
    record.iOperator = iTexts.OperatorName(header.iOperator);
    record.iWheel = iTexts.WheelText(header.iWheel);
    record.iAssemblyName = iTexts.AssemblyText(header.iAssembly, 0);
    // Joins parts 1 and 2 of the assembly text with a space; the space remains even when both
    // parts are empty.
    record.iAssemblyComment = iTexts.AssemblyText(header.iAssembly, 1) + QLatin1Char(' ')
                              + iTexts.AssemblyText(header.iAssembly, 2);
    // A separator goes only between two different records. The same name listed again right after
    // itself continues without a blank row, and the first record after Clear has none.
    const bool separator = !iLastRecordName.isEmpty() && iLastRecordName != aName;
    const int first = iRows.size();
    // The inserted range includes the separator. With 10 rows present, a separator and 8 entries
    // insert rows 10 to 18.
    beginInsertRows(QModelIndex(), first, first + count - 1 + (separator ? 1 : 0));
    // The Record is appended before the rows, so iRecords.size() - 1, which each Row stores, is
    // the index of this Record.
    iRecords.append(record);
    if (separator)
        iRows.append(Row());
    iRows.reserve(iRows.size() + count);
    for (int position = 0; position < count; ++position) {
        const MeasureEntry& entry = aRecord.iEntries.at(position);
        Row row;
        row.iRecord = iRecords.size() - 1;
        // Narrowed to 16 bits; the cell shows the position plus one as the connection number.
        row.iPosition = quint16(position);
        row.iYear = entry.iYear;
        row.iMoment = entry.iMoment;
        row.iSecondMoment = entry.iSecondMoment;
        row.iAngle = entry.iAngle;
        row.iMonth = entry.iMonth;
        row.iDay = entry.iDay;
        row.iHour = entry.iHour;
        row.iMinute = entry.iMinute;
        row.iSecond = entry.iSecond;
        iRows.append(row);
    }
    iLastRecordName = aName;
    endInsertRows();
}

bool cResultsModel::IsSeparator(int aRow) const
{
    // Bounds-checked, so out-of-range rows do not count as separators.
    return aRow >= 0 && aRow < iRows.size() && iRows.at(aRow).iRecord < 0;
}

MeasureEntry cResultsModel::EntryOf(const Row& aRow)
{
    // Rebuilds a MeasureEntry that holds only moment, second moment and angle, the values a Row
    // keeps; every other field keeps MeasureEntry's defaults.
    MeasureEntry entry;
    entry.iMoment = aRow.iMoment;
    entry.iSecondMoment = aRow.iSecondMoment;
    entry.iAngle = aRow.iAngle;
    return entry;
}

cResultGrade cResultsModel::Grade(int aRow) const
{
    // Separators and out-of-range rows get a default-constructed grade. Other rows are graded
    // again from their record's header on every call; nothing is cached.
    if (aRow < 0 || aRow >= iRows.size() || iRows.at(aRow).iRecord < 0)
        return cResultGrade();
    const Row& row = iRows.at(aRow);
    return cVerdict::Results(iRecords.at(row.iRecord).iHeader, EntryOf(row));
}

QString cResultsModel::CellText(const Row& aRow, eColumn aColumn) const
{
    // Requires a non-separator row, since iRecord is used directly as an index into iRecords.
    const Record& record = iRecords.at(aRow.iRecord);
    const RecordHeader& header = record.iHeader;
    // For the algorithm without time, the date and time cells hold a single space, so they exist
    // but look blank.
    const bool withTime = header.iAlgorithm != ALGORITHM_WITHOUT_TIME;
    const bool withAngle = cVerdict::ControlsAngle(header.iAlgorithm);
    switch (aColumn) {
    case ColumnDate:
        // Writes day.month.year, with the year taken as the stored year plus
        // MeasureEntry::YEAR_BASE and padded to four digits; day 5 and month 3 begin the text with
        // "05.03.".
        return withTime ? QStringLiteral("%1.%2.%3")
                              .arg(Two(aRow.iDay), Two(aRow.iMonth))
                              .arg(int(aRow.iYear) + MeasureEntry::YEAR_BASE, 4, 10, QLatin1Char('0'))
                        : BLANK;
    case ColumnTime:
        return withTime ? QStringLiteral("%1:%2:%3").arg(Two(aRow.iHour), Two(aRow.iMinute), Two(aRow.iSecond)) : BLANK;
    case ColumnOperator:
        return record.iOperator;
    case ColumnWheel:
        return record.iWheel;
    case ColumnOperationNumber:
        return header.OperationNumber();
    case ColumnAssemblyName:
        return record.iAssemblyName;
    case ColumnAssemblyComment:
        return record.iAssemblyComment;
    case ColumnProductNumber:
        return header.ProductNumber();
    case ColumnStaticMoment:
        // Shows the record's low and high moment limits, each with two decimals, joined by a dash.
        return iNumberText.Fixed(header.iLowMoment, 2) + DASH + iNumberText.Fixed(header.iHighMoment, 2);
    case ColumnConnectionNumber:
        return QString::number(aRow.iPosition + 1);
    case ColumnTotalConnections:
        return QString::number(header.iBoltCount);
    case ColumnControlResult:
        // Shows only the magnitude; the sign is not in the text, but Grade's iMomentNegative can
        // still affect the colour.
        return iNumberText.Fixed(std::fabs(aRow.iMoment), 2);
    case ColumnAngleRanges:
        return withAngle ? iNumberText.Fixed(header.iLowAngle, 1) + DASH + iNumberText.Fixed(header.iHighAngle, 1) : DASH;
    case ColumnAngle:
        return withAngle ? iNumberText.Fixed(std::fabs(aRow.iAngle), 1) : DASH;
    case ColumnResult:
        // Computes the verdict again from the header limits on each request for this cell.
        return cVerdict::Results(header, EntryOf(aRow)).iOk ? QStringLiteral("OK") : QStringLiteral("NG");
    case ColumnCorrectedDefect:
        // A second moment whose magnitude is at or below RESULTS_ZERO counts as unmeasured and
        // shows blank.
        return std::fabs(aRow.iSecondMoment) > cVerdict::RESULTS_ZERO ? iNumberText.Fixed(std::fabs(aRow.iSecondMoment), 2)
                                                                      : BLANK;
    case ColumnNotes:
        return QString();
    }
    return QString();
}

int cResultsModel::rowCount(const QModelIndex& aParent) const
{
    // A flat table: no index has children.
    return aParent.isValid() ? 0 : iRows.size();
}

int cResultsModel::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : iColumns.size();
}

QVariant cResultsModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid() || aIndex.row() >= iRows.size() || aIndex.column() >= iColumns.size())
        return QVariant();
    const Row& row = iRows.at(aIndex.row());
    // Separator rows answer no role at all, so they get no text, alignment, verdict or colour.
    if (row.iRecord < 0)
        return QVariant();      // the blank row between two records has no cells
    const eColumn column = iColumns.at(aIndex.column());
    switch (aRole) {
    case Qt::DisplayRole:
        return CellText(row, column);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case VerdictRole:
        return Grade(aIndex.row()).iOk;
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        // Only the three measured-value columns are graded; every other cell keeps the view's
        // default colours.
        if (column != ColumnControlResult && column != ColumnAngle && column != ColumnCorrectedDefect)
            return QVariant();
        const cResultGrade grade = Grade(aIndex.row());
        // Each graded column takes its own look from the grade. Only the moment and
        // corrected-defect columns have a negative flag; the angle column always passes false.
        const eCellLook look = column == ColumnControlResult ? grade.iMoment
                               : column == ColumnAngle       ? grade.iAngle
                                                             : grade.iSecondMoment;
        const bool negative = column == ColumnControlResult     ? grade.iMomentNegative
                              : column == ColumnCorrectedDefect ? grade.iSecondMomentNegative
                                                                : false;
        return aRole == Qt::ForegroundRole ? cCellLook::Foreground(look, negative) : cCellLook::Background(look);
    }
    default:
        return QVariant();
    }
}

QVariant cResultsModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
    if (aOrientation != Qt::Horizontal || aSection < 0 || aSection >= iColumns.size())
        return QAbstractTableModel::headerData(aSection, aOrientation, aRole);
    // This role gives the stable eColumn name, which does not depend on the language or the level
    // names.
    if (aRole == ColumnNameRole)
        return ColumnName(iColumns.at(aSection));
    if (aRole != Qt::DisplayRole)
        return QVariant();
    switch (iColumns.at(aSection)) {
    case ColumnDate:
        return tr("Date");
    case ColumnTime:
        return tr("Time");
    case ColumnOperator:
        // Level columns are headed with the level's own name, so new names passed to SetLevels
        // rename these headers.
        return iLevels[0].Name();
    case ColumnWheel:
        return iLevels[1].Name();
    case ColumnOperationNumber:
        return iLevels[2].Name();
    case ColumnAssemblyName:
        return iLevels[3].Name() + tr(" - name");
    case ColumnAssemblyComment:
        return iLevels[3].Name() + tr(" - comment");
    case ColumnProductNumber:
        return tr("Product number");
    case ColumnStaticMoment:
        return tr("Static moment, ") + Unit();
    case ColumnConnectionNumber:
        return tr("Connection number");
    case ColumnTotalConnections:
        return tr("Total connections");
    case ColumnControlResult:
        return tr("Control result, ") + Unit();
    case ColumnAngleRanges:
        return tr("Angle ranges, gradus");
    case ColumnAngle:
        return tr("Angle, gradus");
    case ColumnResult:
        return tr("Result OK/NG");
    case ColumnCorrectedDefect:
        return tr("Corrected Deffect, ") + Unit();
    case ColumnNotes:
        return tr("Notes");
    }
    return QVariant();
}
