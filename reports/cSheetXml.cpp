/*
 * Edits and reads one worksheet part of a spreadsheet package as text, without building an XML
 * tree. Scan walks the decoded text once with QXmlStreamReader and records character spans for
 * sheetData, each row and each cell, plus the column styles found in cols. Apply copies the text
 * through unchanged except where edits fall: ChangedRow merges edits into existing rows, NewRow
 * builds rows that do not exist yet, untouched rows gain an r attribute, and WithDimension rescans
 * the result to update the used range. Apply walks Edits in ascending row order and, within a row,
 * ascending column order, which RowEnd and the merges depend on. Read, RowCells and SharedStrings
 * are read-only paths that use the same scanning.
 */
#include "reports/cSheetXml.h"

#include "reports/cCellRef.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextCodec>
#include <QVector>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

// The part is read once with QXmlStreamReader to find where the cell table, each row
// and each cell begin and end in the text. The reader's offset after a start or end
// tag points just past its '>'; the tag itself begins at the last '<' before that
// ('<' cannot appear inside a tag), which gives exact spans to copy or replace.
namespace {

// These are local names compared with reader.name(), which excludes any prefix, so prefixed and
// unprefixed tags both match.
const QString SHEET_DATA = QStringLiteral("sheetData");
const QString ROW = QStringLiteral("row");
const QString CELL = QStringLiteral("c");
const QString COLS = QStringLiteral("cols");
const QString COL = QStringLiteral("col");

// One <c> element. iStart is its '<' and iEnd is just past its end; iColumn comes from the r
// attribute, or is one past the previous cell in the row.
struct CellSpan
{
    int iColumn = 0;
    int iStart = 0;
    int iEnd = 0;
    bool iHasRef = false;
    // The prefixed name is kept so that rewritten elements use the same namespace prefix.
    QString iQualifiedName;
    QString iStyle;
    QString iType;          // the t attribute: s, inlineStr, str, b, e, n, d
    QString iValue;         // text of <v>
    QString iInlineText;    // text of <is>, phonetic runs left out
};

// One <row> element. The attributes are kept so ChangedRow can rewrite the start tag; iNumber
// comes from r, or is one past the previous row.
struct RowSpan
{
    int iNumber = 0;
    int iStart = 0;
    int iTagEnd = 0;
    int iEnd = 0;
    bool iHasRef = false;
    QString iQualifiedName;
    QXmlStreamAttributes iAttributes;
    QVector<CellSpan> iCells;
};

// One styled <col> range, from min to max inclusive; cols without a style attribute are not
// recorded.
struct ColumnStyle
{
    int iFirst = 0;
    int iLast = 0;
    QString iStyle;
};

struct SheetScan
{
    bool iFound = false;
    QString iQualifiedName;
    int iStart = 0;          // '<' of the sheetData start tag
    int iTagEnd = 0;         // just past its '>'
    int iContentEnd = 0;     // '<' of its end tag (iTagEnd for an empty element)
    int iEnd = 0;            // just past the element
    // Set for an empty <sheetData/>, which Apply turns into an open and close tag pair so rows can
    // go inside.
    bool iSelfClosing = false;
    QVector<RowSpan> iRows;
    QVector<ColumnStyle> iColumnStyles;
};

QString Prefix(const QString& aQualifiedName)
{
    // Returns the prefix with its colon: "x:row" gives "x:" and "row" gives an empty string, so
    // generated tags can use the same prefix.
    const int colon = aQualifiedName.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : aQualifiedName.left(colon + 1);
}

int TagStart(const QString& aText, qint64 aTokenEnd)
{
    // Finds the '<' that starts the token ending at aTokenEnd. For the text "<a><b>" and offset 6,
    // just past "<b>", it returns 3.
    return aText.lastIndexOf(QLatin1Char('<'), int(aTokenEnd) - 1);
}

bool IsTrue(const QStringRef& aValue)
{
    // Only "1" and "true" count as true; any other text, such as "TRUE", reads as false.
    return aValue == QLatin1String("1") || aValue == QLatin1String("true");
}

QString DecodeText(const QByteArray& aXml, QTextCodec** aCodec)
{
    // Picks the codec by byte order mark and falls back to UTF-8; handing it back lets Apply
    // encode its result the same way.
    QTextCodec* codec = QTextCodec::codecForUtfText(aXml, QTextCodec::codecForName("UTF-8"));
    if (aCodec)
        *aCodec = codec;
    return codec->toUnicode(aXml);
}

// Finds the cell table, its rows and cells, and the column styles. False, with aError
// set, for text that is not well-formed XML or has no cell table.
bool Scan(const QString& aText, SheetScan& aScan, QString& aError)
{
    // The reader works on the decoded QString, so its character offsets index aText directly.
    QXmlStreamReader reader(aText);
    // The root element is depth 1, so cols and sheetData are only recognised at depth 2.
    int depth = 0;
    int sheetDataDepth = -1;
    RowSpan* row = nullptr;
    CellSpan* cell = nullptr;
    bool inValue = false;
    int inlineDepth = -1;         // depth of <is> inside the current cell
    int phoneticDepth = -1;       // depth of <rPh> inside <is>
    bool inInlineText = false;
    bool inCols = false;

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const qint64 offset = reader.characterOffset();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringRef name = reader.name();
            if (depth == 2 && name == COLS) {
                inCols = true;
            } else if (inCols && depth == 3 && name == COL) {
                const QXmlStreamAttributes attributes = reader.attributes();
                // Columns without a style are skipped. A min or max that does not parse becomes 0,
                // which matches no column because columns count from 1.
                if (attributes.hasAttribute(QStringLiteral("style"))) {
                    ColumnStyle style;
                    style.iFirst = attributes.value(QStringLiteral("min")).toInt();
                    style.iLast = attributes.value(QStringLiteral("max")).toInt();
                    style.iStyle = attributes.value(QStringLiteral("style")).toString();
                    aScan.iColumnStyles.append(style);
                }
            } else if (depth == 2 && name == SHEET_DATA && !aScan.iFound) {
                aScan.iFound = true;
                aScan.iQualifiedName = reader.qualifiedName().toString();
                aScan.iStart = TagStart(aText, offset);
                aScan.iTagEnd = int(offset);
                // An empty-element tag ends with "/>" just before the offset.
                aScan.iSelfClosing = aText.midRef(int(offset) - 2, 2) == QLatin1String("/>");
                sheetDataDepth = depth;
            } else if (sheetDataDepth > 0 && depth == sheetDataDepth + 1 && name == ROW) {
                RowSpan span;
                span.iQualifiedName = reader.qualifiedName().toString();
                span.iStart = TagStart(aText, offset);
                span.iTagEnd = int(offset);
                span.iAttributes = reader.attributes();
                const QStringRef reference = span.iAttributes.value(QStringLiteral("r"));
                // A row without r follows the previous row: after row 4 it becomes 5, and a first
                // row without r becomes 1.
                const int previous = aScan.iRows.isEmpty() ? 0 : aScan.iRows.last().iNumber;
                span.iHasRef = !reference.isEmpty();
                span.iNumber = span.iHasRef ? reference.toInt() : previous + 1;
                // Rejects row numbers below 1 or above cCellRef::MAX_ROW. An r of "0", or text
                // toInt cannot read, becomes 0 and fails here.
                if (span.iNumber < 1 || span.iNumber > cCellRef::MAX_ROW) {
                    aError = QStringLiteral("row number \"%1\"").arg(reference.toString());
                    return false;
                }
                aScan.iRows.append(span);
                // The pointer into iRows is used only until this row ends; the next append, which
                // may reallocate, comes only after that, because rows do not nest.
                row = &aScan.iRows.last();
            } else if (row && depth == sheetDataDepth + 2 && name == CELL) {
                CellSpan span;
                span.iStart = TagStart(aText, offset);
                span.iQualifiedName = reader.qualifiedName().toString();
                const QXmlStreamAttributes attributes = reader.attributes();
                const QString reference = attributes.value(QStringLiteral("r")).toString();
                span.iHasRef = !reference.isEmpty();
                int cellRow = row->iNumber;
                // A cell without r takes the column after the previous cell, and the first cell
                // takes column 1. A cell with r has both values overwritten by Parse.
                int column = row->iCells.isEmpty() ? 1 : row->iCells.last().iColumn + 1;
                if (span.iHasRef && !cCellRef::Parse(reference, cellRow, column)) {
                    aError = QStringLiteral("cell reference \"%1\"").arg(reference);
                    return false;
                }
                span.iColumn = column;
                span.iStyle = attributes.value(QStringLiteral("s")).toString();
                span.iType = attributes.value(QStringLiteral("t")).toString();
                row->iCells.append(span);
                cell = &row->iCells.last();
            } else if (cell && depth == sheetDataDepth + 3 && name == QLatin1String("v")) {
                inValue = true;
            } else if (cell && depth == sheetDataDepth + 3 && name == QLatin1String("is")) {
                inlineDepth = depth;
            } else if (inlineDepth > 0 && name == QLatin1String("rPh")) {
                phoneticDepth = depth;
            } else if (inlineDepth > 0 && phoneticDepth < 0 && name == QLatin1String("t")) {
                inInlineText = true;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && inCols && reader.name() == COLS)
                inCols = false;
            // depth still counts the element being closed here; it is decremented only at the end
            // of this branch.
            if (cell && depth == sheetDataDepth + 3) {
                inValue = false;
                if (depth == inlineDepth)
                    inlineDepth = -1;
            }
            if (depth == phoneticDepth)
                phoneticDepth = -1;
            // Any end tag stops the collection of inline text.
            inInlineText = false;
            if (cell && depth == sheetDataDepth + 2) {
                // Offsets taken at end tags point just past the '>', which gives the exclusive end
                // of the span.
                cell->iEnd = int(offset);
                cell = nullptr;
            } else if (row && depth == sheetDataDepth + 1) {
                row->iEnd = int(offset);
                row = nullptr;
            } else if (depth == sheetDataDepth) {
                aScan.iEnd = int(offset);
                // A self-closing sheetData has empty content that ends where its start tag ends.
                aScan.iContentEnd = aScan.iSelfClosing ? aScan.iTagEnd : TagStart(aText, offset);
                sheetDataDepth = -1;
            }
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            // Text can arrive in several Characters tokens, so each piece is appended.
            if (inValue && cell)
                cell->iValue += reader.text();
            else if (inInlineText && cell)
                cell->iInlineText += reader.text();
        }
    }
    // On malformed XML the partial scan is discarded and the reader's message is passed back.
    if (reader.hasError()) {
        aError = reader.errorString();
        return false;
    }
    if (!aScan.iFound) {
        aError = QStringLiteral("no cell table");
        return false;
    }
    return true;
}

QString ColumnStyleOf(const SheetScan& aScan, int aColumn)
{
    // The first range that contains the column wins; a column outside every styled range gets no
    // style.
    for (const ColumnStyle& style : aScan.iColumnStyles)
        if (aColumn >= style.iFirst && aColumn <= style.iLast)
            return style.iStyle;
    return QString();
}

QString NumberText(double aValue)
{
    // Writes the shortest text that reads back as the same double: 0.1 stays "0.1" and 2.0 becomes
    // "2".
    return QString::number(aValue, 'g', QLocale::FloatingPointShortest);
}

// The style an edited cell gets (see cSheetXml::Edit): aOwn is the style of the cell
// that is there (null when there is none), aNew the style a new cell takes.
QString StyleOf(const cSheetXml::Edit& aEdit, const QString* aOwn, const QString& aNew,
                const cSheetXml::StyleResolver& aResolver)
{
    // The style is chosen in this order: the edit's explicit style; then the existing cell's own
    // style, unless the edit asks for a fresh one; then aNew. Example: an edit without a style
    // over a cell with s="3" keeps "3".
    const QString base = aEdit.iHasStyle ? aEdit.iStyle : (aOwn && !aEdit.iFreshStyle) ? *aOwn : aNew;
    // The resolver is consulted only when one is given, the edit carries a format, and the edit is
    // not a clear.
    if (!aResolver || aEdit.iFormat.IsEmpty() || aEdit.iKind == cSheetXml::Edit::Clear)
        return base;
    return aResolver(base, aEdit.iFormat);
}

// One generated cell; empty for a cleared cell that has no style to keep.
QString CellText(const QString& aPrefix, int aRow, int aColumn, const QString& aStyle, const cSheetXml::Edit& aEdit)
{
    // Every generated cell gets an explicit r, so its position never depends on the cells before
    // it.
    QString text = QLatin1Char('<') + aPrefix + QStringLiteral("c r=\"") + cCellRef::Name(aRow, aColumn) + QLatin1Char('"');
    if (!aStyle.isEmpty())
        text += QStringLiteral(" s=\"") + cSheetXml::Escaped(aStyle, true) + QLatin1Char('"');
    switch (aEdit.iKind) {
    case cSheetXml::Edit::Clear:
        // A cleared cell that has a style remains as an empty styled cell; one without a style is
        // dropped from the output.
        return aStyle.isEmpty() ? QString() : text + QStringLiteral("/>");
    case cSheetXml::Edit::Number:
        // A number cell is written without a t attribute, which Read treats as a number.
        return text + QStringLiteral("><") + aPrefix + QStringLiteral("v>") + NumberText(aEdit.iNumber) + QStringLiteral("</")
               + aPrefix + QStringLiteral("v></") + aPrefix + QStringLiteral("c>");
    case cSheetXml::Edit::Text: {
        // Text is cut to MAX_TEXT_LENGTH and written as an inline string, so the shared-strings
        // part is never touched.
        const QString value = aEdit.iText.left(cSheetXml::MAX_TEXT_LENGTH);
        // Leading or trailing whitespace gets xml:space="preserve" so readers keep it; " a" gets
        // the attribute and "a b" does not.
        const bool keepSpaces = !value.isEmpty() && (value.at(0).isSpace() || value.at(value.size() - 1).isSpace());
        return text + QStringLiteral(" t=\"inlineStr\"><") + aPrefix + QStringLiteral("is><") + aPrefix + QLatin1Char('t')
               + (keepSpaces ? QStringLiteral(" xml:space=\"preserve\"") : QString()) + QLatin1Char('>')
               + cSheetXml::Escaped(value) + QStringLiteral("</") + aPrefix + QStringLiteral("t></") + aPrefix
               + QStringLiteral("is></") + aPrefix + QStringLiteral("c>");
    }
    }
    return QString();
}

// The element's text as it stands, with an r attribute added when it has none, so that
// its position no longer depends on the elements before it.
QString WithReference(const QString& aText, int aStart, int aEnd, const QString& aQualifiedName, bool aHasRef,
                      const QString& aReference)
{
    QString element = aText.mid(aStart, aEnd - aStart);
    if (!aHasRef)
        element.insert(1 + aQualifiedName.size(), QStringLiteral(" r=\"") + aReference + QLatin1Char('"'));
    return element;
}

// The sheet with its <dimension> naming the range its cells use ("A1" for a sheet
// without cells), as readers take it for the extent of the data.
QString WithDimension(const QString& aText)
{
    SheetScan scan;
    QString error;
    // Rescans the finished text; if the scan fails, the text is returned without a dimension
    // update.
    if (!Scan(aText, scan, error))
        return aText;
    int firstRow = 0;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
    // Only rows that contain cells count, so an empty row does not widen the range.
    for (const RowSpan& row : qAsConst(scan.iRows)) {
        for (const CellSpan& cell : row.iCells) {
            firstRow = firstRow == 0 ? row.iNumber : std::min(firstRow, row.iNumber);
            lastRow = std::max(lastRow, row.iNumber);
            firstColumn = firstColumn == 0 ? cell.iColumn : std::min(firstColumn, cell.iColumn);
            lastColumn = std::max(lastColumn, cell.iColumn);
        }
    }
    // Example: cells spread from B2 to D5 give "B2:D5", and a single cell at C3 gives "C3".
    const QString range = firstRow == 0 ? QStringLiteral("A1")
                          : firstRow == lastRow && firstColumn == lastColumn
                              ? cCellRef::Name(firstRow, firstColumn)
                              : cCellRef::Name(firstRow, firstColumn) + QLatin1Char(':') + cCellRef::Name(lastRow, lastColumn);
    // The element comes before the cell table.
    static const QRegularExpression dimension(QStringLiteral("(<(\\w+:)?dimension\\s[^>]*\\bref\\s*=\\s*\")[^\"]*(\")"));
    // Only the text before sheetData is searched. Group 1 ends at the opening quote of ref and
    // group 3 is the closing quote, so only the value between them is replaced; a sheet without a
    // dimension element is left as it is.
    const QRegularExpressionMatch match = dimension.match(aText.left(scan.iStart));
    if (!match.hasMatch())
        return aText;
    QString out = aText;
    out.replace(match.capturedEnd(1), match.capturedStart(3) - match.capturedEnd(1), range);
    return out;
}

using EditIterator = cSheetXml::Edits::const_iterator;

// The edits of one row: [aBegin, end of that row).
EditIterator RowEnd(EditIterator aBegin, EditIterator aEnd)
{
    // Reads aBegin's key before testing it, so aBegin must not equal aEnd.
    const int row = cSheetXml::RowOf(aBegin.key());
    while (aBegin != aEnd && cSheetXml::RowOf(aBegin.key()) == row)
        ++aBegin;
    return aBegin;
}

QString NewRow(const SheetScan& aScan, int aRow, EditIterator aBegin, EditIterator aEnd,
               const cSheetXml::StyleResolver& aResolver)
{
    // Builds a row for edits whose row does not exist yet. Clears produce no cells, and a row of
    // only clears gives an empty string, so no row is added.
    const QString prefix = Prefix(aScan.iQualifiedName);
    QString cells;
    for (EditIterator it = aBegin; it != aEnd; ++it)
        if (it.value().iKind != cSheetXml::Edit::Clear)     // a cell that is not there is clear already
            cells += CellText(prefix, aRow, cSheetXml::ColumnOf(it.key()),
                              StyleOf(it.value(), nullptr, ColumnStyleOf(aScan, cSheetXml::ColumnOf(it.key())), aResolver),
                              it.value());
    if (cells.isEmpty())
        return QString();
    return QLatin1Char('<') + prefix + QStringLiteral("row r=\"") + QString::number(aRow) + QStringLiteral("\">") + cells
           + QStringLiteral("</") + prefix + QStringLiteral("row>");
}

QString ChangedRow(const QString& aText, const SheetScan& aScan, const RowSpan& aRow, EditIterator aBegin, EditIterator aEnd,
                   const cSheetXml::StyleResolver& aResolver)
{
    // The start tag again, with its row number; "spans" (a reader's hint about the
    // columns in use) is left out because the columns change.
    QString tag = QLatin1Char('<') + aRow.iQualifiedName + QStringLiteral(" r=\"") + QString::number(aRow.iNumber)
                  + QLatin1Char('"');
    QString rowStyle;
    bool customFormat = false;
    // Rebuilds the start tag from the kept attributes with their values escaped again; r is
    // written first from iNumber.
    for (const QXmlStreamAttribute& attribute : aRow.iAttributes) {
        const QStringRef name = attribute.qualifiedName();
        if (name == QLatin1String("r") || name == QLatin1String("spans"))
            continue;
        if (name == QLatin1String("s"))
            rowStyle = attribute.value().toString();
        if (name == QLatin1String("customFormat"))
            customFormat = IsTrue(attribute.value());
        tag += QLatin1Char(' ') + name + QStringLiteral("=\"") + cSheetXml::Escaped(attribute.value().toString(), true)
               + QLatin1Char('"');
    }
    tag += QLatin1Char('>');

    // A new cell takes the row's style when the row has one, else its column's.
    const auto newStyle = [&](int aColumn) {
        // The row style is used only when customFormat is set; a row s without customFormat="1" or
        // "true" is ignored for new cells.
        return customFormat && !rowStyle.isEmpty() ? rowStyle : ColumnStyleOf(aScan, aColumn);
    };
    const QString prefix = Prefix(aRow.iQualifiedName);
    QString cells;
    EditIterator edit = aBegin;
    int index = 0;
    // Merges existing cells and edits by column. When the edits run out, MAX_COLUMN + 1 stands for
    // their column, so every remaining cell copies through. Example: cells A and C with edits B
    // and C copy A, insert B and replace C.
    while (index < aRow.iCells.size() || edit != aEnd) {
        const CellSpan* cell = index < aRow.iCells.size() ? &aRow.iCells.at(index) : nullptr;
        const int editColumn = edit != aEnd ? cSheetXml::ColumnOf(edit.key()) : cCellRef::MAX_COLUMN + 1;
        if (cell && cell->iColumn < editColumn) {
            // Untouched cells are copied exactly as written, adding only an r attribute when they
            // lack one.
            cells += WithReference(aText, cell->iStart, cell->iEnd, cell->iQualifiedName, cell->iHasRef,
                                   cCellRef::Name(aRow.iNumber, cell->iColumn));
            ++index;
        } else if (cell && cell->iColumn == editColumn) {
            // An edit over an existing cell replaces the whole element, and StyleOf receives the
            // cell's own style.
            cells += CellText(prefix, aRow.iNumber, editColumn,
                              StyleOf(edit.value(), &cell->iStyle, newStyle(editColumn), aResolver), edit.value());
            ++index;
            ++edit;
        } else {
            // Clearing a cell that does not exist adds nothing.
            if (edit.value().iKind != cSheetXml::Edit::Clear)
                cells += CellText(prefix, aRow.iNumber, editColumn,
                                  StyleOf(edit.value(), nullptr, newStyle(editColumn), aResolver), edit.value());
            ++edit;
        }
    }
    // Closes with the same qualified name as the original row, prefix included.
    return tag + cells + QStringLiteral("</") + aRow.iQualifiedName + QLatin1Char('>');
}

} // namespace

// Drops characters that XML 1.0 cannot carry: lone surrogates, U+FFFE, U+FFFF, and C0 controls
// other than tab, LF and CR. Valid surrogate pairs are kept together; markup characters are
// escaped, and the quote only inside attributes.
QString cSheetXml::Escaped(const QString& aText, bool aInAttribute)
{
    QString escaped;
    escaped.reserve(aText.size());
    for (int i = 0; i < aText.size(); ++i) {
        const QChar c = aText.at(i);
        const ushort code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < aText.size() && aText.at(i + 1).isLowSurrogate()) {
            escaped += c;
            escaped += aText.at(++i);
        } else if (c.isSurrogate() || code == 0xFFFE || code == 0xFFFF
                   || (code < 0x20 && code != '\t' && code != '\n' && code != '\r')) {
            continue;   // not an XML character
        } else if (c == QLatin1Char('&')) {
            escaped += QStringLiteral("&amp;");
        } else if (c == QLatin1Char('<')) {
            escaped += QStringLiteral("&lt;");
        } else if (c == QLatin1Char('>')) {
            escaped += QStringLiteral("&gt;");
        } else if (c == QLatin1Char('"') && aInAttribute) {
            escaped += QStringLiteral("&quot;");
        } else if (code == '\r') {
            escaped += QStringLiteral("&#13;");     // kept: a raw one would be read as a line feed
        } else if ((code == '\n' || code == '\t') && aInAttribute) {
            escaped += QStringLiteral("&#%1;").arg(code);
        } else {
            escaped += c;
        }
    }
    return escaped;
}

bool cSheetXml::Apply(const QByteArray& aXml, const Edits& aEdits, QByteArray& aResult, QString& aError,
                      const StyleResolver& aResolver)
{
    // Receives the detected codec so the result can be encoded the same way the input was.
    QTextCodec* codec = nullptr;
    const QString text = DecodeText(aXml, &codec);
    SheetScan scan;
    if (!Scan(text, scan, aError))
        return false;

    QString out;
    out.reserve(text.size() + aEdits.size() * 64);
    // Turns <sheetData/> into an open tag so rows can go inside: the "/>" and any whitespace
    // before it are removed, and the close tag is added after the content.
    if (scan.iSelfClosing) {
        QString open = text.mid(scan.iStart, scan.iTagEnd - scan.iStart - 2);
        while (open.endsWith(QLatin1Char(' ')) || open.endsWith(QLatin1Char('\t')) || open.endsWith(QLatin1Char('\n'))
               || open.endsWith(QLatin1Char('\r')))
            open.chop(1);
        out += text.leftRef(scan.iStart);
        out += open + QLatin1Char('>');
    } else {
        out += text.leftRef(scan.iTagEnd);
    }

    // Marks how far the original text has been copied to out.
    int position = scan.iTagEnd;
    EditIterator edit = aEdits.constBegin();
    const EditIterator editsEnd = aEdits.constEnd();
    for (const RowSpan& row : qAsConst(scan.iRows)) {
        // Edits for rows before this existing row become new rows first, so rows stay in ascending
        // order.
        while (edit != editsEnd && RowOf(edit.key()) < row.iNumber) {
            const EditIterator rowEnd = RowEnd(edit, editsEnd);
            out += NewRow(scan, RowOf(edit.key()), edit, rowEnd, aResolver);
            edit = rowEnd;
        }
        // Copies whatever lies between the previous row and this one unchanged.
        out += text.midRef(position, row.iStart - position);
        if (edit != editsEnd && RowOf(edit.key()) == row.iNumber) {
            const EditIterator rowEnd = RowEnd(edit, editsEnd);
            out += ChangedRow(text, scan, row, edit, rowEnd, aResolver);
            edit = rowEnd;
        } else {
            // Rows without edits are kept, gaining r so that rows inserted before them cannot
            // change their implied number.
            out += WithReference(text, row.iStart, row.iEnd, row.iQualifiedName, row.iHasRef, QString::number(row.iNumber));
        }
        position = row.iEnd;
    }
    // Edits below the last existing row become new rows at the end of the table.
    while (edit != editsEnd) {
        const EditIterator rowEnd = RowEnd(edit, editsEnd);
        out += NewRow(scan, RowOf(edit.key()), edit, rowEnd, aResolver);
        edit = rowEnd;
    }
    // Copies the rest of the table content after the last row.
    out += text.midRef(position, scan.iContentEnd - position);
    if (scan.iSelfClosing) {
        out += QStringLiteral("</") + scan.iQualifiedName + QLatin1Char('>');
        out += text.midRef(scan.iEnd);
    } else {
        out += text.midRef(scan.iContentEnd);
    }
    // The dimension update runs on the finished text, which is then encoded with the codec the
    // input was decoded with.
    aResult = codec->fromUnicode(WithDimension(out));
    return true;
}

// Returns the value of one cell, with row and column counted from 1. A missing cell, bad XML or a
// value that does not parse gives a null QVariant.
QVariant cSheetXml::Read(const QByteArray& aXml, const QStringList& aSharedStrings, int aRow, int aColumn)
{
    const QString text = DecodeText(aXml, nullptr);
    SheetScan scan;
    QString error;
    if (!Scan(text, scan, error))
        return QVariant();
    for (const RowSpan& row : qAsConst(scan.iRows)) {
        if (row.iNumber != aRow)
            continue;
        for (const CellSpan& cell : row.iCells) {
            if (cell.iColumn != aColumn)
                continue;
            // An inline string returns its collected text even when the cell has no <v>.
            if (cell.iType == QLatin1String("inlineStr"))
                return cell.iInlineText;
            if (cell.iValue.isEmpty())
                return QVariant();
            if (cell.iType == QLatin1String("s")) {
                bool ok = false;
                const int index = cell.iValue.toInt(&ok);
                // A shared-string cell holds an index into aSharedStrings; an index out of range
                // gives a null QVariant.
                return ok && index >= 0 && index < aSharedStrings.size() ? QVariant(aSharedStrings.at(index)) : QVariant();
            }
            if (cell.iType == QLatin1String("b"))
                return cell.iValue == QLatin1String("1");
            // An untyped cell counts as a number: "1.5" gives the double 1.5.
            if (cell.iType.isEmpty() || cell.iType == QLatin1String("n")) {
                bool ok = false;
                const double number = cell.iValue.toDouble(&ok);
                return ok ? QVariant(number) : QVariant();
            }
            return cell.iValue;     // str (a formula's text), e (an error), d (a date)
        }
    }
    return QVariant();
}

// Lists every cell of the row in document order, each value as Read gives it; the list is empty
// for a missing row or bad XML.
QVector<cSheetXml::Cell> cSheetXml::RowCells(const QByteArray& aXml, const QStringList& aSharedStrings, int aRow)
{
    QVector<Cell> cells;
    const QString text = DecodeText(aXml, nullptr);
    SheetScan scan;
    QString error;
    if (!Scan(text, scan, error))
        return cells;
    for (const RowSpan& row : qAsConst(scan.iRows)) {
        if (row.iNumber != aRow)
            continue;
        for (const CellSpan& span : row.iCells) {
            Cell cell;
            cell.iColumn = span.iColumn;
            cell.iStyle = span.iStyle;
            cell.iValue = Read(aXml, aSharedStrings, aRow, span.iColumn);
            cells.append(cell);
        }
    }
    return cells;
}

// Returns one string for each <si>, in order, joining the text of all its <t> runs outside
// phonetic <rPh> runs, so rich-text items read as plain text. The positions match the indexes that
// shared-string cells hold for Read. A reader error ends the loop, and the strings read so far are
// returned.
QStringList cSheetXml::SharedStrings(const QByteArray& aXml)
{
    QStringList strings;
    QXmlStreamReader reader(DecodeText(aXml, nullptr));
    int depth = 0;
    int phoneticDepth = -1;
    bool inText = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // The root is depth 1, so string items are direct children at depth 2.
            if (depth == 2 && reader.name() == QLatin1String("si"))
                strings.append(QString());
            else if (depth > 2 && reader.name() == QLatin1String("rPh"))
                phoneticDepth = depth;
            else if (depth > 2 && phoneticDepth < 0 && reader.name() == QLatin1String("t"))
                inText = true;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == phoneticDepth)
                phoneticDepth = -1;
            inText = false;
            --depth;
        } else if (token == QXmlStreamReader::Characters && inText && !strings.isEmpty()) {
            strings.last() += reader.text();
        }
    }
    return strings;
}
