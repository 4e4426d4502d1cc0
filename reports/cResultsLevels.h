#pragma once
// The walk through the key's menu levels on the memory page, without widgets: which of
// the five tabs (levels 0-3 and the results) are enabled and which is current, whether
// records are being selected for a report, and what the page does next after each
// event. The page applies the returned Step in field order and then shows the tabs as
// IsTabEnabled / CurrentTab say.

#include "reports/cMenuLevel.h"

#include <QCoreApplication>
#include <QString>

#include <array>

class cResultsLevels
{
    Q_DECLARE_TR_FUNCTIONS(cResultsLevels)
public:
    static constexpr int LEVEL_COUNT = cMenuLevel::COUNT;
    static constexpr int RESULTS_TAB = 4;
    static constexpr int TAB_COUNT = 5;
    // The key's placeholder value of a level it does not use; choosing it carries the
    // walk on past that level.
    static constexpr const char* UNUSED_LEVEL_VALUE = "0000000000";
    static constexpr const char* ICON_USED = ":resource/images/is_used.png";
    static constexpr const char* ICON_NOT_USED = ":resource/images/not_used.png";

    // What the page does after an event, in this order.
    struct Step
    {
        // Choose this value at this level in the level selector (-1: none); an empty
        // value clears the level's choice.
        int iAutoSelectLevel = -1;
        QString iAutoSelectValue;
        // Show this level in the level selector (-1: none).
        int iShowLevel = -1;
        // Clear the results and list every record selected at the current level.
        bool iGenerateResults = false;
        // An assembly unit was picked: tell the key the record (FE_PageCurrent_Write)
        // and list the selector's current record alone, clearing first.
        bool iListCurrentRecord = false;
        // Tell the level selector: selection mode of a level on or off (-1: nothing).
        int iSelectionLevel = -1;
        bool iSelectionOn = false;
        // Buttons: -1 leave, 0 hide, 1 show.
        int iSelectButtonShown = -1;
        int iReportButtonShown = -1;
    };

    // The look of the checkable "select for report" button.
    struct SelectButtonLook
    {
        QString iText;
        QString iToolTip;
        QString iStyleSheet;
    };

    // The results header build, once the key's four menu levels are known: the first
    // active level's tab is enabled and current, every other tab disabled; with no
    // active level every tab is disabled.
    void SetLevels(const cMenuLevels& aLevels);
    bool IsLevelActive(int aLevel) const;
    // The icon of a level tab: used or not used by the key.
    QString TabIcon(int aLevel) const;

    bool IsTabEnabled(int aTab) const;
    int CurrentTab() const { return iCurrentTab; }
    bool IsSelectionMode() const { return iSelectionMode; }

    // The level selector reports a choice at aLevel.
    Step LevelChanged(int aLevel);
    // The user asks for tab aIndex; nothing happens for a disabled or the current tab.
    Step TabChanged(int aIndex);
    // The select-for-report button was toggled.
    Step SelectForReport(bool aChecked);
    // The level selector reports whether anything is selected: the results tab follows.
    void TabVisible(int aOn);

    static SelectButtonLook SelectButton(bool aChecked);
    // The report-name button is usable only outside selection mode.
    bool IsReportNameEnabled() const { return !iSelectionMode; }

private:
    std::array<bool, LEVEL_COUNT> iActive{};
    std::array<bool, TAB_COUNT> iEnabled{};
    int iCurrentTab = 0;
    bool iSelectionMode = false;
};
