/*
 * Builds the archive page, whose table is fed by cArchiveTableModel over the shared cArchiveStore.
 * Filter turns the form's fields into a cArchiveFilter. Search opens the store on demand through
 * OpenStore, gives the filter to the model and fetches the first batch of rows. The table's
 * current-row signal drives ShowStatistics, which queries the store again for the chosen record's
 * moment series and prints the cSpcStatistics figures. ExportCsv writes the rows of the filter the
 * model holds, so it follows the last search rather than the fields as edited since; errors land
 * in the status or statistics label.
 */
#include "ui/pages/cArchivePage.h"

#include "archive/cArchiveHistory.h"
#include "archive/cArchiveSettings.h"
#include "archive/cArchiveStore.h"
#include "archive/cArchiveTableModel.h"
#include "archive/cArchiveUrl.h"
#include "archive/cSpcStatistics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const char* const DATE_FORMAT = "yyyy.MM.dd";
constexpr int STATISTICS_WIDTH = 210;
constexpr int FIGURE_DECIMALS = 3;

// An empty figure shows as a dash instead of a number; a set one is fixed-point with three
// decimals, so 1.5 becomes "1.500".
QString FigureText(const cSpcStatistics::Figure& aFigure)
{
    return aFigure ? QString::number(*aFigure, 'f', FIGURE_DECIMALS) : QStringLiteral("—");
}
} // namespace

cArchivePage::cArchivePage(cArchiveStore& aStore, QWidget* aParent)
    : QWidget(aParent), iStore(aStore), iModel(new cArchiveTableModel(aStore, this))
{
    auto* filters = new QGridLayout;
    // Both date edits start at today and pop up a calendar; a date enters the filter only while
    // its check box is ticked.
    auto dateEdit = [this](const char* aName) {
        auto* edit = new QDateEdit(QDate::currentDate(), this);
        edit->setObjectName(QString::fromLatin1(aName));
        edit->setDisplayFormat(QString::fromLatin1(DATE_FORMAT));
        edit->setCalendarPopup(true);
        return edit;
    };
    iChkSince = new QCheckBox(tr("From"), this);
    iChkSince->setObjectName(QStringLiteral("chkArchiveSince"));
    iEdtSince = dateEdit("edtArchiveSince");
    iChkUntil = new QCheckBox(tr("To"), this);
    iChkUntil->setObjectName(QStringLiteral("chkArchiveUntil"));
    iEdtUntil = dateEdit("edtArchiveUntil");
    auto lineEdit = [this](const char* aName, const QString& aHint) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(aName));
        edit->setPlaceholderText(aHint);
        edit->setClearButtonEnabled(true);
        return edit;
    };
    iEdtKey = lineEdit("edtArchiveKey", tr("Key"));
    iEdtOperator = lineEdit("edtArchiveOperator", tr("Operator"));
    iEdtOperation = lineEdit("edtArchiveOperation", tr("Operation number"));
    iCmbVerdict = new QComboBox(this);
    iCmbVerdict->setObjectName(QStringLiteral("cmbArchiveVerdict"));
    // The item order must match the VERDICTS table in Filter: index 0 is any verdict, 1 is OK, 2
    // is NG.
    iCmbVerdict->addItems({tr("Any verdict"), tr("OK"), tr("NG")});
    iBtnSearch = new QPushButton(tr("Search"), this);
    iBtnSearch->setObjectName(QStringLiteral("btnArchiveSearch"));
    iBtnExportCsv = new QPushButton(tr("Save CSV"), this);
    iBtnExportCsv->setObjectName(QStringLiteral("btnArchiveCsv"));
    filters->addWidget(iChkSince, 0, 0);
    filters->addWidget(iEdtSince, 0, 1);
    filters->addWidget(iChkUntil, 0, 2);
    filters->addWidget(iEdtUntil, 0, 3);
    filters->addWidget(iCmbVerdict, 0, 4);
    filters->addWidget(iBtnSearch, 0, 5);
    filters->addWidget(iEdtKey, 1, 0, 1, 2);
    filters->addWidget(iEdtOperator, 1, 2, 1, 2);
    filters->addWidget(iEdtOperation, 1, 4);
    filters->addWidget(iBtnExportCsv, 1, 5);

    iTable = new QTableView(this);
    iTable->setObjectName(QStringLiteral("tvArchive"));
    iTable->setModel(iModel);
    iTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    iTable->setSelectionMode(QAbstractItemView::SingleSelection);
    iTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Each row is one font line tall plus 4 pixels, which fits more of the archive into view.
    iTable->verticalHeader()->setDefaultSectionSize(iTable->fontMetrics().height() + 4);

    iLblStatistics = new QLabel(tr("Choose a row to see its record's figures."), this);
    iLblStatistics->setObjectName(QStringLiteral("lblArchiveStatistics"));
    iLblStatistics->setFixedWidth(STATISTICS_WIDTH);
    iLblStatistics->setWordWrap(true);
    iLblStatistics->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    iLblStatistics->setTextInteractionFlags(Qt::TextSelectableByMouse);

    iLblStatus = new QLabel(this);
    iLblStatus->setObjectName(QStringLiteral("lblArchiveStatus"));
    iLblStatus->setWordWrap(true);

    auto* body = new QHBoxLayout;
    body->addWidget(iTable, 1);
    body->addWidget(iLblStatistics);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(body, 1);
    layout->addWidget(iLblStatus);

    connect(iBtnSearch, &QPushButton::clicked, this, &cArchivePage::iBtnSearch_Click);
    connect(iBtnExportCsv, &QPushButton::clicked, this, &cArchivePage::iBtnExportCsv_Click);
    // Moving the current row, by mouse or keyboard, recomputes the side figures for that row.
    connect(iTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& aCurrent) { ShowStatistics(aCurrent.row()); });
}

cArchiveFilter cArchivePage::Filter() const
{
    cArchiveFilter filter;
    // An unticked check leaves that bound unset in the filter.
    if (iChkSince->isChecked())
        filter.iSince = iEdtSince->date();
    if (iChkUntil->isChecked())
        filter.iUntil = iEdtUntil->date();
    // The text fields go into the filter trimmed of leading and trailing spaces.
    filter.iKey = iEdtKey->text().trimmed();
    filter.iOperator = iEdtOperator->text().trimmed();
    filter.iOperationNumber = iEdtOperation->text().trimmed();
    static const cArchiveFilter::eVerdict VERDICTS[] = {cArchiveFilter::eVerdict::Any, cArchiveFilter::eVerdict::Ok,
                                                        cArchiveFilter::eVerdict::Ng};
    // The combo index is clamped to 0..2, so -1 (no current item) maps to Any and index 2 maps to
    // Ng.
    filter.iVerdict = VERDICTS[qBound(0, iCmbVerdict->currentIndex(), 2)];
    return filter;
}

bool cArchivePage::OpenStore()
{
    // The store is opened once; later searches and exports reuse it while it stays open.
    if (iStore.IsOpen())
        return true;
    cArchiveUrl url;
    QString error;
    // The URL is read from the saved archive settings whenever the store is closed. If Url fails,
    // its message is in error. If Open fails instead, error stays empty and the store's own
    // ErrorText is shown.
    if (!cArchiveSettings::Load().Url(url, &error) || !iStore.Open(url)) {
        iLblStatus->setText(tr("Archive: %1").arg(error.isEmpty() ? iStore.ErrorText() : error));
        return false;
    }
    return true;
}

bool cArchivePage::Search()
{
    // The hint comes back first, because the row the figures belonged to goes away when the model
    // is filtered anew.
    iLblStatistics->setText(tr("Choose a row to see its record's figures."));
    if (!OpenStore())
        return false;
    // SetFilter starts the model's rows again; if it refuses, the model's error text is shown and
    // nothing is fetched.
    if (!iModel->SetFilter(Filter())) {
        iLblStatus->setText(tr("Archive: %1").arg(iModel->ErrorText()));
        return false;
    }
    // Only the first batch is fetched here, and further rows arrive as the table scrolls. That is
    // why the status separates a complete result from a partial one: for example, 200 rows with
    // more pending reads "200 row(s) and more as you scroll".
    if (iModel->canFetchMore(QModelIndex()))
        iModel->fetchMore(QModelIndex());
    iLblStatus->setText(iModel->IsComplete() ? tr("%n row(s)", nullptr, iModel->rowCount())
                                             : tr("%n row(s) and more as you scroll", nullptr, iModel->rowCount()));
    return true;
}

bool cArchivePage::ExportCsv(const QString& aPath)
{
    if (!OpenStore())
        return false;
    qint64 rows = 0;
    QString error;
    // The CSV uses the model's filter, the one of the last successful search, and not what the
    // fields hold now; rows receives the number of rows written.
    if (!cArchiveHistory::WriteCsv(iStore, iModel->Filter(), aPath, &rows, &error)) {
        iLblStatus->setText(tr("Archive: %1").arg(error));
        return false;
    }
    // The 64-bit row count is narrowed to int for the plural form.
    iLblStatus->setText(tr("%n row(s) saved in %1", nullptr, int(rows)).arg(aPath));
    return true;
}

void cArchivePage::ShowStatistics(int aRow)
{
    // A row out of range, including -1 when the current index is cleared, leaves the label as it
    // is.
    if (aRow < 0 || aRow >= iModel->rowCount())
        return;
    // The last search's filter is narrowed to the chosen row's record and key. The verdict is
    // widened to Any, so the figures cover every result of that record and not only the OK or NG
    // ones.
    cArchiveFilter filter = iModel->Filter();
    filter.iRecord = iModel->index(aRow, cArchiveHistory::Record).data().toString();
    filter.iKey = iModel->index(aRow, cArchiveHistory::Key).data().toString();
    filter.iVerdict = cArchiveFilter::eVerdict::Any;
    QVector<double> values;
    cSpcStatistics::Figure lsl, usl;
    QString error;
    // Series fills values with the moment readings and lsl and usl with the limits; on failure,
    // its error text takes the figures' place.
    if (!cArchiveHistory::Series(iStore, filter, cArchiveHistory::eQuantity::Moment, values, lsl, usl, &error)) {
        iLblStatistics->setText(error);
        return;
    }
    const cSpcStatistics figures = cSpcStatistics::Compute(values, lsl, usl);
    QStringList lines;
    lines << tr("Record %1, key %2").arg(filter.iRecord, filter.iKey) << tr("Moment, n = %1").arg(figures.iN)
          << tr("Mean %1, sd %2").arg(FigureText(figures.iMean), FigureText(figures.iSd))
          << tr("LSL %1, USL %2").arg(FigureText(figures.iLsl), FigureText(figures.iUsl))
          << QStringLiteral("Cp %1").arg(FigureText(figures.iCp)) << QStringLiteral("Cpk %1").arg(FigureText(figures.iCpk))
          << QStringLiteral("Pp %1").arg(FigureText(figures.iPp)) << QStringLiteral("Ppk %1").arg(FigureText(figures.iPpk));
    // Compute's message, if it has one, is appended under the figures.
    if (!figures.iMessage.isEmpty())
        lines << figures.iMessage;
    iLblStatistics->setText(lines.join(QLatin1Char('\n')));
}

void cArchivePage::iBtnSearch_Click()
{
    Search();
}

void cArchivePage::iBtnExportCsv_Click()
{
    const QString path =
        QFileDialog::getSaveFileName(this, tr("Save the archive's rows"), QString(), tr("CSV files (*.csv)"));
    // A cancelled dialog returns an empty path, and then nothing is written.
    if (!path.isEmpty())
        ExportCsv(path);
}
