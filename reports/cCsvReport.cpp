/*
 * Writes the results table as semicolon-separated lines. ForEachLine produces every line in order
 * and hands each one to a sink: Lines collects them in a list, and Write streams them into a
 * QSaveFile. The header row, the table rows and the signature block all go through Line, so one
 * quoting rule covers every line. The target file is replaced only when the whole report has been
 * written.
 */
#include "reports/cCsvReport.h"

#include "app/cAppDirectory.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QDir>
#include <QSaveFile>
#include <QTextStream>

namespace {

const QString SEPARATOR = QStringLiteral(";");
const QString SPACE = QStringLiteral(" ");
const QChar QUOTE = QLatin1Char('"');

bool NeedsQuotes(const QString& aField)
{
    // A quote or a line break forces quoting as well, or the field would break the row or the
    // quoting.
    return aField.contains(QLatin1Char(';')) || aField.contains(QUOTE) || aField.contains(QLatin1Char('\n'))
           || aField.contains(QLatin1Char('\r'));
}

QString Field(const QString& aField)
{
    if (!NeedsQuotes(aField))
        return aField;
    QString quoted = aField;
    // Example: a"b becomes "a""b".
    quoted.replace(QUOTE, QStringLiteral("\"\""));
    return QUOTE + quoted + QUOTE;
}

QString CellText(const QAbstractItemModel& aTable, int aRow, int aColumn)
{
    const QVariant value = aTable.data(aTable.index(aRow, aColumn), Qt::DisplayRole);
    // A cell with no data becomes one space, while a cell whose value is an empty string stays
    // empty.
    return value.isValid() ? value.toString() : SPACE;
}

// Builds the lines one at a time, so that writing a large table never holds it twice.
template <typename Sink>
void ForEachLine(const QAbstractItemModel& aTable, const QString& aController, Sink aSink)
{
    aSink(QLatin1String(cCsvReport::FIRST_LINE));
    // The header row uses the horizontal header labels in the display role.
    const int columns = aTable.columnCount();
    QStringList cells;
    for (int column = 0; column < columns; ++column)
        cells.append(aTable.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    aSink(cCsvReport::Line(cells));
    for (int row = 0; row < aTable.rowCount(); ++row) {
        cells.clear();
        for (int column = 0; column < columns; ++column)
            cells.append(CellText(aTable, row, column));
        aSink(cCsvReport::Line(cells));
    }
    // Two empty lines separate the table from the signature block.
    aSink(QString());
    aSink(QString());
    // The controller name goes into the third cell, between slashes.
    aSink(cCsvReport::Line({cCsvReport::tr("Operator: "), QLatin1String(cCsvReport::SIGNATURE_FIELD),
                            QLatin1Char('/') + aController + QLatin1Char('/')}));
    // The empty first cell makes this line start with the separator.
    aSink(cCsvReport::Line({QString(), cCsvReport::tr("(sign)"), cCsvReport::tr("(name)")}));
}

} // namespace

QString cCsvReport::DialogCaption()
{
    return tr("Save Report of Measures");
}

QString cCsvReport::DialogFilter()
{
    return tr("Key Moment Report (*);;All Files (*)");
}

QString cCsvReport::ProposedName(const QString& aStamp)
{
    const QString folder = cAppDirectory::File(QLatin1String(REPORTS_FOLDER));
    QDir().mkpath(folder);
    // Example: stamp "x" gives <application>/reports/report(x), with no extension; FileName adds
    // ".csv" later.
    return folder + QStringLiteral("/report(") + aStamp + QLatin1Char(')');
}

QString cCsvReport::FileName(const QString& aChosenName)
{
    return aChosenName + QLatin1String(EXTENSION);
}

QString cCsvReport::Line(const QStringList& aCells)
{
    // Every cell after the first is the separator's space and the text; quoting takes
    // both, so that the cell reads the same whether it is quoted or not.
    QString line;
    for (int i = 0; i < aCells.size(); ++i) {
        if (i == 0) {
            line += Field(aCells.at(i));
        } else {
            line += SEPARATOR;
            // Example: the cells "a" and "b;c" give a;" b;c", with the space inside the quotes.
            line += Field(SPACE + aCells.at(i));
        }
    }
    return line;
}

QStringList cCsvReport::Lines(const QAbstractItemModel& aTable, const QString& aController)
{
    QStringList lines;
    ForEachLine(aTable, aController, [&lines](const QString& aLine) { lines.append(aLine); });
    return lines;
}

bool cCsvReport::Write(const QString& aPath, const QAbstractItemModel& aTable, const QString& aController)
{
    // QSaveFile writes to a temporary file; the target changes only on commit.
    QSaveFile file(aPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    {
        // The local 8-bit encoding, as a spreadsheet on this machine expects.
        QTextStream stream(&file);
        ForEachLine(aTable, aController, [&stream](const QString& aLine) {
            stream << aLine << '\n';
            // Every line is also echoed to the debug log as it is written.
            qDebug().noquote() << aLine;
        });
        stream.flush();
        // The status is checked after flush so that late write errors are caught. cancelWriting
        // then discards the temporary file and commit is never reached.
        if (stream.status() != QTextStream::Ok) {
            file.cancelWriting();
            return false;
        }
    }
    // Commit can still fail, and that result is returned.
    return file.commit();
}

QString cCsvReport::SavedTitle()
{
    return tr("Внимание!");
}

QString cCsvReport::SavedText(const QString& aPath)
{
    return tr("Отчёт сохранён в файл: ") + aPath;
}
