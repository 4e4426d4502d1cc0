/*
 * Feeds a view the archive's history rows in batches from one live query. SetFilter runs
 * cArchiveHistory::Run into a fresh QSqlQuery and resets the model. The view then calls
 * canFetchMore and fetchMore, which copy up to FETCH_ROWS rows at a time into iRows until the
 * query runs dry and is dropped. data turns a stored value into cell text only when the cell is
 * shown.
 */
#include "archive/cArchiveTableModel.h"

#include "archive/cArchiveHistory.h"
#include "archive/cArchiveStore.h"

#include <QSqlError>

cArchiveTableModel::cArchiveTableModel(cArchiveStore& aStore, QObject* aParent)
    : QAbstractTableModel(aParent), iStore(aStore)
{
}

void cArchiveTableModel::Clear()
{
    beginResetModel();
    // Assigning an empty query leaves no statement held on the store's connection, which is why
    // Clear is to run before the store closes.
    iQuery = QSqlQuery();
    iRows.clear();
    iTexts.clear();
    endResetModel();
}

bool cArchiveTableModel::SetFilter(const cArchiveFilter& aFilter)
{
    Clear();
    iFilter = aFilter;
    iError.clear();
    // With the store closed, its last error is the reason given.
    if (!iStore.IsOpen()) {
        iError = iStore.ErrorText();
        return false;
    }
    QSqlQuery query;
    if (!cArchiveHistory::Run(iStore, aFilter, query, &iError))
        return false;
    // Clear has already reset once; setting the query inside a second reset makes the view ask
    // canFetchMore again and start fetching.
    beginResetModel();
    iQuery = query;
    endResetModel();
    return true;
}

QVariant cArchiveTableModel::Shared(const QVariant& aValue)
{
    // Only strings are pooled; numbers and other values pass through unchanged.
    if (aValue.type() != QVariant::String)
        return aValue;
    const QString text = aValue.toString();
    auto found = iTexts.constFind(text);
    // QString is implicitly shared, so returning the copy held in the set lets equal texts in many
    // rows use one buffer.
    if (found == iTexts.constEnd())
        found = iTexts.insert(text);
    return *found;
}

int cArchiveTableModel::rowCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : iRows.size();
}

int cArchiveTableModel::columnCount(const QModelIndex& aParent) const
{
    return aParent.isValid() ? 0 : cArchiveHistory::COLUMN_COUNT;
}

QVariant cArchiveTableModel::data(const QModelIndex& aIndex, int aRole) const
{
    if (!aIndex.isValid() || aIndex.row() >= iRows.size() || aIndex.column() >= cArchiveHistory::COLUMN_COUNT)
        return {};
    const QVariant& value = iRows.at(aIndex.row()).at(aIndex.column());
    switch (aRole) {
    case Qt::DisplayRole:
        return cArchiveHistory::CellText(value, aIndex.column());
    case ValueRole:
        return value;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant cArchiveTableModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aRole != Qt::DisplayRole)
        return {};
    if (aOrientation == Qt::Vertical)
        return aSection + 1;
    const QStringList columns = cArchiveHistory::Columns();
    return aSection >= 0 && aSection < columns.size() ? QVariant(columns.at(aSection)) : QVariant();
}

bool cArchiveTableModel::canFetchMore(const QModelIndex& aParent) const
{
    return !aParent.isValid() && iQuery.isActive();
}

void cArchiveTableModel::fetchMore(const QModelIndex& aParent)
{
    if (!canFetchMore(aParent))
        return;
    QVector<QVector<QVariant>> batch;
    batch.reserve(FETCH_ROWS);
    while (batch.size() < FETCH_ROWS && iQuery.next()) {
        QVector<QVariant> row(cArchiveHistory::COLUMN_COUNT);
        for (int column = 0; column < cArchiveHistory::COLUMN_COUNT; ++column)
            row[column] = Shared(iQuery.value(column));
        batch << row;
    }
    // A batch shorter than FETCH_ROWS means next() returned false, so the query is finished and
    // dropped and canFetchMore turns false.
    if (batch.size() < FETCH_ROWS) {
        // The last rows: the query is done (or failed, which the error says).
        if (iQuery.lastError().isValid())
            iError = cArchiveHistory::tr("Cannot read the archive: %1").arg(iQuery.lastError().text());
        iQuery.finish();
        iQuery = QSqlQuery();
    }
    if (batch.isEmpty())
        return;
    // Example: with 500 rows held and a batch of 120, rows 500 to 619 are inserted.
    beginInsertRows(QModelIndex(), iRows.size(), iRows.size() + batch.size() - 1);
    iRows << batch;
    endInsertRows();
}
