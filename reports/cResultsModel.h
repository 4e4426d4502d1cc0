#pragma once
// The results table of the memory page: one row per measured bolt of the records
// listed, with the record's identity, limits and the OK/NG verdict, and a blank row
// between the rows of two records. The columns of the key's inactive menu levels are
// left out. Rows hold only the measured values; texts and colours are made when a view
// (or a report) asks for them, so that a hundred thousand rows stay small and quick.
//
// Data roles: Qt::DisplayRole the cell text (none for the blank separator rows),
// Qt::TextAlignmentRole centred, Qt::ForegroundRole / Qt::BackgroundRole the colours
// of the graded cells (see cCellLook), VerdictRole whether the row is OK.

#include "records/MeasureEntry.h"
#include "records/RecordHeader.h"
#include "records/cTemplateTexts.h"
#include "reports/cMenuLevel.h"
#include "reports/cNumberText.h"
#include "reports/cVerdict.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

class cRecordFile;

class cResultsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Every column the table can have, in table order.
    enum eColumn {
        ColumnDate,
        ColumnTime,
        ColumnOperator,             // level 0
        ColumnWheel,                // level 1
        ColumnOperationNumber,      // level 2
        ColumnAssemblyName,         // level 3
        ColumnAssemblyComment,      // level 3
        ColumnProductNumber,
        ColumnStaticMoment,
        ColumnConnectionNumber,
        ColumnTotalConnections,
        ColumnControlResult,
        ColumnAngleRanges,
        ColumnAngle,
        ColumnResult,
        ColumnCorrectedDefect,
        ColumnNotes,
    };
    enum eRole {
        VerdictRole = Qt::UserRole + 1,     // bool: the row is OK
        // Horizontal header: the column's name as the "Columns" of the spreadsheet copy
        // name it ("ControlResult"), the same whatever the language and the levels.
        ColumnNameRole = Qt::UserRole + 2,
    };

    // Units setting of the key: 0 N·m, 1 kgf·m.
    static constexpr int UNITS_KGSM = 1;
    // The key's algorithm that records no date and time with its entries.
    static constexpr int ALGORITHM_WITHOUT_TIME = 9;

    explicit cResultsModel(QObject* aParent = nullptr);

    // The header: menu levels (names and which columns exist), the moment unit, the
    // decimal separator, and the template texts the rows name operators, wheels and
    // assembly units with (taken when a record is listed).
    void SetLevels(const cMenuLevels& aLevels);
    void SetUnits(int aUnits);
    void SetNumberText(const cNumberText& aNumberText);
    void SetTemplateTexts(const cTemplateTexts& aTexts);

    QStringList HeaderLabels() const;
    // The stable name of a kind of column ("Date", "Operator", "ControlResult", ...);
    // ColumnByName reads one back, false for a name no column has.
    static QString ColumnName(eColumn aColumn);
    static bool ColumnByName(const QString& aName, eColumn& aColumn);
    // The table column of a kind of column; -1 when the table has none.
    int ColumnOf(eColumn aColumn) const;
    eColumn ColumnKind(int aColumn) const { return iColumns.at(aColumn); }

    // What the table was made with, for other reports of the same records.
    const cTemplateTexts& TemplateTexts() const { return iTexts; }
    int Units() const { return iUnits; }
    const cNumberText& NumberText() const { return iNumberText; }
    // The records listed, in table order.
    QStringList RecordNames() const;

    // Removes every row and forgets the last record listed.
    void Clear();
    // The record of the last row, empty after Clear.
    QString LastRecordName() const { return iLastRecordName; }

    // Lists the record of that name from the PC mirror of the key's records: clears the
    // table first when asked, then adds a row for every bolt position that has a
    // measured entry. False, the table as it was, when the record file cannot be read.
    // aHeader, when given, receives the record's header.
    bool ListRecord(const QString& aName, bool aClearFirst, RecordHeader* aHeader = nullptr);
    // The same for a record already read.
    void ListRecord(const QString& aName, const cRecordFile& aRecord, bool aClearFirst);

    bool IsSeparator(int aRow) const;
    // The verdict and the looks of a row; all Plain and not OK for a separator.
    cResultGrade Grade(int aRow) const;

    int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole = Qt::DisplayRole) const override;

private:
    struct Record
    {
        QString iName;
        RecordHeader iHeader;
        QString iOperator;
        QString iWheel;
        QString iAssemblyName;
        QString iAssemblyComment;
    };
    // One listed bolt: only what the cells need, to keep 100,000 rows small.
    struct Row
    {
        qint32 iRecord = -1;        // -1: the blank row between two records
        quint16 iPosition = 0;      // entry position in the record, from 0
        quint16 iYear = 0;
        float iMoment = 0;
        float iSecondMoment = 0;
        float iAngle = 0;
        quint8 iMonth = 0;
        quint8 iDay = 0;
        quint8 iHour = 0;
        quint8 iMinute = 0;
        quint8 iSecond = 0;
    };

    void RebuildColumns();
    QString CellText(const Row& aRow, eColumn aColumn) const;
    QString Unit() const;
    static MeasureEntry EntryOf(const Row& aRow);

    cMenuLevels iLevels;
    int iUnits = 0;
    cNumberText iNumberText;
    cTemplateTexts iTexts;
    QVector<eColumn> iColumns;
    QVector<Record> iRecords;
    QVector<Row> iRows;
    QString iLastRecordName;
};
