#pragma once
// The record overview built from the PC mirror of the key's "dbsett" directory: one row
// per record file, in the directory's order, with the record's identity, the enabled
// state of its three template entries and the tooltip the record chooser shows. A file
// that cannot be read as a record is logged and left out; the files after it are still
// listed.

#include "records/RecordHeader.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

class cTemplateTexts;
class cTemplates;

class cRecordList
{
    Q_DECLARE_TR_FUNCTIONS(cRecordList)
public:
    struct Row
    {
        QString iFileName;          // the chooser's row text
        RecordHeader iHeader;
        bool iOperatorEnabled = false;
        bool iWheelEnabled = false;
        bool iAssemblyEnabled = false;
        QString iToolTip;
    };

    // <application directory>/download/dbsett
    static QString MirrorFolder();

    // Reads the header of every file (not directory) of aFolder.
    static QVector<Row> Read(const QString& aFolder, const cTemplates& aTemplates);

    // The file name, the wheel text, the assembly name, the operator name and
    // "Finished:<measured count>/<bolt count>", one to a line.
    static QString ToolTip(const QString& aFileName, const RecordHeader& aHeader, const cTemplateTexts& aTexts);

    // The row to select after a rebuild: the one whose file name is aName, else the last
    // one; -1 for an empty list.
    static int SelectedRow(const QVector<Row>& aRows, const QString& aName);

    // The record-count caption: "Record Number (<count> pcs)".
    static QString CountCaption(int aCount);
};
