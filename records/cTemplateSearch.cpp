/*
 * Matches fields against a search prefix and finds the first matching entry across the three
 * lists, turning it into a tab and sub-page for the page to show.
 */
#include "records/cTemplateSearch.h"

#include "records/cTemplates.h"

bool cTemplateSearch::Matches(const QString& aFieldText, const QString& aSearch)
{
    // Case-sensitive prefix test: ab matches abc but not Abc, and an empty search matches nothing.
    return !aSearch.isEmpty() && aFieldText.startsWith(aSearch, Qt::CaseSensitive);
}

QString cTemplateSearch::StyleSheet(const QString& aFieldText, const QString& aSearch)
{
    return QLatin1String(Matches(aFieldText, aSearch) ? MARKED_STYLE : PLAIN_STYLE);
}

int cTemplateSearch::Tab(eTemplateKind aKind)
{
    // Relies on the enumerator order matching the tab order.
    return int(aKind);
}

int cTemplateSearch::SubPage(int aIndex)
{
    // Entry 23 lies on sub-page 2.
    return aIndex / ENTRIES_PER_SUB_PAGE;
}

cTemplateSearch::Hit cTemplateSearch::FirstHit(const QString& aSearch, const FieldText& aFieldText)
{
    Hit hit;
    if (aSearch.isEmpty())
        return hit;
    // The loops run list, then entry, then part, and return at the first match.
    for (eTemplateKind kind : TEMPLATE_KINDS) {
        const TemplateLayout& layout = TemplateLayout::Of(kind);
        for (int index = 0; index < layout.iCount; ++index) {
            for (int part = 0; part < layout.iTextParts; ++part) {
                if (!Matches(aFieldText(kind, index, part), aSearch))
                    continue;
                hit.iFound = true;
                hit.iKind = kind;
                hit.iIndex = index;
                hit.iTab = Tab(kind);
                hit.iSubPage = kind == eTemplateKind::Operator ? -1 : SubPage(index);
                return hit;
            }
        }
    }
    return hit;
}

cTemplateSearch::Hit cTemplateSearch::FirstHit(const QString& aSearch, const cTemplates& aTemplates)
{
    return FirstHit(aSearch, [&aTemplates](eTemplateKind aKind, int aIndex, int aPart) {
        return aTemplates.List(aKind).Entry(aIndex).Text(aPart);
    });
}
