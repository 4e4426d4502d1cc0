/*
 * Derives cell styles by editing the style sheet's text rather than rebuilding it. Read records
 * where the number format, font, fill and cell style lists start and end in the part's text, and
 * keeps each list's existing children as raw text. Derived copies a base cell style, points it at
 * new fonts, fills or number formats, and appends every new entry to the end of its list. Xml
 * rebuilds the output by copying the original text and replacing only the lists that gained
 * entries. Derived styles must be added after a Read that succeeded, and Xml is called last.
 */
#include "reports/cStyleSheet.h"

#include "reports/cSheetXml.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// The number formats every spreadsheet program knows by id without a numFmt entry.
const QHash<QString, QString>& BuiltInFormats()
{
    // Maps a format code to its built-in id, so NumberFormatId gives "2" for "0.00" and writes no
    // numFmt entry for it.
    static const QHash<QString, QString> formats = {
        {QStringLiteral("General"), QStringLiteral("0")}, {QStringLiteral("0"), QStringLiteral("1")},
        {QStringLiteral("0.00"), QStringLiteral("2")},    {QStringLiteral("#,##0"), QStringLiteral("3")},
        {QStringLiteral("#,##0.00"), QStringLiteral("4")}};
    return formats;
}

// Finds the '<' of the tag that ends at aTokenEnd by searching back from the last character of the
// token. XML does not allow a raw '<' inside attribute values, so the nearest one is the tag's
// own.
int TagStart(const QString& aText, qint64 aTokenEnd)
{
    return aText.lastIndexOf(QLatin1Char('<'), int(aTokenEnd) - 1);
}

// The end of the start tag of the element that begins aElement.
int StartTagEnd(const QString& aElement)
{
    // Tracks whether the scan is inside a quoted attribute value, so a '>' within quotes does not
    // end the tag. Returns the whole length when no '>' is found.
    bool quoted = false;
    QChar quote;
    for (int i = 0; i < aElement.size(); ++i) {
        const QChar c = aElement.at(i);
        if (quoted) {
            quoted = c != quote;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quoted = true;
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return i + 1;
        }
    }
    return aElement.size();
}

QString Attribute(const QString& aElement, const QString& aName)
{
    // Looks only in the start tag, so an attribute with the same name on a child element is never
    // matched. Gives an empty string when the attribute is missing.
    const QRegularExpression pattern(QStringLiteral("\\s%1\\s*=\\s*\"([^\"]*)\"").arg(aName));
    const QRegularExpressionMatch match = pattern.match(aElement.left(StartTagEnd(aElement)));
    return match.hasMatch() ? match.captured(1) : QString();
}

// The element with attribute aName set to aValue in its start tag.
QString WithAttribute(const QString& aElement, const QString& aName, const QString& aValue)
{
    const int tagEnd = StartTagEnd(aElement);
    QString tag = aElement.left(tagEnd);
    const QString rest = aElement.mid(tagEnd);
    // The leading whitespace is captured and put back with \1, so an existing attribute is
    // replaced without changing its position in the tag.
    const QRegularExpression pattern(QStringLiteral("(\\s)%1\\s*=\\s*\"[^\"]*\"").arg(aName));
    const QString attribute = aName + QStringLiteral("=\"") + cSheetXml::Escaped(aValue, true) + QLatin1Char('"');
    if (tag.contains(pattern)) {
        tag.replace(pattern, QStringLiteral("\\1") + attribute);
    } else {
        // Adds a new attribute just before "/>" or ">", so both self-closing and open start tags
        // stay well-formed.
        const int close = tag.endsWith(QLatin1String("/>")) ? tag.size() - 2 : tag.size() - 1;
        tag.insert(close, QLatin1Char(' ') + attribute);
    }
    return tag + rest;
}

QString Argb(const QColor& aColour)
{
    // QColor gives "#AARRGGBB", and this drops the '#'. For example, opaque red becomes
    // "FFFF0000".
    return aColour.name(QColor::HexArgb).mid(1).toUpper();
}

// A font entry with its colour replaced; the colour goes where the schema orders it
// (after the size, before the name).
QString WithColour(const QString& aFont, const QColor& aColour)
{
    QString font = aFont;
    // Removes both the self-closing and the open form of any existing color child, so the font has
    // exactly one colour afterwards.
    font.remove(QRegularExpression(QStringLiteral("<(\\w+:)?color\\b[^>]*/>")));
    font.remove(QRegularExpression(QStringLiteral("<(\\w+:)?color\\b[^>]*>.*?</(\\w+:)?color>")));
    const QString colour = QStringLiteral("<color rgb=\"") + Argb(aColour) + QStringLiteral("\"/>");
    // A font that is one self-closing tag, such as "<font/>", is opened up so it can hold the
    // colour.
    if (font.endsWith(QLatin1String("/>")) && StartTagEnd(font) == font.size()) {
        font.chop(2);
        return font + QLatin1Char('>') + colour + QStringLiteral("</font>");
    }
    // Tries the names in this order and inserts the colour before the first one present. If none
    // is present, the colour goes before the font's end tag.
    for (const char* next : {"name", "family", "charset", "scheme"}) {
        const int at = font.indexOf(QRegularExpression(QStringLiteral("<(\\w+:)?%1\\b").arg(QLatin1String(next))));
        if (at >= 0)
            return font.insert(at, colour);
    }
    return font.insert(font.lastIndexOf(QLatin1Char('<')), colour);
}

} // namespace

bool cStyleSheet::Read(const QByteArray& aXml)
{
    *this = cStyleSheet();
    iText = QString::fromUtf8(aXml);
    QXmlStreamReader reader(iText);
    int depth = 0;
    List* list = nullptr;
    int itemStart = -1;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // After a start token this offset is just past the start tag, and after an end token it is
        // just past the element. All the positions below are based on it.
        const qint64 offset = reader.characterOffset();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringRef name = reader.name();
            if (depth == 1) {
                iRootName = reader.qualifiedName().toString();
                iRootTagEnd = int(offset);
            } else if (depth == 2) {
                // Only children of the root are recognised as lists. Elements at depth 3 are
                // captured as items only while one of these lists is open.
                list = name == QLatin1String("numFmts") ? &iNumberFormats
                       : name == QLatin1String("fonts") ? &iFonts
                       : name == QLatin1String("fills") ? &iFills
                       : name == QLatin1String("cellXfs") ? &iCellStyles
                                                          : nullptr;
                if (list) {
                    list->iFound = true;
                    list->iName = reader.qualifiedName().toString();
                    list->iStart = TagStart(iText, offset);
                    list->iTagEnd = int(offset);
                    // A self-closing list has no end tag to insert into. Splice later writes it
                    // out as an open and close pair.
                    list->iSelfClosing = iText.midRef(int(offset) - 2, 2) == QLatin1String("/>");
                }
            } else if (depth == 3 && list) {
                itemStart = TagStart(iText, offset);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 3 && list && itemStart >= 0) {
                // Each item is kept from its '<' to the end of its element, including any nested
                // children. The whitespace between items is not kept in iItems.
                list->iItems.append(iText.mid(itemStart, int(offset) - itemStart));
                itemStart = -1;
            } else if (depth == 2 && list) {
                list->iEnd = int(offset);
                // Items are later inserted at iContentEnd, which is just before the list's end
                // tag.
                list->iContentEnd = list->iSelfClosing ? list->iTagEnd : TagStart(iText, offset);
                list->iOwnItems = list->iItems.size();
                list = nullptr;
            }
            --depth;
        }
    }
    // The number formats list is optional and the others are not. A style sheet with no cell
    // styles has no style 0 to derive from.
    if (reader.hasError() || !iFonts.iFound || !iFills.iFound || !iCellStyles.iFound || iCellStyles.iItems.isEmpty())
        return false;
    for (const QString& format : qAsConst(iNumberFormats.iItems)) {
        const QString id = Attribute(format, QStringLiteral("numFmtId"));
        iFormatIds.insert(Attribute(format, QStringLiteral("formatCode")), id);
        // New format ids start after the largest existing one. For example, ids 164 and 170 make
        // the next id 171, and with no numFmts the next id stays 164.
        iNextFormatId = std::max(iNextFormatId, id.toInt() + 1);
    }
    iReadable = true;
    return true;
}

QString cStyleSheet::Added(List& aList, const QString& aItem)
{
    aList.iItems.append(aItem);
    iChanged = true;
    // Returns the index of the appended item, which is its position in the list including the
    // part's own items.
    return QString::number(aList.iItems.size() - 1);
}

QString cStyleSheet::NumberFormatId(const QString& aCode)
{
    const auto builtIn = BuiltInFormats().constFind(aCode);
    if (builtIn != BuiltInFormats().constEnd())
        return *builtIn;
    const auto own = iFormatIds.constFind(aCode);
    if (own != iFormatIds.constEnd())
        return *own;
    // Records the new code in iFormatIds, so asking for the same code again returns this id
    // without adding another numFmt.
    const QString id = QString::number(iNextFormatId++);
    iNumberFormats.iItems.append(QStringLiteral("<numFmt numFmtId=\"") + id + QStringLiteral("\" formatCode=\"")
                                 + cSheetXml::Escaped(aCode, true) + QStringLiteral("\"/>"));
    iFormatIds.insert(aCode, id);
    iChanged = true;
    return id;
}

QString cStyleSheet::Derived(const QString& aBase, const cCellFormat& aFormat)
{
    if (!iReadable || aFormat.IsEmpty())
        return aBase;
    // An empty base means style 0. A base that is out of range or not a number is returned
    // unchanged, with nothing derived.
    const int base = aBase.isEmpty() ? 0 : aBase.toInt();
    if (base < 0 || base >= iCellStyles.iItems.size())
        return aBase;
    // Caches by base index plus format key. Two edits asking for the same look on the same base
    // share one cellXfs entry instead of adding two.
    const QString key = QString::number(base) + QLatin1Char('\x1e') + aFormat.Key();
    const auto known = iDerived.constFind(key);
    if (known != iDerived.constEnd())
        return *known;

    QString style = iCellStyles.iItems.at(base);
    if (!aFormat.iNumberFormat.isEmpty()) {
        style = WithAttribute(style, QStringLiteral("numFmtId"), NumberFormatId(aFormat.iNumberFormat));
        style = WithAttribute(style, QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
    }
    if (aFormat.iFont.isValid()) {
        // A style without fontId gives 0 through toInt. If the font list is empty or the index is
        // out of range, the colour is applied to an empty "<font/>".
        const int font = Attribute(style, QStringLiteral("fontId")).toInt();
        const QString own = font >= 0 && font < iFonts.iItems.size() ? iFonts.iItems.at(font) : QStringLiteral("<font/>");
        style = WithAttribute(style, QStringLiteral("fontId"), Added(iFonts, WithColour(own, aFormat.iFont)));
        style = WithAttribute(style, QStringLiteral("applyFont"), QStringLiteral("1"));
    }
    if (aFormat.iFill.isValid()) {
        // A solid pattern fill carries its colour in fgColor. bgColor indexed 64 is the system
        // background, which spreadsheets write for solid fills.
        const QString fill = QStringLiteral("<fill><patternFill patternType=\"solid\"><fgColor rgb=\"") + Argb(aFormat.iFill)
                             + QStringLiteral("\"/><bgColor indexed=\"64\"/></patternFill></fill>");
        style = WithAttribute(style, QStringLiteral("fillId"), Added(iFills, fill));
        style = WithAttribute(style, QStringLiteral("applyFill"), QStringLiteral("1"));
    }
    // The new cellXfs index is the list's size before the append. For example, with 5 cell styles
    // the first derived style is "5".
    const QString index = Added(iCellStyles, style);
    iDerived.insert(key, index);
    return index;
}

// The list with its derived items and its count set again.
QString cStyleSheet::Splice(const List& aList) const
{
    QString start;
    QString end;
    // iEnd is set only for lists found in the part. A list with iEnd 0 is written out whole below.
    if (aList.iEnd > 0) {
        start = iText.mid(aList.iStart, aList.iTagEnd - aList.iStart);
        if (aList.iSelfClosing) {
            start.chop(2);
            start += QLatin1Char('>');
            end = QStringLiteral("</") + aList.iName + QLatin1Char('>');
        } else {
            end = iText.mid(aList.iContentEnd, aList.iEnd - aList.iContentEnd);
        }
        // The end tag is appended only so WithAttribute gets a whole element. The count then
        // covers both the part's own items and the derived ones, and the end tag is cut off again
        // after the count is set.
        start = WithAttribute(start + end, QStringLiteral("count"), QString::number(aList.iItems.size()));
        start.chop(end.size());
        // Keeps the list's original content, including whitespace, and appends only the derived
        // items before the end tag.
        return start + iText.mid(aList.iTagEnd, aList.iContentEnd - aList.iTagEnd)
               + aList.iItems.mid(aList.iOwnItems).join(QString()) + end;
    }
    // A list the part did not have (only the number formats can be missing).
    return QStringLiteral("<numFmts count=\"") + QString::number(aList.iItems.size()) + QStringLiteral("\">")
           + aList.iItems.join(QString()) + QStringLiteral("</numFmts>");
}

QByteArray cStyleSheet::Xml() const
{
    // With nothing derived, the part's text is returned unchanged.
    if (!iChanged)
        return iText.toUtf8();
    QVector<const List*> lists;
    for (const List* list : {&iNumberFormats, &iFonts, &iFills, &iCellStyles})
        if (list->iItems.size() > list->iOwnItems)
            lists.append(list);
    // Lists are spliced in the order they appear in the text, so the copy moves forward through
    // it. A missing numFmts has iStart 0, so it is handled first.
    std::sort(lists.begin(), lists.end(), [](const List* a, const List* b) { return a->iStart < b->iStart; });
    QString out;
    int position = 0;
    for (const List* list : qAsConst(lists)) {
        if (list->iEnd == 0) {
            // New number formats come first in the style sheet.
            out += iText.midRef(position, iRootTagEnd - position) + Splice(*list);
            position = iRootTagEnd;
            continue;
        }
        out += iText.midRef(position, list->iStart - position);
        out += Splice(*list);
        position = list->iEnd;
    }
    // Copies everything after the last replaced list unchanged.
    out += iText.midRef(position);
    return out.toUtf8();
}
