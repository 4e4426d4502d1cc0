#pragma once
// The archive's history as a table for a view: the rows a filter lets through, in the
// order measured, with the columns and cell texts of the history CSV. Rows are read from
// one open query a batch at a time as the view asks for them (canFetchMore/fetchMore), so
// a filter that lets 100,000 rows through opens at once and scrolls as it reads.
//
// Each row keeps the query's values (texts shared between rows of one record); the cell
// text is made when shown. ValueRole gives the value itself.

#include "archive/cArchiveFilter.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

class cArchiveStore;

class cArchiveTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum eRole { ValueRole = Qt::UserRole + 1 };
    // Rows read by one fetchMore().
    static constexpr int FETCH_ROWS = 500;

    explicit cArchiveTableModel(cArchiveStore& aStore, QObject* aParent = nullptr);

    // Runs the filter's query and starts again with no rows read. False, ErrorText() set,
    // when the query fails; the table is then empty.
    bool SetFilter(const cArchiveFilter& aFilter);
    const cArchiveFilter& Filter() const { return iFilter; }
    // Forgets the query and its rows (before the archive is closed).
    void Clear();
    QString ErrorText() const { return iError; }
    // The rows read so far and whether the query has more.
    bool IsComplete() const { return !iQuery.isActive(); }

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& aParent) const override;
    void fetchMore(const QModelIndex& aParent) override;

private:
    QVariant Shared(const QVariant& aValue);

    cArchiveStore& iStore;
    cArchiveFilter iFilter;
    QSqlQuery iQuery;
    QVector<QVector<QVariant>> iRows;
    QSet<QString> iTexts;
    QString iError;
};
