/*
 * Hides any widget; showing a parentless one only clears its explicit-hide flag, avoiding a
 * separate window.
 */
#include "ui/widgets/cWidgetVisibility.h"

#include <QWidget>

void cWidgetVisibility::SetShown(QWidget* aWidget, bool aShown)
{
    if (!aWidget)
        return;
    if (aWidget->parentWidget() || !aShown)
        aWidget->setVisible(aShown);
    else
        aWidget->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
}
