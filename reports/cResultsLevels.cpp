/*
 * Keeps the memory page's tab state while walking the key's menu levels. SetLevels records which
 * levels are active and opens the first; LevelChanged, TabChanged and SelectForReport then move
 * the current tab, enable or disable tabs and return a Step for the page to carry out. Selection
 * mode narrows the enabled tabs to the current one until it is switched off or an assembly unit is
 * chosen.
 */
#include "reports/cResultsLevels.h"

void cResultsLevels::SetLevels(const cMenuLevels& aLevels)
{
    // Selection mode is not reset here. With no active level, iCurrentTab stays 0 even though that
    // tab is disabled.
    iEnabled.fill(false);
    iCurrentTab = 0;
    bool found = false;
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        iActive[level] = aLevels[level].iActive;
        if (iActive[level] && !found) {
            iEnabled[level] = true;
            iCurrentTab = level;
            found = true;
        }
    }
}

bool cResultsLevels::IsLevelActive(int aLevel) const
{
    return aLevel >= 0 && aLevel < LEVEL_COUNT && iActive[aLevel];
}

QString cResultsLevels::TabIcon(int aLevel) const
{
    return QLatin1String(IsLevelActive(aLevel) ? ICON_USED : ICON_NOT_USED);
}

bool cResultsLevels::IsTabEnabled(int aTab) const
{
    return aTab >= 0 && aTab < TAB_COUNT && iEnabled[aTab];
}

cResultsLevels::Step cResultsLevels::LevelChanged(int aLevel)
{
    Step step;
    if (aLevel < 0 || aLevel >= LEVEL_COUNT)
        return step;
    const int next = aLevel + 1;
    bool openedNext = false;
    // Example with levels 0, 1 and 3 active: a choice at level 1 makes tab 2 current without
    // enabling it, asks for the placeholder at level 2 and enables the results tab. The choice
    // that follows at level 2 then opens tab 3.
    if (!iSelectionMode) {
        // The next level's tab opens when the key uses that level; the results tab
        // always. The walk moves on to it either way, and a level the key does not
        // use is passed by choosing its placeholder value.
        if (next == RESULTS_TAB || iActive[next]) {
            iEnabled[next] = true;
            openedNext = true;
        }
        iCurrentTab = next;
        if (next < LEVEL_COUNT && !iActive[next]) {
            step.iAutoSelectLevel = next;
            step.iAutoSelectValue = QLatin1String(UNUSED_LEVEL_VALUE);
        }
    }
    // In selection mode the walk does not move, but the results tab opens.
    if (iSelectionMode || !openedNext)
        iEnabled[RESULTS_TAB] = true;
    if (aLevel == LEVEL_COUNT - 1) {
        // An assembly unit completes a record: it is listed alone, which ends selecting.
        step.iListCurrentRecord = true;
        step.iSelectButtonShown = 0;
        step.iReportButtonShown = 1;
        if (iSelectionMode) {
            iSelectionMode = false;
            step.iSelectionLevel = aLevel;
            step.iSelectionOn = false;
        }
    }
    return step;
}

cResultsLevels::Step cResultsLevels::TabChanged(int aIndex)
{
    Step step;
    if (!IsTabEnabled(aIndex) || aIndex == iCurrentTab)
        return step;
    // Going back disables every later tab, so the walk must go forward again from this tab.
    for (int tab = aIndex + 1; tab < TAB_COUNT; ++tab)
        iEnabled[tab] = false;
    iCurrentTab = aIndex;
    if (iSelectionMode) {
        step.iAutoSelectLevel = aIndex;
        step.iAutoSelectValue.clear();
    }
    if (aIndex < RESULTS_TAB) {
        step.iShowLevel = aIndex;
        step.iSelectButtonShown = 1;
        step.iReportButtonShown = 0;
    } else {
        step.iSelectButtonShown = 0;
        step.iReportButtonShown = 1;
        step.iGenerateResults = true;
    }
    return step;
}

cResultsLevels::Step cResultsLevels::SelectForReport(bool aChecked)
{
    iSelectionMode = aChecked;
    if (aChecked) {
        for (int tab = 0; tab < TAB_COUNT; ++tab)
            iEnabled[tab] = tab == iCurrentTab;
    } else {
        // The current tab stays enabled, as selection mode left it. Tabs before it go back to
        // their levels' active flags.
        for (int tab = 0; tab < iCurrentTab && tab < LEVEL_COUNT; ++tab)
            iEnabled[tab] = iActive[tab];
        iEnabled[RESULTS_TAB] = false;
    }
    Step step;
    step.iSelectionLevel = iCurrentTab;
    step.iSelectionOn = aChecked;
    return step;
}

void cResultsLevels::TabVisible(int aOn)
{
    iEnabled[RESULTS_TAB] = aOn != 0;
}

cResultsLevels::SelectButtonLook cResultsLevels::SelectButton(bool aChecked)
{
    SelectButtonLook look;
    if (aChecked) {
        look.iText = tr("Cancel");
        look.iToolTip = tr("Cancel to make report");
        look.iStyleSheet = QStringLiteral("background-color: rgb(255, 100, 100);");
    } else {
        look.iText = tr("Select");
        look.iToolTip = tr("Select elements for make report");
        look.iStyleSheet = QStringLiteral("background-color: rgb(100, 255, 100);");
    }
    return look;
}
