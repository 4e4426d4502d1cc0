#pragma once
// The archive page: filters (dates, key, operator, operation number, verdict), the
// archive's rows a filter lets through in a table that reads them as it scrolls, the
// capability figures of the chosen row's record, and the filtered rows saved as CSV.
// The archive named by the window's archive settings is opened at the first search.

#include "archive/cArchiveFilter.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class cArchiveStore;
class cArchiveTableModel;

class cArchivePage : public QWidget
{
    Q_OBJECT
public:
    // aStore must outlive the page; it is opened here when closed.
    explicit cArchivePage(cArchiveStore& aStore, QWidget* aParent = nullptr);

    // The filter the fields give.
    cArchiveFilter Filter() const;
    // Runs the filter: the table starts again; false, the status saying why, on failure.
    bool Search();
    // Writes the rows of the last search to aPath; false, the status saying why, on failure.
    bool ExportCsv(const QString& aPath);
    // The figures of the record of table row aRow (Cp, Cpk, Pp, Ppk and the series).
    void ShowStatistics(int aRow);

    cArchiveTableModel* Model() const { return iModel; }
    QTableView* Table() const { return iTable; }
    QLabel* StatisticsLabel() const { return iLblStatistics; }
    QLabel* StatusLabel() const { return iLblStatus; }
    QCheckBox* SinceCheck() const { return iChkSince; }
    QCheckBox* UntilCheck() const { return iChkUntil; }
    QDateEdit* SinceEdit() const { return iEdtSince; }
    QDateEdit* UntilEdit() const { return iEdtUntil; }
    QLineEdit* KeyEdit() const { return iEdtKey; }
    QLineEdit* OperatorEdit() const { return iEdtOperator; }
    QLineEdit* OperationEdit() const { return iEdtOperation; }
    QComboBox* VerdictBox() const { return iCmbVerdict; }

private slots:
    void iBtnSearch_Click();
    void iBtnExportCsv_Click();

private:
    bool OpenStore();

    cArchiveStore& iStore;
    cArchiveTableModel* iModel = nullptr;
    QCheckBox* iChkSince = nullptr;
    QCheckBox* iChkUntil = nullptr;
    QDateEdit* iEdtSince = nullptr;
    QDateEdit* iEdtUntil = nullptr;
    QLineEdit* iEdtKey = nullptr;
    QLineEdit* iEdtOperator = nullptr;
    QLineEdit* iEdtOperation = nullptr;
    QComboBox* iCmbVerdict = nullptr;
    QPushButton* iBtnSearch = nullptr;
    QPushButton* iBtnExportCsv = nullptr;
    QTableView* iTable = nullptr;
    QLabel* iLblStatistics = nullptr;
    QLabel* iLblStatus = nullptr;
};
