#pragma once
// The measured-values table of the record page: one row per measured entry of the
// record on show, in file order, with the moment and second moment graded against the
// record's moment limits. The spreadsheet report of one record is made from it.
//
// Data roles: Qt::DisplayRole the cell text, Qt::TextAlignmentRole centred,
// Qt::ForegroundRole / Qt::BackgroundRole the colours of the moment and second-moment
// cells, ValueRole the number a cell shows (see ShownValue).

#include "records/MeasureEntry.h"
#include "reports/cNumberText.h"

#include <QAbstractTableModel>
#include <QVector>

class cRecordFile;

class cMeasuredValuesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum eColumn {
        ColumnPosition,
        ColumnMoment,
        ColumnSecondMoment,
        ColumnAngle,
        ColumnDate,
        COLUMN_COUNT
    };
    // The digits after the separator the table shows.
    static constexpr int MOMENT_DECIMALS = 2;
    static constexpr int ANGLE_DECIMALS = 1;

    enum eRole {
        ValueRole = Qt::UserRole + 1,       // double, see ShownValue
    };

    struct Row
    {
        int iPosition = 0;          // entry position in the record, from 0
        MeasureEntry iEntry;
        int iAlgorithm = 0;
        double iLowMoment = 0;
        double iHighMoment = 0;
    };

    explicit cMeasuredValuesModel(QObject* aParent = nullptr);

    void SetNumberText(const cNumberText& aNumberText);

    void Clear();
    // Appends the row of entry aPosition (from 0) of a record of algorithm aAlgorithm,
    // graded against the limits given.
    void AddRow(int aPosition, const MeasureEntry& aEntry, int aAlgorithm, double aLowMoment, double aHighMoment);
    // Clears the table and adds every measured entry of the record with its header's
    // algorithm and limits.
    void ShowRecord(const cRecordFile& aRecord);

    const Row& RowAt(int aRow) const { return iRows.at(aRow); }
    QString Text(int aRow, int aColumn) const;
    // The number a cell shows, as shown (rounded to its decimals): the position from 1,
    // the moment's magnitude, the second moment's magnitude or 0 where it shows "-", the
    // angle or 0 where it shows "-". 0 for the date column.
    double ShownValue(int aRow, int aColumn) const;

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;

private:
    cNumberText iNumberText;
    QVector<Row> iRows;
};
