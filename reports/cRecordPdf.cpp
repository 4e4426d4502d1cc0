/*
 * Draws a multi-page A4 tightening report PDF for one or more records, painting with QPainter onto
 * a QPdfWriter. Write first counts every record's pages with PageCount, so that footers can say
 * "Page n of m", then opens a QSaveFile and hands each record in turn to
 * cPainterPages::DrawRecord. DrawRecord builds the display rows and draws the header and the
 * moment chart on the record's first page. It then splits the table over as many pages as needed,
 * with the signature after the last row and a footer on every page. All geometry is in
 * millimetres, which Dots converts to device dots.
 */
#include "reports/cRecordPdf.h"

#include "records/cAlgorithm.h"
#include "reports/cCellLook.h"
#include "reports/cResultsModel.h"
#include "reports/cVerdict.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

// The page is laid out in millimetres from its top left corner: the header and the chart
// on the first page of a record, the table below them and on further pages, the signature
// under the table's last row, the footer at the bottom of every page.
namespace {

// All drawing is at this resolution, and Dots converts millimetres to it: 25.4 mm gives 300 dots,
// and the 210 mm page width about 2480.
const int RESOLUTION = 300;     // dots per inch of the drawing
const double PAGE_WIDTH = 210;
const double PAGE_HEIGHT = 297;
const double MARGIN = 15;
// This is 180 mm, the width the table columns add up to.
const double CONTENT_WIDTH = PAGE_WIDTH - 2 * MARGIN;
// This is 285 mm, so the footer rule sits 12 mm above the paper's bottom edge.
const double FOOTER_TOP = PAGE_HEIGHT - 12;
const double HEADER_TOP = MARGIN;
const double CHART_TOP = 72;
const double CHART_HEIGHT = 68;
// The table starts 6 mm below the chart, which ends at CHART_TOP + CHART_HEIGHT = 140 mm.
const double FIRST_TABLE_TOP = 146;
const double ROW_HEIGHT = 5;
const double HEADING_HEIGHT = 7;
const double SIGNATURE_HEIGHT = 24;
// Table columns: number, date and time, moment, angle, second moment, result.
const double COLUMN_WIDTHS[] = {14, 42, 32, 28, 34, 30};
// Must match the number of entries in COLUMN_WIDTHS and in the table's heading, cell, look and
// negative arrays.
const int COLUMN_COUNT = 6;
const QColor GRID_COLOUR(190, 190, 190);
const QColor HEADING_FILL(217, 217, 217);

double Dots(double aMm)
{
    return aMm * RESOLUTION / 25.4;
}

// Takes a rectangle in millimetres and returns it in dots.
QRectF Box(double aLeft, double aTop, double aWidth, double aHeight)
{
    return QRectF(Dots(aLeft), Dots(aTop), Dots(aWidth), Dots(aHeight));
}

QFont Font(double aPoints, bool aBold = false)
{
    QFont font;
    font.setPointSizeF(aPoints);
    font.setBold(aBold);
    return font;
}

QString Two(int aValue)
{
    return QStringLiteral("%1").arg(aValue, 2, 10, QLatin1Char('0'));
}

// One measured bolt as the results page shows it.
struct Row
{
    // iNumber is the bolt's number from 1. The strings are the finished cell texts, and
    // iMomentValue is the moment's magnitude that the chart plots.
    int iNumber = 0;
    QString iDateTime;
    QString iMoment;
    QString iAngle;
    QString iSecondMoment;
    cResultGrade iGrade;
    double iMomentValue = 0;
};

// Draws the pages of every record through one painter. It keeps references to the input and the
// painter, so both must outlive it. iPage counts the pages finished by DrawFooter, and iTotalPages
// is the count Write worked out beforehand.
class cPainterPages
{
public:
    cPainterPages(const cRecordPdf::Input& aInput, QPainter& aPainter, int aTotalPages)
        : iInput(aInput)
        , iPainter(aPainter)
        , iTotalPages(aTotalPages)
    {
    }

    void DrawRecord(const cRecordPdf::Record& aRecord, bool aFirstOfDocument, QPdfWriter& aWriter);

private:
    QString Unit() const
    {
        // Translated in the cResultsModel context, so the PDF uses the same unit names as the
        // results page.
        return iInput.iUnits == cResultsModel::UNITS_KGSM ? QCoreApplication::translate("cResultsModel", "kgsm")
                                                          : QCoreApplication::translate("cResultsModel", "Nm");
    }
    QVector<Row> Rows(const cRecordFile& aFile) const;
    void Text(const QRectF& aBox, const QString& aText, int aFlags, const QFont& aFont, const QColor& aColour = Qt::black);
    void DrawHeader(const cRecordPdf::Record& aRecord, const QVector<Row>& aRows);
    void DrawChart(const RecordHeader& aHeader, const QVector<Row>& aRows);
    double DrawTable(const QVector<Row>& aRows, int aFirst, int aCount, double aTop);
    void DrawSignature(double aTop);
    void DrawFooter(const QString& aRecordName);

    const cRecordPdf::Input& iInput;
    QPainter& iPainter;
    int iTotalPages = 0;
    int iPage = 0;
};

void cPainterPages::Text(const QRectF& aBox, const QString& aText, int aFlags, const QFont& aFont, const QColor& aColour)
{
    iPainter.setFont(aFont);
    iPainter.setPen(aColour);
    iPainter.drawText(aBox, aFlags, aText);
}

QVector<Row> cPainterPages::Rows(const cRecordFile& aFile) const
{
    const RecordHeader& header = aFile.iHeader;
    // Takes only as many entries as the header's bolt count allows and no more than are stored: a
    // bolt count of 10 with 12 entries gives 10 rows, and with 8 entries 8 rows.
    const int count = std::min(int(header.iBoltCount), aFile.iEntries.size());
    const bool withTime = header.iAlgorithm != cResultsModel::ALGORITHM_WITHOUT_TIME;
    const bool withAngle = cVerdict::ControlsAngle(header.iAlgorithm);
    QVector<Row> rows;
    for (int position = 0; position < count; ++position) {
        const MeasureEntry& entry = aFile.iEntries.at(position);
        Row row;
        row.iNumber = position + 1;
        // The stored year is offset by MeasureEntry::YEAR_BASE. Records without time get an empty
        // cell.
        row.iDateTime = withTime ? QStringLiteral("%1.%2.%3 %4:%5:%6")
                                       .arg(Two(entry.iDay), Two(entry.iMonth))
                                       .arg(int(entry.iYear) + MeasureEntry::YEAR_BASE)
                                       .arg(Two(entry.iHour), Two(entry.iMinute), Two(entry.iSecond))
                                 : QString();
        row.iMomentValue = std::fabs(entry.iMoment);
        row.iMoment = iInput.iNumbers.Fixed(row.iMomentValue, 2);
        row.iAngle = withAngle ? iInput.iNumbers.Fixed(std::fabs(entry.iAngle), 1) : QStringLiteral("-");
        // A second moment within RESULTS_ZERO shows "-", and DrawTable then leaves that cell
        // uncoloured.
        row.iSecondMoment = std::fabs(entry.iSecondMoment) > cVerdict::RESULTS_ZERO
                                ? iInput.iNumbers.Fixed(std::fabs(entry.iSecondMoment), 2)
                                : QStringLiteral("-");
        // The grade drives the OK/NG text, the cell colours and the chart dots.
        row.iGrade = cVerdict::Results(header, entry);
        rows.append(row);
    }
    return rows;
}

void cPainterPages::DrawHeader(const cRecordPdf::Record& aRecord, const QVector<Row>& aRows)
{
    const RecordHeader& header = aRecord.iFile.iHeader;
    const cTemplateTexts& texts = iInput.iTexts;
    // The title and the date share one box, the title aligned left and the date right.
    Text(Box(MARGIN, HEADER_TOP, CONTENT_WIDTH, 9), cRecordPdf::tr("Tightening report"), Qt::AlignLeft | Qt::AlignVCenter,
         Font(16, true));
    Text(Box(MARGIN, HEADER_TOP, CONTENT_WIDTH, 9), iInput.iNow.iDate + QStringLiteral("  ") + iInput.iNow.iTime,
         Qt::AlignRight | Qt::AlignVCenter, Font(10));
    Text(Box(MARGIN, HEADER_TOP + 9, CONTENT_WIDTH, 6), cRecordPdf::tr("Record %1").arg(aRecord.iName),
         Qt::AlignLeft | Qt::AlignVCenter, Font(9), Qt::darkGray);

    const bool withAngle = cVerdict::ControlsAngle(header.iAlgorithm);
    const QString unit = Unit();
    // OK rows are counted for the Result line; all the rest count as NG.
    int ok = 0;
    for (const Row& row : aRows)
        ok += row.iGrade.iOk ? 1 : 0;
    // The loop below walks both lists by the same index, so left and right must keep the same
    // length.
    const QVector<QPair<QString, QString>> left = {
        {cRecordPdf::tr("Key"), iInput.iKeyName},
        {cRecordPdf::tr("Operator"), texts.OperatorName(header.iOperator)},
        {cRecordPdf::tr("Wheel"), texts.WheelText(header.iWheel)},
        {cRecordPdf::tr("Assembly unit"), texts.AssemblyName(header.iAssembly)},
        {cRecordPdf::tr("Operation number"), header.OperationNumber()},
    };
    const QVector<QPair<QString, QString>> right = {
        {cRecordPdf::tr("Algorithm"), cAlgorithm::Name(header.iAlgorithm)},
        {cRecordPdf::tr("Moment limits"), iInput.iNumbers.Fixed(header.iLowMoment, 2) + QStringLiteral(" – ")
                                              + iInput.iNumbers.Fixed(header.iHighMoment, 2) + QLatin1Char(' ') + unit},
        {cRecordPdf::tr("Angle limits"), withAngle ? iInput.iNumbers.Fixed(header.iLowAngle, 1) + QStringLiteral(" – ")
                                                         + iInput.iNumbers.Fixed(header.iHighAngle, 1) + QStringLiteral(" °")
                                                   : QStringLiteral("-")},
        {cRecordPdf::tr("Bolts measured"), cRecordPdf::tr("%1 of %2").arg(aRows.size()).arg(header.iBoltCount)},
        {cRecordPdf::tr("Result"), cRecordPdf::tr("%1 OK, %2 NG").arg(ok).arg(aRows.size() - ok)},
    };
    // The detail rows start 33 mm from the top of the page, each 7 mm below the one before.
    const double top = HEADER_TOP + 18;
    // The labels of the right half are the longer ones (also in Russian).
    const double half = CONTENT_WIDTH / 2 - 8;
    // The right column starts at MARGIN + 82 mm with a 38 mm label, which leaves 60 mm for its
    // values.
    const double RIGHT_LABEL_WIDTH = 38;
    for (int i = 0; i < left.size(); ++i) {
        const double y = top + i * 7;
        Text(Box(MARGIN, y, 36, 6), left.at(i).first + QLatin1Char(':'), Qt::AlignLeft | Qt::AlignVCenter, Font(9, true));
        // Value boxes are 1 mm taller than the labels and start 0.5 mm higher, so a wrapped value
        // still fits its row.
        Text(Box(MARGIN + 36, y - 0.5, half - 38, 7), left.at(i).second,
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, Font(9));
        Text(Box(MARGIN + half, y, RIGHT_LABEL_WIDTH, 6), right.at(i).first + QLatin1Char(':'),
             Qt::AlignLeft | Qt::AlignVCenter, Font(9, true));
        // Only the last right-hand line, Result, is drawn larger, bold and red, and only when some
        // bolt is NG.
        const bool anyNg = i == right.size() - 1 && ok < aRows.size();
        Text(Box(MARGIN + half + RIGHT_LABEL_WIDTH, y - 0.5, CONTENT_WIDTH - half - RIGHT_LABEL_WIDTH, 7), right.at(i).second,
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, Font(anyNg ? 9 : 8, anyNg),
             anyNg ? QColor(Qt::red) : QColor(Qt::black));
    }
    const QString product = header.ProductNumber();
    // The product number is written as a sixth row at 68 mm, above the chart title at CHART_TOP.
    if (!product.isEmpty())
        Text(Box(MARGIN, top + 5 * 7, CONTENT_WIDTH, 6), cRecordPdf::tr("Product number") + QStringLiteral(": ") + product,
             Qt::AlignLeft | Qt::AlignVCenter, Font(9));
}

void cPainterPages::DrawChart(const RecordHeader& aHeader, const QVector<Row>& aRows)
{
    // The plot area is 29 mm from the paper's left edge to leave room for the scale labels; it is
    // 164 mm wide, starts 78 mm down and is 54 mm high.
    const double left = MARGIN + 14;
    const double width = CONTENT_WIDTH - 16;
    const double top = CHART_TOP + 6;
    const double height = CHART_HEIGHT - 14;
    Text(Box(MARGIN, CHART_TOP, CONTENT_WIDTH, 6), cRecordPdf::tr("Moments of the bolts against the limits, %1").arg(Unit()),
         Qt::AlignLeft | Qt::AlignVCenter, Font(9, true));

    // A scale of round steps that holds both limits and every moment, with room around
    // them, so that the band between the limits fills most of the height.
    double lowest = std::min<double>(aHeader.iLowMoment, aHeader.iHighMoment);
    double highest = std::max<double>(aHeader.iHighMoment, aHeader.iLowMoment);
    for (const Row& row : aRows) {
        lowest = std::min(lowest, row.iMomentValue);
        highest = std::max(highest, row.iMomentValue);
    }
    // The span has a floor of 1, or of 5 % of the highest value, so equal limits and moments still
    // give a scale. Example: with limits 10 and 20 and moments between them, span is 10, rough
    // 2.8, magnitude 1 and step 5. The bottom is then 5·floor(8/5) = 5 and the top 5·ceil(22/5) =
    // 25, giving grid lines at 5, 10, 15, 20 and 25.
    const double span = std::max(highest - lowest, std::max(1.0, highest * 0.05));
    const double rough = span * 1.4 / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    // Takes the first of 1, 2, 2.5, 5 and 10 times the power of ten that reaches rough.
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= rough)
            break;
    }
    // The scale never goes below zero.
    const double bottomValue = std::max(0.0, step * std::floor((lowest - span * 0.2) / step));
    const double topValue = step * std::ceil((highest + span * 0.2) / step);
    // Maps a value to millimetres, with topValue at the plot's top edge and bottomValue at its
    // bottom edge.
    const auto y = [&](double aValue) { return top + height * (1 - (aValue - bottomValue) / (topValue - bottomValue)); };
    // At least 1, so x never divides by zero for a record without rows.
    const int count = std::max(1, aRows.size());
    // Each bolt sits in the middle of its own slot: with 10 bolts, bolt 1 is 5 % of the width from
    // the left edge.
    const auto x = [&](int aNumber) { return left + width * (aNumber - 0.5) / count; };

    // Label decimals follow the step: a step of 5 gives 0 decimals, 0.5 gives 1 and 0.05 gives 2.
    const int decimals = step < 1 ? (step < 0.1 ? 2 : 1) : 0;
    // The half-step slack lets the top line still be drawn despite rounding in the repeated
    // additions.
    for (double value = bottomValue; value <= topValue + step / 2; value += step) {
        iPainter.setPen(QPen(GRID_COLOUR, Dots(0.2)));
        iPainter.drawLine(QPointF(Dots(left), Dots(y(value))), QPointF(Dots(left + width), Dots(y(value))));
        Text(Box(MARGIN, y(value) - 2.5, 12, 5), iInput.iNumbers.Fixed(value, decimals), Qt::AlignRight | Qt::AlignVCenter,
             Font(7));
    }
    // The frame is drawn after the grid, so it covers the ends of the grid lines.
    iPainter.setPen(QPen(Qt::black, Dots(0.3)));
    iPainter.drawRect(Box(left, top, width, height));

    // The limits, dashed in the colours of a value beyond each.
    const struct
    {
        double iValue;
        QColor iColour;
        QString iLabel;
    } limits[] = {{aHeader.iHighMoment, cCellLook::Foreground(eCellLook::High, false).value<QColor>(), cRecordPdf::tr("upper limit")},
                  {aHeader.iLowMoment, cCellLook::Foreground(eCellLook::Low, false).value<QColor>(), cRecordPdf::tr("lower limit")}};
    // The upper limit's label above its line, the lower one's below.
    bool above = true;
    // The upper limit comes first in the array, so it alone gets its label above its line.
    for (const auto& limit : limits) {
        iPainter.setPen(QPen(limit.iColour, Dots(0.4), Qt::DashLine));
        iPainter.drawLine(QPointF(Dots(left), Dots(y(limit.iValue))), QPointF(Dots(left + width), Dots(y(limit.iValue))));
        Text(Box(left + width - 50, above ? y(limit.iValue) - 4.5 : y(limit.iValue) + 0.3, 49, 4.2),
             limit.iLabel + QLatin1Char(' ') + iInput.iNumbers.Fixed(limit.iValue, 2),
             Qt::AlignRight | (above ? Qt::AlignBottom : Qt::AlignTop), Font(7), limit.iColour);
        above = false;
    }

    // The run: a grey line through the bolts, each a dot in its verdict's colour.
    if (!aRows.isEmpty()) {
        QPainterPath run;
        for (int i = 0; i < aRows.size(); ++i) {
            const QPointF point(Dots(x(aRows.at(i).iNumber)), Dots(y(aRows.at(i).iMomentValue)));
            if (i == 0)
                run.moveTo(point);
            else
                run.lineTo(point);
        }
        iPainter.setPen(QPen(Qt::gray, Dots(0.3)));
        iPainter.drawPath(run);
        for (const Row& row : aRows) {
            const eCellLook look = row.iGrade.iMoment;
            // A moment beyond a limit takes that limit's colour. Within the limits, the dot is
            // black for an OK bolt and red for a bolt that is NG on another grade.
            const QColor colour = look == eCellLook::High ? cCellLook::Foreground(look, false).value<QColor>()
                                  : look == eCellLook::Low ? cCellLook::Foreground(look, false).value<QColor>()
                                  : row.iGrade.iOk         ? QColor(Qt::black)
                                                           : QColor(Qt::red);
            iPainter.setPen(Qt::NoPen);
            iPainter.setBrush(colour);
            iPainter.drawEllipse(QPointF(Dots(x(row.iNumber)), Dots(y(row.iMomentValue))), Dots(0.9), Dots(0.9));
        }
        iPainter.setBrush(Qt::NoBrush);
    }
    // Bolt numbers along the bottom, at most about twenty.
    const int every = std::max(1, (count + 19) / 20);
    for (int number = 1; number <= count; number += every)
        Text(Box(x(number) - 5, top + height + 0.5, 10, 4), QString::number(number), Qt::AlignCenter, Font(7));
    Text(Box(left, top + height + 4, width, 4), cRecordPdf::tr("Bolt"), Qt::AlignCenter, Font(7), Qt::darkGray);
}

// Draws the heading row at aTop and rows aFirst to aFirst + aCount − 1 below it, then returns the
// bottom of the last row in millimetres. An aCount of 0 draws only the heading.
double cPainterPages::DrawTable(const QVector<Row>& aRows, int aFirst, int aCount, double aTop)
{
    const QString unit = Unit();
    const QStringList headings = {cRecordPdf::tr("№"),
                                  cRecordPdf::tr("Date and time"),
                                  cRecordPdf::tr("Moment, %1").arg(unit),
                                  cRecordPdf::tr("Angle, gradus"),
                                  cRecordPdf::tr("Corrected defect, %1").arg(unit),
                                  cRecordPdf::tr("Result OK/NG")};
    double left = MARGIN;
    iPainter.setPen(QPen(Qt::black, Dots(0.2)));
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        // Fill first, then border, then text, so the border and the text lie over the fill.
        iPainter.fillRect(Box(left, aTop, COLUMN_WIDTHS[column], HEADING_HEIGHT), HEADING_FILL);
        iPainter.setPen(QPen(Qt::black, Dots(0.2)));
        iPainter.drawRect(Box(left, aTop, COLUMN_WIDTHS[column], HEADING_HEIGHT));
        Text(Box(left, aTop, COLUMN_WIDTHS[column], HEADING_HEIGHT), headings.at(column),
             Qt::AlignCenter | Qt::TextWordWrap, Font(7.5, true));
        left += COLUMN_WIDTHS[column];
    }
    double y = aTop + HEADING_HEIGHT;
    for (int i = aFirst; i < aFirst + aCount; ++i) {
        const Row& row = aRows.at(i);
        const cResultGrade& grade = row.iGrade;
        const QString cells[] = {QString::number(row.iNumber), row.iDateTime, row.iMoment, row.iAngle, row.iSecondMoment,
                                 grade.iOk ? QStringLiteral("OK") : QStringLiteral("NG")};
        // The colours of the results page; the verdict of an NG row marked as a value
        // above its limit.
        const eCellLook looks[] = {eCellLook::Plain, eCellLook::Plain, grade.iMoment, grade.iAngle,
                                   row.iSecondMoment == QLatin1String("-") ? eCellLook::Plain : grade.iSecondMoment,
                                   grade.iOk ? eCellLook::Plain : eCellLook::High};
        const bool negative[] = {false, false, grade.iMomentNegative, false, grade.iSecondMomentNegative, false};
        left = MARGIN;
        for (int column = 0; column < COLUMN_COUNT; ++column) {
            const QRectF box = Box(left, y, COLUMN_WIDTHS[column], ROW_HEIGHT);
            const QVariant fill = cCellLook::Background(looks[column]);
            // White backgrounds and looks without a colour are not filled, which leaves the page
            // showing through.
            if (fill.canConvert<QColor>() && fill.value<QColor>() != QColor(Qt::white))
                iPainter.fillRect(box, fill.value<QColor>());
            iPainter.setPen(QPen(GRID_COLOUR, Dots(0.2)));
            iPainter.drawRect(box);
            const QVariant text = cCellLook::Foreground(looks[column], negative[column]);
            // Only the result cell of an NG row is bold.
            Text(box, cells[column], Qt::AlignCenter, Font(8, column == COLUMN_COUNT - 1 && !grade.iOk),
                 text.canConvert<QColor>() ? text.value<QColor>() : QColor(Qt::black));
            left += COLUMN_WIDTHS[column];
        }
        y += ROW_HEIGHT;
    }
    return y;
}

// Starts 8 mm below the table. It draws a signature line from 32 to 92 mm and a name line from 100
// mm to the content's right edge, with the controller's name over the name line and captions under
// both.
void cPainterPages::DrawSignature(double aTop)
{
    const double y = aTop + 8;
    Text(Box(MARGIN, y, 30, 6), cRecordPdf::tr("Controller:"), Qt::AlignLeft | Qt::AlignBottom, Font(9, true));
    iPainter.setPen(QPen(Qt::black, Dots(0.3)));
    iPainter.drawLine(QPointF(Dots(MARGIN + 32), Dots(y + 6)), QPointF(Dots(MARGIN + 92), Dots(y + 6)));
    iPainter.drawLine(QPointF(Dots(MARGIN + 100), Dots(y + 6)), QPointF(Dots(MARGIN + CONTENT_WIDTH), Dots(y + 6)));
    Text(Box(MARGIN + 100, y, CONTENT_WIDTH - 100, 6), iInput.iController, Qt::AlignCenter | Qt::AlignBottom, Font(9));
    Text(Box(MARGIN + 32, y + 6.5, 60, 4), cRecordPdf::tr("(sign)"), Qt::AlignCenter, Font(7), Qt::darkGray);
    Text(Box(MARGIN + 100, y + 6.5, CONTENT_WIDTH - 100, 4), cRecordPdf::tr("(name)"), Qt::AlignCenter, Font(7),
         Qt::darkGray);
}

void cPainterPages::DrawFooter(const QString& aRecordName)
{
    // Incremented first, so the first page is 1. DrawRecord calls this exactly once per page,
    // which keeps the count in step with the newPage calls and the precomputed total.
    ++iPage;
    iPainter.setPen(QPen(GRID_COLOUR, Dots(0.2)));
    iPainter.drawLine(QPointF(Dots(MARGIN), Dots(FOOTER_TOP)), QPointF(Dots(MARGIN + CONTENT_WIDTH), Dots(FOOTER_TOP)));
    // The key name goes in front of the record name when there is one.
    Text(Box(MARGIN, FOOTER_TOP + 1, CONTENT_WIDTH, 5), iInput.iKeyName.isEmpty() ? aRecordName
                                                                                   : iInput.iKeyName + QStringLiteral(" · ") + aRecordName,
         Qt::AlignLeft | Qt::AlignVCenter, Font(7.5), Qt::darkGray);
    Text(Box(MARGIN, FOOTER_TOP + 1, CONTENT_WIDTH, 5), cRecordPdf::tr("Page %1 of %2").arg(iPage).arg(iTotalPages),
         Qt::AlignRight | Qt::AlignVCenter, Font(7.5), Qt::darkGray);
}

void cPainterPages::DrawRecord(const cRecordPdf::Record& aRecord, bool aFirstOfDocument, QPdfWriter& aWriter)
{
    const QVector<Row> rows = Rows(aRecord.iFile);
    // The writer starts on a page of its own, so only later records open a new one.
    if (!aFirstOfDocument)
        aWriter.newPage();
    DrawHeader(aRecord, rows);
    DrawChart(aRecord.iFile.iHeader, rows);
    int first = 0;
    int capacity = cRecordPdf::FIRST_PAGE_ROWS;
    double top = FIRST_TABLE_TOP;
    // The first page takes up to FIRST_PAGE_ROWS rows from 146 mm, and each further page up to
    // NEXT_PAGE_ROWS from the top margin. A record without rows still gets one page: count is 0,
    // first is already at the end, and the heading, signature and footer are drawn.
    for (;;) {
        const int count = std::min(capacity, rows.size() - first);
        const double end = DrawTable(rows, first, count, top);
        first += count;
        if (first >= rows.size()) {
            DrawSignature(end);
            DrawFooter(aRecord.iName);
            return;
        }
        // A page that is not the record's last gets its footer before the page break.
        DrawFooter(aRecord.iName);
        aWriter.newPage();
        capacity = cRecordPdf::NEXT_PAGE_ROWS;
        top = MARGIN;
    }
}

} // namespace

// Must give the same count as DrawRecord's paging. Up to FIRST_PAGE_ROWS entries fit on one page,
// and the rest are split by ceiling division, so FIRST_PAGE_ROWS + 1 entries give 2 pages and 0
// entries give 1.
int cRecordPdf::PageCount(int aEntries)
{
    return aEntries <= FIRST_PAGE_ROWS ? 1 : 1 + (aEntries - FIRST_PAGE_ROWS + NEXT_PAGE_ROWS - 1) / NEXT_PAGE_ROWS;
}

QString cRecordPdf::FileName(const QString& aChosenName)
{
    // The extension is matched regardless of case, so a name ending in the upper-case extension is
    // kept as it is.
    return aChosenName.endsWith(QLatin1String(EXTENSION), Qt::CaseInsensitive) ? aChosenName
                                                                                : aChosenName + QLatin1String(EXTENSION);
}

bool cRecordPdf::Write(const QString& aPath, const Input& aInput, QString& aError)
{
    if (aInput.iRecords.isEmpty()) {
        aError = tr("There is no record for the PDF report.");
        return false;
    }
    int pages = 0;
    // Uses the same row count as Rows, so the total matches the pages actually drawn.
    for (const Record& record : aInput.iRecords)
        pages += PageCount(std::min(int(record.iFile.iHeader.iBoltCount), record.iFile.iEntries.size()));

    // The folder is created first. QSaveFile then writes to a temporary file that replaces aPath
    // only on commit.
    QDir().mkpath(QFileInfo(aPath).absolutePath());
    QSaveFile file(aPath);
    if (!file.open(QIODevice::WriteOnly)) {
        aError = tr("%1 cannot be written.").arg(aPath);
        return false;
    }
    {
        // The writer and the painter live in this block, so they are finished and destroyed before
        // the file is committed.
        QPdfWriter writer(&file);
        writer.setResolution(RESOLUTION);
        // Zero margins make the millimetre coordinates count from the paper's corner.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(tr("Tightening report"));
        writer.setCreator(QCoreApplication::applicationName());
        QPainter painter;
        if (!painter.begin(&writer)) {
            // Discards the temporary file, so aPath is left as it was.
            file.cancelWriting();
            aError = tr("%1 cannot be written.").arg(aPath);
            return false;
        }
        cPainterPages drawing(aInput, painter, pages);
        for (int i = 0; i < aInput.iRecords.size(); ++i)
            drawing.DrawRecord(aInput.iRecords.at(i), i == 0, writer);
        painter.end();
    }
    // A failed commit leaves no partial PDF at aPath.
    if (!file.commit()) {
        aError = tr("%1 cannot be written.").arg(aPath);
        return false;
    }
    return true;
}
