#pragma once
// The CSV report: the results table as shown, in a semicolon-separated text file that a
// spreadsheet opens directly, followed by a signature block:
//
//     sep=;
//     <header labels joined by "; ">
//     <one line per table row, cell texts joined by "; ">
//     <two empty lines>
//     Operator: ; _____________; /<controller>/
//     ; (sign); (name)
//
// A row without cells (the blank row between two records) is written as single spaces.
// A cell whose text holds a ";", a double quote or a line break is quoted, its quotes
// doubled (RFC 4180), so that it stays one cell; the quotes then also enclose the space
// that follows each separator, which keeps that space part of the cell as it is for
// every other cell.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

class cCsvReport
{
    Q_DECLARE_TR_FUNCTIONS(cCsvReport)
public:
    static constexpr const char* FIRST_LINE = "sep=;";
    static constexpr const char* CELL_SEPARATOR = "; ";
    static constexpr const char* EXTENSION = ".csv";
    static constexpr const char* REPORTS_FOLDER = "reports";
    static constexpr const char* SIGNATURE_FIELD = "_____________";
    static constexpr int SAVED_MESSAGE_MS = 5000;

    // The save dialog (not the platform's own): caption, filter, proposed name
    // <application>/reports/report(<stamp>); the reports folder is made when missing.
    static QString DialogCaption();
    static QString DialogFilter();
    static QString ProposedName(const QString& aStamp);
    // The file written for the name chosen: ".csv" is always appended (x.csv gives
    // x.csv.csv).
    static QString FileName(const QString& aChosenName);

    // The line of a row: the cells joined by "; ", quoted where they must be.
    static QString Line(const QStringList& aCells);
    // Every line of the report. aTable gives the header labels (horizontal header,
    // display role) and the cells (display role; a cell without data is one space).
    static QStringList Lines(const QAbstractItemModel& aTable, const QString& aController);
    // Writes the report to aPath (replaced only when complete), every line also to the
    // debug log. False, nothing written, when the file cannot be written.
    static bool Write(const QString& aPath, const QAbstractItemModel& aTable, const QString& aController);

    // The message shown for 5 s after a report was saved; it names the file written
    // (FileName of the name chosen).
    static QString SavedTitle();
    static QString SavedText(const QString& aPath);
};
