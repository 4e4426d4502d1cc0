/*
 * Gives a menu level's display name: top name, a space, bottom name.
 */
#include "reports/cMenuLevel.h"

QString cMenuLevel::Name() const
{
    return iTopName + QLatin1Char(' ') + iBottomName;
}
