#pragma once
// The PDF report of records: for each record an A4 document part with its header (key,
// operator, wheel, assembly unit, operation number, algorithm, limits, date), a run
// chart of the measured moments against the moment limits, the table of the measured
// bolts with their OK/NG verdicts in the results page's colours, and a place for the
// controller's signature; every page carries "Page n of m". Texts follow the
// interface's language. Drawn with Qt's own PDF writer, so it needs a QGuiApplication
// (an offscreen one will do) but no window.

#include "records/cRecordFile.h"
#include "records/cTemplateTexts.h"
#include "records/cDateTimeTexts.h"
#include "reports/cNumberText.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

class cRecordPdf
{
    Q_DECLARE_TR_FUNCTIONS(cRecordPdf)
public:
    static constexpr const char* EXTENSION = ".pdf";

    struct Record
    {
        QString iName;
        cRecordFile iFile;
    };
    struct Input
    {
        QString iKeyName;
        cTemplateTexts iTexts;          // operator, wheel and assembly names
        int iUnits = 0;                 // the key's unit setting: 1 is kgf·m
        cNumberText iNumbers;           // the decimal separator of settings.json
        QString iController;
        cDateTimeTexts iNow;
        QVector<Record> iRecords;
    };

    // Table rows on the first page of a record (below its header and chart) and on
    // each further page.
    static constexpr int FIRST_PAGE_ROWS = 22;
    static constexpr int NEXT_PAGE_ROWS = 44;

    // The pages a record of aEntries measured bolts takes.
    static int PageCount(int aEntries);
    // Writes the document to aPath (replaced only when complete). False, aError set
    // for the user, when there is no record or the file cannot be written.
    static bool Write(const QString& aPath, const Input& aInput, QString& aError);
    // The file name for a chosen name: ".pdf" added unless it ends so already.
    static QString FileName(const QString& aChosenName);
};
