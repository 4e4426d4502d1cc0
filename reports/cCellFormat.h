#pragma once
// What a report asks of a cell's look beyond its value: a number format (the digits a
// number is shown with) and the colours of its text and background. Whatever is left
// unset keeps the cell's own style; the workbook derives a style from the cell's own
// with only these changed, so borders, alignment and font stay as the template has them.

#include <QColor>
#include <QString>

class cCellFormat
{
public:
    QString iNumberFormat;      // a format code such as "0.00"; empty: the cell's own
    QColor iFont;               // text colour; invalid: the cell's own
    QColor iFill;               // solid background; invalid: the cell's own

    bool IsEmpty() const { return iNumberFormat.isEmpty() && !iFont.isValid() && !iFill.isValid(); }
    // The format code that shows aDecimals digits after the separator: "0", "0.0", "0.00" ...
    static QString DecimalsFormat(int aDecimals);
    // One text per distinct format, to share the derived styles.
    QString Key() const;
};
