#pragma once

#include "app/cUserLevel.h"

#include <QList>
#include <QVector>

class QWidget;

// Applies a user level to the window's widgets: every group of the level table that has
// an object name is looked up below the given roots, locked, and unlocked again when the
// decision names it; the service file tools (frFiles) are shown only when the decision
// says so and hidden otherwise. The record groups without an object name are the
// window's own business (cUserLevel::GroupObjectName is empty for them).
class cUserLevelGroups
{
public:
    // Returns the named groups of the level table that were not found under aRoots.
    static QVector<cUserLevel::eGroup> Apply(const QList<QWidget*>& aRoots, const cUserLevel::Decision& aDecision);

    // The widgets below aRoots (the roots included) with this object name.
    static QList<QWidget*> Find(const QList<QWidget*>& aRoots, const QString& aObjectName);
};
