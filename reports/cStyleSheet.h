#pragma once
// The cell styles of a workbook ("xl/styles.xml") and the styles derived from them:
// a cell style (an entry of cellXfs) with another number format, text colour or
// background, as a spreadsheet program makes one when the user changes only that on a
// cell. The part's own text is kept; derived entries are appended to their lists
// (numFmts, fonts, fills, cellXfs) and the lists' counts set again.

#include "reports/cCellFormat.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class cStyleSheet
{
public:
    // False for a part that is not well-formed or lacks the font, fill or cell style
    // lists: no style can then be derived.
    bool Read(const QByteArray& aXml);
    // The index (as the s attribute writes it) of aBase with aFormat applied; aBase
    // itself for an empty format or a style sheet that cannot be extended. An empty
    // aBase is style 0.
    QString Derived(const QString& aBase, const cCellFormat& aFormat);
    bool IsChanged() const { return iChanged; }
    // The part with the derived styles.
    QByteArray Xml() const;

private:
    struct List
    {
        bool iFound = false;
        QString iName;              // qualified name of the list element
        int iStart = 0;             // '<' of its start tag
        int iTagEnd = 0;            // just past the start tag
        int iContentEnd = 0;        // '<' of the end tag (iTagEnd when self-closing)
        int iEnd = 0;               // just past the element
        bool iSelfClosing = false;
        QStringList iItems;         // the children's texts, then the derived ones
        int iOwnItems = 0;          // how many of them the part holds
    };

    QString NumberFormatId(const QString& aCode);
    QString Added(List& aList, const QString& aItem);
    QString Splice(const List& aList) const;

    QString iText;
    QString iRootName;
    int iRootTagEnd = 0;
    List iNumberFormats;
    List iFonts;
    List iFills;
    List iCellStyles;
    QHash<QString, QString> iFormatIds;      // format code → numFmtId
    int iNextFormatId = 164;                 // the first id of a format of the workbook's own
    QHash<QString, QString> iDerived;        // base + format key → index
    bool iReadable = false;
    bool iChanged = false;
};
