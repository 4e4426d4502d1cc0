/*
 * Opens an .xlsx workbook, keeps its cells' changes in memory and writes them back into the
 * worksheet XML when saving. Open follows the package relationships to the workbook part, then to
 * its sheets, shared strings, calculation chain and styles, and records the part names. The Set,
 * Clear and MoveRow calls all funnel into Edit, which stores one cSheetXml::Edit per cell of the
 * selected sheet's part, and Value reads those edits before the saved XML. Save applies each
 * part's edits through cSheetXml::Apply, adds derived styles, drops the calculation chain and
 * writes the package, restoring the in-memory package if anything fails.
 */
#include "reports/cWorkbook.h"

#include "reports/cCellRef.h"
#include "reports/cStyleSheet.h"

#include <QDir>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>

// A workbook package: "_rels/.rels" names the workbook part (normally
// "xl/workbook.xml"); the workbook lists its sheets in tab order with a relationship id
// each, and the workbook's relationships part ("xl/_rels/workbook.xml.rels") maps the ids
// to the sheet parts, the shared strings and the calculation chain.
namespace {

// Part names as they appear in the package, without a leading slash.
const QString PACKAGE_RELS = QStringLiteral("_rels/.rels");
const QString CONTENT_TYPES = QStringLiteral("[Content_Types].xml");
// Relationship types end with these names, in the transitional and the strict forms.
const QString TYPE_OFFICE_DOCUMENT = QStringLiteral("/officeDocument");
const QString TYPE_WORKSHEET = QStringLiteral("/worksheet");
const QString TYPE_SHARED_STRINGS = QStringLiteral("/sharedStrings");
const QString TYPE_CALC_CHAIN = QStringLiteral("/calcChain");
const QString TYPE_STYLES = QStringLiteral("/styles");

// One internal relationship of a part; external ones are never stored.
struct Relationship
{
    QString iId;
    QString iType;
    QString iTarget;            // package part, resolved
};

// The folder of a part ("xl" for "xl/workbook.xml"; empty at the top).
QString FolderOf(const QString& aPart)
{
    // Example: "xl/worksheets/sheet1.xml" gives "xl/worksheets"; "workbook.xml" has no slash and
    // gives an empty folder.
    const int slash = aPart.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : aPart.left(slash);
}

// A relationship's target as a package part name: absolute targets start at the
// package root, others are relative to the source part's folder.
QString ResolveTarget(const QString& aSourceFolder, const QString& aTarget)
{
    // Examples: from folder "xl", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml",
    // "/xl/styles.xml" gives "xl/styles.xml", and "../customXml/item1.xml" cleans to
    // "customXml/item1.xml".
    QString path = aTarget.startsWith(QLatin1Char('/')) ? aTarget.mid(1)
                   : aSourceFolder.isEmpty()             ? aTarget
                                                         : aSourceFolder + QLatin1Char('/') + aTarget;
    path = QDir::cleanPath(path);
    // A leading "./" left after cleaning is removed so the result matches the package's entry
    // names.
    return path.startsWith(QLatin1String("./")) ? path.mid(2) : path;
}

// The relationships part of a part: "xl/workbook.xml" → "xl/_rels/workbook.xml.rels".
QString RelsPartOf(const QString& aPart)
{
    const QString folder = FolderOf(aPart);
    // A top-level part such as "workbook.xml" gives "_rels/workbook.xml.rels".
    const QString name = aPart.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + name
           + QStringLiteral(".rels");
}

// Collects every Relationship element wherever it sits; aOk is false only when the XML cannot be
// parsed, and the relationships read before the error are still returned.
QVector<Relationship> ReadRelationships(const QByteArray& aXml, const QString& aSourceFolder, bool& aOk)
{
    QVector<Relationship> relationships;
    QXmlStreamReader reader(aXml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // External targets name things outside the package and would resolve to part names that do
        // not exist.
        if (attributes.value(QStringLiteral("TargetMode")) == QLatin1String("External"))
            continue;
        Relationship relationship;
        relationship.iId = attributes.value(QStringLiteral("Id")).toString();
        relationship.iType = attributes.value(QStringLiteral("Type")).toString();
        relationship.iTarget = ResolveTarget(aSourceFolder, attributes.value(QStringLiteral("Target")).toString());
        relationships.append(relationship);
    }
    aOk = !reader.hasError();
    return relationships;
}

// Returns the first relationship of that type in document order, or null; the pointer is into
// aRelationships and is valid only while that vector lives.
const Relationship* FindByType(const QVector<Relationship>& aRelationships, const QString& aTypeEnd)
{
    for (const Relationship& relationship : aRelationships)
        if (relationship.iType.endsWith(aTypeEnd))
            return &relationship;
    return nullptr;
}

// The part without the elements aElement whose attribute aAttribute (compared after
// resolving it with aResolve) equals aValue. The rest of the text is kept as it is.
QByteArray WithoutElements(const QByteArray& aXml, const QString& aElement, const QString& aAttribute,
                           const std::function<QString(const QString&)>& aResolve, const QString& aValue)
{
    // Works on the decoded text so that the reader's character offsets index the same string that
    // is copied. Matching elements are cut out whole, nested content included; everything between
    // them is copied unchanged.
    const QString text = QString::fromUtf8(aXml);
    QXmlStreamReader reader(text);
    QString out;
    int position = 0;
    int start = -1;
    int depth = 0;
    // Depth of the element being removed, or -1 outside one, so that elements nested inside it are
    // neither matched again nor end the removal early.
    int matchDepth = -1;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const int offset = int(reader.characterOffset());
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (matchDepth < 0 && reader.name() == aElement
                && aResolve(reader.attributes().value(aAttribute).toString()) == aValue) {
                // After a start tag the offset points past its '>', so the '<' that began the tag
                // is found by searching backwards.
                start = text.lastIndexOf(QLatin1Char('<'), offset - 1);
                matchDepth = depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // A self-closing element reports its end right after its start with the offset past
            // "/>", so it is removed whole as well.
            if (depth == matchDepth) {
                out += text.midRef(position, start - position);
                position = offset;
                matchDepth = -1;
            }
            --depth;
        }
    }
    // Unparseable XML is returned unchanged instead of a partial copy.
    if (reader.hasError())
        return aXml;
    out += text.midRef(position);
    return out.toUtf8();
}

} // namespace

bool cWorkbook::Fail(const QString& aText)
{
    iError = aText;
    return false;
}

bool cWorkbook::Open(const QString& aPath)
{
    // Every field is reset first, so a failed Open leaves no sheet, edit or part name from a
    // previous workbook.
    iPath = aPath;
    iError.clear();
    iSheets.clear();
    iSelected = -1;
    iEdits.clear();
    iSharedStrings.clear();
    iWorkbookPart.clear();
    iWorkbookRelsPart.clear();
    iSharedStringsPart.clear();
    iCalcChainPart.clear();
    iStylesPart.clear();

    if (!iPackage.Read(aPath))
        return Fail(iPackage.ErrorText());
    const QString damaged = tr("%1 is not a workbook: %2 is missing or damaged.");

    bool ok = false;
    // The package relationships sit at the root, so their targets are resolved with an empty
    // folder.
    const QVector<Relationship> packageRelationships = ReadRelationships(iPackage.Part(PACKAGE_RELS), QString(), ok);
    const Relationship* document = FindByType(packageRelationships, TYPE_OFFICE_DOCUMENT);
    if (!ok || !document || !iPackage.Contains(document->iTarget))
        return Fail(damaged.arg(aPath, PACKAGE_RELS));
    iWorkbookPart = document->iTarget;
    // Example: workbook part "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    iWorkbookRelsPart = RelsPartOf(iWorkbookPart);

    const QVector<Relationship> relationships =
        ReadRelationships(iPackage.Part(iWorkbookRelsPart), FolderOf(iWorkbookPart), ok);
    // Contains is checked as well as the parse result, so a missing relationships part is reported
    // even when parsing its empty content raises no error.
    if (!ok || !iPackage.Contains(iWorkbookRelsPart))
        return Fail(damaged.arg(aPath, iWorkbookRelsPart));
    // Shared strings, the calculation chain and styles are optional; a missing one leaves its part
    // name empty.
    if (const Relationship* strings = FindByType(relationships, TYPE_SHARED_STRINGS)) {
        iSharedStringsPart = strings->iTarget;
        iSharedStrings = cSheetXml::SharedStrings(iPackage.Part(iSharedStringsPart));
    }
    if (const Relationship* chain = FindByType(relationships, TYPE_CALC_CHAIN))
        iCalcChainPart = chain->iTarget;
    if (const Relationship* styles = FindByType(relationships, TYPE_STYLES))
        iStylesPart = styles->iTarget;

    // The sheets in tab order; the relationship id is an attribute "id" in the
    // relationships namespace, whatever its prefix.
    QXmlStreamReader reader(iPackage.Part(iWorkbookPart));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("sheet"))
            continue;
        QString id;
        // The attribute is matched by local name and namespace ending, not by prefix, so "r:id"
        // and any other prefix bound to that namespace both work.
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            if (attribute.name() == QLatin1String("id") && attribute.namespaceUri().endsWith(QLatin1String("relationships")))
                id = attribute.value().toString();
        // A sheet is listed only when its id leads to a worksheet part present in the package;
        // chart sheets and broken entries are skipped, so positions count worksheets only.
        for (const Relationship& relationship : relationships) {
            if (relationship.iId == id && relationship.iType.endsWith(TYPE_WORKSHEET)
                && iPackage.Contains(relationship.iTarget)) {
                iSheets.append(Sheet{reader.attributes().value(QStringLiteral("name")).toString(), relationship.iTarget});
                break;
            }
        }
    }
    if (reader.hasError())
        return Fail(damaged.arg(aPath, iWorkbookPart));
    return true;
}

QStringList cWorkbook::SheetNames() const
{
    QStringList names;
    for (const Sheet& sheet : iSheets)
        names.append(sheet.iName);
    return names;
}

bool cWorkbook::SelectSheet(const QString& aName)
{
    for (int i = 0; i < iSheets.size(); ++i) {
        // The first match in tab order wins when names differ only in case.
        if (iSheets.at(i).iName.compare(aName, Qt::CaseInsensitive) == 0) {
            iSelected = i;
            return true;
        }
    }
    // A failed selection deselects, so later cell calls return false instead of writing to the
    // previously selected sheet.
    iSelected = -1;
    return Fail(tr("Workbook %1 has no sheet \"%2\".").arg(iPath, aName));
}

bool cWorkbook::SelectSheet(int aPosition)
{
    if (aPosition < 1 || aPosition > iSheets.size()) {
        iSelected = -1;
        return Fail(tr("Workbook %1 has no sheet number %2: it has %3.").arg(iPath).arg(aPosition).arg(iSheets.size()));
    }
    // Example: with three worksheets, position 3 selects index 2.
    iSelected = aPosition - 1;
    return true;
}

QString cWorkbook::SelectedSheet() const
{
    return iSelected < 0 ? QString() : iSheets.at(iSelected).iName;
}

bool cWorkbook::Edit(int aRow, int aColumn, const cSheetXml::Edit& aEdit)
{
    if (iSelected < 0 || !cCellRef::IsValid(aRow, aColumn))
        return false;
    // operator[] creates the part's edit map on first use; edits are keyed by part, so switching
    // sheets keeps each sheet's changes.
    cSheetXml::Edits& edits = iEdits[iSheets.at(iSelected).iPart];
    const quint64 key = cSheetXml::Key(aRow, aColumn);
    cSheetXml::Edit edit = aEdit;
    // A cell keeps the style a move gave it, and a cell whose block was moved away
    // stays without the block's style.
    const auto earlier = edits.constFind(key);
    // An edit without its own style inherits the earlier edit's style fields. Example: after
    // MoveRow gave row 20's cells row 10's styles, writing a value at row 20 keeps that style; a
    // cell left behind by a move keeps its fresh-style mark.
    if (earlier != edits.constEnd() && !edit.iHasStyle) {
        edit.iHasStyle = earlier->iHasStyle;
        edit.iStyle = earlier->iStyle;
        edit.iFreshStyle = earlier->iFreshStyle;
    }
    // insert replaces any earlier edit of the same cell, so only the last value is saved.
    edits.insert(key, edit);
    return true;
}

bool cWorkbook::SetNumber(int aRow, int aColumn, double aValue)
{
    return SetNumber(aRow, aColumn, aValue, cCellFormat());
}

bool cWorkbook::SetText(int aRow, int aColumn, const QString& aText)
{
    return SetText(aRow, aColumn, aText, cCellFormat());
}

bool cWorkbook::SetNumber(int aRow, int aColumn, double aValue, const cCellFormat& aFormat)
{
    // Example: NaN is written as the text "nan" and infinity as "inf".
    if (!std::isfinite(aValue))
        return SetText(aRow, aColumn, QString::number(aValue), aFormat);
    cSheetXml::Edit edit;
    edit.iKind = cSheetXml::Edit::Number;
    edit.iNumber = aValue;
    edit.iFormat = aFormat;
    return Edit(aRow, aColumn, edit);
}

bool cWorkbook::SetText(int aRow, int aColumn, const QString& aText, const cCellFormat& aFormat)
{
    // An empty text becomes a Clear edit, so the cell keeps its style but has no value.
    if (aText.isEmpty())
        return Clear(aRow, aColumn);
    cSheetXml::Edit edit;
    edit.iKind = cSheetXml::Edit::Text;
    edit.iText = aText;
    edit.iFormat = aFormat;
    return Edit(aRow, aColumn, edit);
}

bool cWorkbook::SetTyped(int aRow, int aColumn, const QString& aText, const cNumberText& aNumbers, cCellFormat aFormat)
{
    double value = 0;
    int decimals = 0;
    // Example: "184,66" read with a comma separator gives 184.66 and 2 decimals, so the cell gets
    // a two-decimal format; text that ReadPlain rejects stays text.
    if (!aNumbers.ReadPlain(aText, value, decimals))
        return SetText(aRow, aColumn, aText, aFormat);
    if (aFormat.iNumberFormat.isEmpty())
        aFormat.iNumberFormat = cCellFormat::DecimalsFormat(decimals);
    return SetNumber(aRow, aColumn, value, aFormat);
}

bool cWorkbook::MoveRow(int aFrom, int aTo)
{
    if (iSelected < 0 || !cCellRef::IsValid(aFrom, 1) || !cCellRef::IsValid(aTo, 1))
        return false;
    if (aFrom == aTo)
        return true;
    const QString part = iSheets.at(iSelected).iPart;
    // The cells are taken from the saved worksheet XML, while their values come from Value below,
    // which includes unsaved edits of those cells.
    const QVector<cSheetXml::Cell> cells = cSheetXml::RowCells(iPackage.Part(part), iSharedStrings, aFrom);
    for (const cSheetXml::Cell& cell : cells) {
        const QVariant value = Value(aFrom, cell.iColumn);
        cSheetXml::Edit moved;
        // The moved cell takes the source cell's style explicitly, so Edit does not keep an older
        // style at aTo.
        moved.iHasStyle = true;
        moved.iStyle = cell.iStyle;
        if (value.userType() == QMetaType::Double) {
            moved.iKind = cSheetXml::Edit::Number;
            moved.iNumber = value.toDouble();
        } else if (value.isValid()) {
            moved.iKind = cSheetXml::Edit::Text;
            moved.iText = value.toString();
        }
        Edit(aTo, cell.iColumn, moved);
        cSheetXml::Edit left;
        // The source cell is emptied and marked for a fresh style; it is written directly into
        // iEdits so that Edit does not carry over any earlier style of that cell.
        left.iFreshStyle = true;
        iEdits[part].insert(cSheetXml::Key(aFrom, cell.iColumn), left);
    }
    return true;
}

bool cWorkbook::SetValue(int aRow, int aColumn, const QVariant& aValue)
{
    switch (aValue.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return SetNumber(aRow, aColumn, aValue.toDouble());
    default:
        return SetText(aRow, aColumn, aValue.toString());
    }
}

bool cWorkbook::Clear(int aRow, int aColumn)
{
    return Edit(aRow, aColumn, cSheetXml::Edit());
}

bool cWorkbook::ClearRange(int aFirstRow, int aFirstColumn, int aLastRow, int aLastColumn)
{
    if (iSelected < 0 || !cCellRef::IsValid(aFirstRow, aFirstColumn) || !cCellRef::IsValid(aLastRow, aLastColumn))
        return false;
    // Only the range's corners are validated; when a first index is larger than the last, the
    // loops run zero times and true is still returned.
    for (int row = aFirstRow; row <= aLastRow; ++row)
        for (int column = aFirstColumn; column <= aLastColumn; ++column)
            Clear(row, column);
    return true;
}

QVariant cWorkbook::Value(int aRow, int aColumn) const
{
    if (iSelected < 0 || !cCellRef::IsValid(aRow, aColumn))
        return QVariant();
    const QString part = iSheets.at(iSelected).iPart;
    const auto edits = iEdits.constFind(part);
    // An unsaved edit takes precedence over the saved XML; a Clear edit reads as empty even if the
    // part still holds a value.
    if (edits != iEdits.constEnd()) {
        const auto edit = edits->constFind(cSheetXml::Key(aRow, aColumn));
        if (edit != edits->constEnd()) {
            switch (edit->iKind) {
            case cSheetXml::Edit::Number:
                return edit->iNumber;
            case cSheetXml::Edit::Text:
                // The text is cut to cSheetXml::MAX_TEXT_LENGTH here, so Value reports the length
                // the cell can hold.
                return edit->iText.left(cSheetXml::MAX_TEXT_LENGTH);
            case cSheetXml::Edit::Clear:
                return QVariant();
            }
        }
    }
    return cSheetXml::Read(iPackage.Part(part), iSharedStrings, aRow, aColumn);
}

// The calculation chain lists the cells that hold formulas; once cells have been
// rewritten it may name cells that no longer do, which spreadsheet programs report
// as damage. Without it they simply build it again.
bool cWorkbook::DropCalculationChain()
{
    // No chain, or one already removed, leaves nothing to do; the call always returns true.
    if (iCalcChainPart.isEmpty() || !iPackage.Contains(iCalcChainPart))
        return true;
    const QString workbookFolder = FolderOf(iWorkbookPart);
    const QString chain = iCalcChainPart;
    // Both the relationship and the content-type override are removed before the part itself,
    // matching targets by resolved name so relative and absolute forms both match the chain part.
    iPackage.SetPart(iWorkbookRelsPart,
                     WithoutElements(iPackage.Part(iWorkbookRelsPart), QStringLiteral("Relationship"),
                                     QStringLiteral("Target"),
                                     [&](const QString& aTarget) { return ResolveTarget(workbookFolder, aTarget); }, chain));
    // Content-type part names are absolute ("/xl/calcChain.xml"), so resolving from an empty
    // folder strips the slash to compare with the package name.
    iPackage.SetPart(CONTENT_TYPES, WithoutElements(iPackage.Part(CONTENT_TYPES), QStringLiteral("Override"),
                                                    QStringLiteral("PartName"),
                                                    [](const QString& aName) { return ResolveTarget(QString(), aName); },
                                                    chain));
    iPackage.RemovePart(chain);
    iCalcChainPart.clear();
    return true;
}

bool cWorkbook::Save(const QString& aPath)
{
    iError.clear();
    // A package with no entries means Open was never called or failed.
    if (iPackage.PartNames().isEmpty())
        return Fail(tr("Workbook %1 cannot be written: no workbook is open.").arg(aPath));
    // Every change is applied to a copy first, so that a failure leaves the workbook
    // in memory and the file on disk as they were.
    const cXlsxPackage original = iPackage;
    const QString originalChain = iCalcChainPart;
    bool changed = false;
    // Cell looks are styles derived from the cells' own, added to the style sheet.
    cStyleSheet styles;
    // When there is no styles part or it cannot be read, Apply gets an empty resolver.
    const bool withStyles = !iStylesPart.isEmpty() && styles.Read(iPackage.Part(iStylesPart));
    // The resolver captures styles by reference; it is used only inside this call, while styles is
    // alive.
    const cSheetXml::StyleResolver resolver = [&styles](const QString& aBase, const cCellFormat& aFormat) {
        return styles.Derived(aBase, aFormat);
    };
    for (auto it = iEdits.constBegin(); it != iEdits.constEnd(); ++it) {
        // A sheet whose edit map exists but is empty is not rewritten.
        if (it.value().isEmpty())
            continue;
        QByteArray sheet;
        QString problem;
        if (!cSheetXml::Apply(iPackage.Part(it.key()), it.value(), sheet, problem,
                              withStyles ? resolver : cSheetXml::StyleResolver())) {
            iPackage = original;
            return Fail(tr("Workbook %1 is damaged: %2 cannot be read (%3).").arg(iPath, it.key(), problem));
        }
        iPackage.SetPart(it.key(), sheet);
        changed = true;
    }
    if (withStyles && styles.IsChanged())
        iPackage.SetPart(iStylesPart, styles.Xml());
    // The chain is dropped only when a worksheet was rewritten; a save without edits keeps it.
    if (changed)
        DropCalculationChain();
    if (!iPackage.Write(aPath)) {
        const QString problem = iPackage.ErrorText();
        iPackage = original;
        iCalcChainPart = originalChain;
        return Fail(problem);
    }
    // Edits are cleared only after a successful write, so after a failure they are still pending
    // and Save can be called again.
    iEdits.clear();
    return true;
}
