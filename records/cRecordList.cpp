/*
 * Builds the chooser rows by reading only the header of each file in the mirror folder. Each
 * record's operator, wheel and assembly are checked against the templates' enabled flags, and its
 * tooltip is composed from the templates' texts. SelectedRow and CountCaption serve the chooser
 * after a rebuild.
 */
#include "records/cRecordList.h"

#include "app/cAppDirectory.h"
#include "records/cRecordFile.h"
#include "records/cTemplateTexts.h"
#include "records/cTemplates.h"

#include <QDebug>
#include <QDir>

QString cRecordList::MirrorFolder()
{
    return cAppDirectory::File(QLatin1String(cRecordFile::MIRROR_FOLDER));
}

QVector<cRecordList::Row> cRecordList::Read(const QString& aFolder, const cTemplates& aTemplates)
{
    QVector<Row> rows;
    const QDir folder(aFolder);
    // An empty folder path or a missing folder gives an empty list rather than an error.
    if (aFolder.isEmpty() || !folder.exists())
        return rows;
    // The template texts are taken once and shared by every row's tooltip.
    const cTemplateTexts texts = aTemplates.Texts();
    const QStringList names = folder.entryList(QStringList(QStringLiteral("*")), QDir::Files);
    for (const QString& name : names) {
        Row row;
        row.iFileName = name;
        if (!cRecordFile::ReadHeader(folder.filePath(name), row.iHeader)) {
            // One unreadable file (locked, or shorter than a header) must not hide the
            // records after it.
            qDebug().noquote() << QStringLiteral("RecordsList(): record file not read: ") + name;
            continue;
        }
        row.iOperatorEnabled = aTemplates.IsEnabled(eTemplateKind::Operator, row.iHeader.iOperator);
        row.iWheelEnabled = aTemplates.IsEnabled(eTemplateKind::Wheel, row.iHeader.iWheel);
        row.iAssemblyEnabled = aTemplates.IsEnabled(eTemplateKind::Assembly, row.iHeader.iAssembly);
        row.iToolTip = ToolTip(name, row.iHeader, texts);
        rows.append(row);
    }
    return rows;
}

QString cRecordList::ToolTip(const QString& aFileName, const RecordHeader& aHeader, const cTemplateTexts& aTexts)
{
    const QChar lineBreak = QLatin1Char('\n');
    // A record with 3 measured moments out of 8 bolts ends with "Finished:3/8".
    return aFileName + lineBreak + aTexts.WheelText(aHeader.iWheel) + lineBreak
           + aTexts.AssemblyName(aHeader.iAssembly) + lineBreak + aTexts.OperatorName(aHeader.iOperator)
           + lineBreak + tr("Finished:") + QString::number(aHeader.iMeasuredCount)
           + QLatin1Char('/') + QString::number(aHeader.iBoltCount);
}

int cRecordList::SelectedRow(const QVector<Row>& aRows, const QString& aName)
{
    for (int row = 0; row < aRows.size(); ++row) {
        if (aRows.at(row).iFileName == aName)
            return row;
    }
    // When nothing matches, including an empty list, the result is the last index, which is -1
    // when aRows is empty.
    return aRows.size() - 1;
}

QString cRecordList::CountCaption(int aCount)
{
    return tr("Record Number") + QStringLiteral(" (") + QString::number(aCount) + tr(" pcs)");
}
