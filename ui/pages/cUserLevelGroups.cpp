/*
 * Finds widgets by object name below a list of roots and applies a level decision to them. Each
 * named group is disabled unless the decision lists it, and the service-files widgets are shown or
 * hidden as the decision says. Apply returns the groups it found no widget for.
 */
#include "ui/pages/cUserLevelGroups.h"

#include "ui/widgets/cWidgetVisibility.h"

#include <QWidget>

// Each root is checked itself and then searched recursively. The contains checks keep a widget
// reached from two overlapping roots from being listed twice. Null roots are skipped.
QList<QWidget*> cUserLevelGroups::Find(const QList<QWidget*>& aRoots, const QString& aObjectName)
{
    QList<QWidget*> found;
    for (QWidget* root : aRoots) {
        if (!root)
            continue;
        if (root->objectName() == aObjectName && !found.contains(root))
            found.append(root);
        for (QWidget* widget : root->findChildren<QWidget*>(aObjectName))
            if (!found.contains(widget))
                found.append(widget);
    }
    return found;
}

QVector<cUserLevel::eGroup> cUserLevelGroups::Apply(const QList<QWidget*>& aRoots,
                                                    const cUserLevel::Decision& aDecision)
{
    QVector<cUserLevel::eGroup> missing;
    for (cUserLevel::eGroup group : cUserLevel::AllGroups()) {
        const QString name = cUserLevel::GroupObjectName(group);
        // Groups without an object name are neither handled nor reported missing.
        if (name.isEmpty())
            continue;
        const QList<QWidget*> widgets = Find(aRoots, name);
        // A missing group is recorded, and its empty widget list then makes the loop below do
        // nothing.
        if (widgets.isEmpty())
            missing.append(group);
        // Locked first, whatever the level: a group is editable only when the level names it.
        const bool enabled = aDecision.iEnabledGroups.contains(group);
        for (QWidget* widget : widgets)
            widget->setEnabled(enabled);
    }
    for (QWidget* files : Find(aRoots, QLatin1String(cUserLevel::SERVICE_FILES_OBJECT)))
        cWidgetVisibility::SetShown(files, aDecision.iServiceFilesShown);
    return missing;
}
