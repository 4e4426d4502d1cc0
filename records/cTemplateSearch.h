#pragma once
// The templates page's search: a text field is marked (yellow) when its text begins
// with the searched text, case-sensitive, and the searched text is not empty; every
// other field is plain (white). The first hit decides the tab the page turns to: an
// operator hit the operators tab, otherwise a wheel hit the wheels tab and the sub-page
// of that wheel, otherwise an assembly hit the assembly tab and its sub-page.

#include "records/TemplateKind.h"

#include <QString>

#include <functional>

class cTemplates;

class cTemplateSearch
{
public:
    // Wheels and assembly units are shown ten to a sub-page.
    static constexpr int ENTRIES_PER_SUB_PAGE = 10;

    static constexpr const char* MARKED_STYLE =
        "QLineEdit   {color: black; border-radius: 5px; padding: 0 8px; background: yellow;  "
        "selection-background-color: darkgray;}         QLineEdit:disabled   {color: darkgray;}";
    static constexpr const char* PLAIN_STYLE =
        "QLineEdit   {color: black; border-radius: 5px; padding: 0 8px; background: white;  "
        "selection-background-color: darkgray;}         QLineEdit:disabled   {color: darkgray;}";

    // Whether a field reading aFieldText is marked for aSearch.
    static bool Matches(const QString& aFieldText, const QString& aSearch);
    // The style sheet of a field reading aFieldText.
    static QString StyleSheet(const QString& aFieldText, const QString& aSearch);

    // The tab of a list: 0 operators, 1 wheels, 2 assembly units.
    static int Tab(eTemplateKind aKind);
    // The sub-page that shows entry aIndex.
    static int SubPage(int aIndex);

    struct Hit
    {
        bool iFound = false;
        eTemplateKind iKind = eTemplateKind::Operator;
        int iIndex = -1;        // the entry
        int iTab = -1;          // the tab to select; -1: the tab stays
        int iSubPage = -1;      // its sub-page; -1 for the operators, which have none
    };
    // The text of field aPart of entry aIndex of a list as the page shows it; the search
    // runs over the page's fields, which may hold text not yet stored in the lists.
    using FieldText = std::function<QString(eTemplateKind aKind, int aIndex, int aPart)>;
    // The first hit in tab order (operators, wheels, assembly units), then entry order.
    static Hit FirstHit(const QString& aSearch, const FieldText& aFieldText);
    // The same over the texts the lists hold.
    static Hit FirstHit(const QString& aSearch, const cTemplates& aTemplates);
};
