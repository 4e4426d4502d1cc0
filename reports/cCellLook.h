#pragma once
// The colours of a graded cell in the results tables: in range black on white, above
// the upper limit red on light grey, below the lower limit dark yellow on light grey;
// a negative measured value is written in blue over whichever background it has.
// Cells that are not graded keep the view's own colours.

#include <QColor>
#include <QVariant>

enum class eCellLook {
    Plain,      // not graded: the view's colours
    InRange,
    High,
    Low,
};

class cCellLook
{
public:
    static const QColor GREY_BACKGROUND;    // rgb(200, 200, 200)

    // The colours as model data (Qt::ForegroundRole, Qt::BackgroundRole): a QColor, or
    // invalid where the view's colour stays.
    static QVariant Foreground(eCellLook aLook, bool aNegative);
    static QVariant Background(eCellLook aLook);
};
