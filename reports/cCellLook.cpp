/*
 * Turns a cell's grade into the foreground and background values that a model returns for the
 * colour roles.
 */
#include "reports/cCellLook.h"

const QColor cCellLook::GREY_BACKGROUND(200, 200, 200);

QVariant cCellLook::Foreground(eCellLook aLook, bool aNegative)
{
    // This is tested before the grade, so a negative value is blue even in a Plain cell, while its
    // background still follows the grade.
    if (aNegative)
        return QColor(Qt::blue);
    switch (aLook) {
    case eCellLook::InRange:
        return QColor(Qt::black);
    case eCellLook::High:
        return QColor(Qt::red);
    case eCellLook::Low:
        return QColor(Qt::darkYellow);
    case eCellLook::Plain:
        break;
    }
    // Plain reaches this line and gives an invalid QVariant, so the view keeps its own colour.
    return QVariant();
}

QVariant cCellLook::Background(eCellLook aLook)
{
    switch (aLook) {
    case eCellLook::InRange:
        return QColor(Qt::white);
    case eCellLook::High:
    case eCellLook::Low:
        return GREY_BACKGROUND;
    case eCellLook::Plain:
        break;
    }
    return QVariant();
}
