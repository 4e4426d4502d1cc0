/*
 * Presents the records as four levels of choice. Each level is a scroll area of hidden
 * cButtonLevel buttons, and the levels are stacked in one grid cell with only one visible. Items
 * added through addRecordItem are indexed by their identity fields and by name. Choosing a button
 * stores it as that level's selection, clears the selections below and calls showLevel for the
 * next level, which lists the distinct values of the items that match every earlier selection. In
 * selection mode a level's buttons become checkable for a choice of several values, which
 * selectedRecords reads back.
 */
#include "ui/widgets/cRecord.h"

#include "ui/widgets/cButtonLevel.h"
#include "ui/widgets/cWidgetVisibility.h"

#include <QScrollBar>
#include <QSet>

namespace {
// Button capacity for each level; showLevel stops filling once a level's capacity is reached.
const int BUTTON_COUNTS[cRecord::LevelCount] = {10, 50, 1000, 100};
} // namespace

int cRecord::ButtonCount(int aLevel)
{
    // 0 for an invalid level, so loops over it do nothing.
    return ValidLevel(aLevel) ? BUTTON_COUNTS[aLevel] : 0;
}

QString cRecord::ScrollBarStyle()
{
    return QStringLiteral("QScrollBar:horizontal {border: 2px solid grey; background: rgb(200, 200, 200); height: 40px;}");
}

cRecord::cRecord()
{
    for (int level = 0; level < LevelCount; ++level) {
        cLevel& data = iLevels[level];
        data.iArea = new QScrollArea();
        data.iArea->setWidgetResizable(true);
        data.iArea->setMinimumSize(AreaMinimumWidth, AreaMinimumHeight);
        data.iArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        data.iArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        data.iArea->horizontalScrollBar()->setStyleSheet(ScrollBarStyle());

        auto* inner = new QWidget();
        auto* grid = new QGridLayout(inner);
        grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(GridSpacing);
        data.iButtons.reserve(ButtonCount(level));
        for (int i = 0; i < ButtonCount(level); ++i) {
            auto* button = new cButtonLevel(level, inner);
            button->setVisible(false);
            // Fills each column from the top before moving one column right, so more buttons
            // extend the grid sideways under the horizontal scroll bar.
            grid->addWidget(button, i % Rows, i / Rows);
            connect(button, &cButtonLevel::click_button, this, &cRecord::slot_iButton_clicked);
            data.iButtons.append(button);
        }
        data.iArea->setWidget(inner);
        // Every level occupies the same place; only the level on show is visible.
        addWidget(data.iArea, 0, 0);
        cWidgetVisibility::SetShown(data.iArea, level == iLevelOnShow);
    }
}

cRecord::~cRecord()
{
    // Before a page adopts the layout nobody else owns the scroll areas.
    for (cLevel& data : iLevels) {
        if (data.iArea && !data.iArea->parent())
            delete data.iArea;
    }
}

QString cRecord::IdentityKey(const cRecordItem& aItem)
{
    // Newline-joined fields; two items with the same operator, wheel, operation number and
    // assembly count as one record.
    return QString::number(aItem.iOperator) + QLatin1Char('\n') + QString::number(aItem.iWheel) + QLatin1Char('\n')
           + aItem.iOperationNumber + QLatin1Char('\n') + QString::number(aItem.iAssembly);
}

void cRecord::addRecordItem(const cRecordItem& aItem)
{
    const QString key = IdentityKey(aItem);
    const auto found = iByIdentity.constFind(key);
    if (found != iByIdentity.constEnd()) {
        // A repeated identity replaces the item in place, so its index, and every index stored in
        // both maps, stays valid.
        cRecordItem& old = iItems[found.value()];
        // Removes the old name only if it pointed at this item; a name used by several items keeps
        // the first one added.
        if (iByName.value(old.iName, -1) == found.value())
            iByName.remove(old.iName);
        old = aItem;
        if (!iByName.contains(aItem.iName))
            iByName.insert(aItem.iName, found.value());
        return;
    }
    iItems.append(aItem);
    iByIdentity.insert(key, iItems.size() - 1);
    if (!iByName.contains(aItem.iName))
        iByName.insert(aItem.iName, iItems.size() - 1);
}

void cRecord::clearRecordItems()
{
    // All three are cleared together because the maps hold indexes into iItems.
    iItems.clear();
    iByIdentity.clear();
    iByName.clear();
}

void cRecord::resetFrom(int aLevel)
{
    if (!ValidLevel(aLevel))
        return;
    const QString notInit = tr("not init");
    for (int level = aLevel; level < LevelCount; ++level) {
        cLevel& data = iLevels[level];
        for (cButtonLevel* button : data.iButtons) {
            button->setVisible(false);
            // Resets the stored value, so showLevel and Recolour never act on a stale value.
            button->setValue(QString(), notInit);
        }
        data.iShown = 0;
        data.iBaseColour.clear();
    }
    // Only the levels below aLevel lose their selection; aLevel's own selection is kept.
    ClearSelectionsAfter(aLevel);
}

bool cRecord::MatchesEarlier(const cRecordItem& aItem, int aLevel) const
{
    for (int level = 0; level < aLevel; ++level) {
        const cLevel& data = iLevels[level];
        // A level without a selection rejects every item; with aLevel 0 the loop is empty and
        // every item matches.
        if (!data.iHasSelection || aItem.LevelValue(level) != data.iSelection)
            return false;
    }
    return true;
}

void cRecord::showLevel(int aLevel)
{
    if (!ValidLevel(aLevel))
        return;
    cLevel& data = iLevels[aLevel];
    const int capacity = data.iButtons.size();
    QSet<QString> seen;
    int shown = 0;
    // Sized to the capacity while filling, then trimmed to the number shown below.
    data.iBaseColour.resize(capacity);
    // Goes in insertion order, so the first item carrying a value decides its text and colour.
    for (const cRecordItem& item : qAsConst(iItems)) {
        if (shown >= capacity)
            break;
        if (!MatchesEarlier(item, aLevel))
            continue;
        const QString value = item.LevelValue(aLevel);
        if (seen.contains(value))
            continue;
        seen.insert(value);
        cButtonLevel* button = data.iButtons[shown];
        button->setValue(value, item.LevelText(aLevel));
        button->setChecked(false);
        // Disabled values start pink, the others grey.
        data.iBaseColour[shown] = item.LevelEnabled(aLevel) ? cButtonLevel::Grey : cButtonLevel::Pink;
        ++shown;
    }
    // One size for the whole level: the largest at which every text on show fits.
    qreal size = 0;
    for (int i = 0; i < shown; ++i) {
        const qreal fitted = data.iButtons[i]->fittedPointSize();
        // The minimum of all fitted sizes; with nothing shown the loop never runs, so setPointSize
        // is never called with 0.
        size = i == 0 ? fitted : qMin(size, fitted);
    }
    for (int i = 0; i < shown; ++i)
        data.iButtons[i]->setPointSize(size);
    // Also walks the buttons shown last time: with 7 shown before and 4 now, buttons 0 to 3 show
    // and 4 to 6 are hidden.
    for (int i = 0; i < qMax(shown, data.iShown); ++i)
        data.iButtons[i]->setVisible(i < shown);
    data.iShown = shown;
    data.iBaseColour.resize(shown);
    Recolour(aLevel);

    iLevelOnShow = aLevel;
    for (int level = 0; level < LevelCount; ++level)
        cWidgetVisibility::SetShown(iLevels[level].iArea, level == aLevel);
}

int cRecord::shownCount(int aLevel) const
{
    return ValidLevel(aLevel) ? iLevels[aLevel].iShown : 0;
}

void cRecord::Recolour(int aLevel)
{
    cLevel& data = iLevels[aLevel];
    for (int i = 0; i < data.iShown; ++i) {
        cButtonLevel* button = data.iButtons[i];
        const bool selected = data.iHasSelection && button->value() == data.iSelection;
        // The selected value is green whatever its base colour; the others return to grey or pink.
        button->setColour(selected ? cButtonLevel::Green : cButtonLevel::eColour(data.iBaseColour[i]));
    }
}

void cRecord::setSelectionMode(int aLevel, bool aOn)
{
    if (!ValidLevel(aLevel))
        return;
    cLevel& data = iLevels[aLevel];
    data.iSelectionMode = aOn;
    // Unchecks every button, so checks from the other mode do not carry over.
    for (cButtonLevel* button : qAsConst(data.iButtons)) {
        button->setChecked(false);
        button->setCheckable(aOn);
    }
}

bool cRecord::isSelectionMode(int aLevel) const
{
    return ValidLevel(aLevel) && iLevels[aLevel].iSelectionMode;
}

bool cRecord::hasSelection(int aLevel) const
{
    return ValidLevel(aLevel) && iLevels[aLevel].iHasSelection;
}

QString cRecord::selection(int aLevel) const
{
    return hasSelection(aLevel) ? iLevels[aLevel].iSelection : QString();
}

int cRecord::selectedIndex(int aLevel) const
{
    // Operation values are not numbers; at other levels, for example, "12" gives 12 and "ab" gives
    // -1.
    if (!hasSelection(aLevel) || aLevel == cRecordItem::LevelOperation)
        return -1;
    bool isNumber = false;
    const int index = iLevels[aLevel].iSelection.toInt(&isNumber);
    return isNumber ? index : -1;
}

void cRecord::ClearSelectionsAfter(int aLevel)
{
    for (int level = aLevel + 1; level < LevelCount; ++level) {
        iLevels[level].iHasSelection = false;
        iLevels[level].iSelection.clear();
        Recolour(level);
    }
}

void cRecord::Select(int aLevel, const QString& aValue)
{
    // No range check: every caller has validated aLevel.
    cLevel& data = iLevels[aLevel];
    data.iHasSelection = true;
    data.iSelection = aValue;
    // A new choice on one level makes the choices below it meaningless.
    ClearSelectionsAfter(aLevel);
    Recolour(aLevel);
    if (aLevel + 1 < LevelCount)
        showLevel(aLevel + 1);
}

bool cRecord::AnyChecked(int aLevel) const
{
    const cLevel& data = iLevels[aLevel];
    for (int i = 0; i < data.iShown; ++i) {
        if (data.iButtons[i]->isChecked())
            return true;
    }
    return false;
}

void cRecord::slot_iButton_clicked(cButtonLevel* aThis)
{
    if (!aThis || !ValidLevel(aThis->level()))
        return;
    const int level = aThis->level();
    if (iLevels[level].iSelectionMode) {
        // The button is checkable: the click has toggled it already.
        emit tab_visible(AnyChecked(level) ? 1 : 0);
        return;
    }
    Select(level, aThis->value());
    emit level_changed(level);
}

void cRecord::autoSelect(int aLevel, const QString& aText)
{
    if (!ValidLevel(aLevel))
        return;
    cLevel& data = iLevels[aLevel];
    QString value = aText;
    if (!aText.isEmpty() && aLevel != cRecordItem::LevelOperation) {
        bool isNumber = false;
        const int index = aText.toInt(&isNumber);
        // Normalised through toInt, so "007" selects "7" and a non-number clears the selection.
        value = isNumber ? QString::number(index) : QString();
    }
    if (value.isEmpty()) {
        data.iHasSelection = false;
        data.iSelection.clear();
        ClearSelectionsAfter(aLevel);
        // Clearing does not refill the next level and emits no level_changed.
        Recolour(aLevel);
        return;
    }
    Select(aLevel, value);
    emit level_changed(aLevel);
}

const cRecordItem* cRecord::currentRecord() const
{
    for (const cRecordItem& item : iItems) {
        // Only an item matching all four selections qualifies; if any level lacks a selection the
        // result is null.
        if (MatchesEarlier(item, LevelCount))
            return &item;
    }
    return nullptr;
}

QVector<cRecordItem> cRecord::selectedRecords(int aLevel) const
{
    QVector<cRecordItem> records;
    if (!ValidLevel(aLevel))
        return records;
    const cLevel& data = iLevels[aLevel];
    for (int i = 0; i < data.iShown; ++i) {
        const cButtonLevel* button = data.iButtons[i];
        if (!button->isChecked())
            continue;
        for (const cRecordItem& item : iItems) {
            // Results are grouped by checked button in display order, then in item order.
            if (MatchesEarlier(item, aLevel) && item.LevelValue(aLevel) == button->value())
                records.append(item);
        }
    }
    return records;
}

const cRecordItem* cRecord::findRecordItem(const QString& aName) const
{
    const int index = iByName.value(aName, -1);
    // Points into iItems, so it holds only until the list grows or is cleared.
    return index >= 0 ? &iItems[index] : nullptr;
}

void cRecord::scrollLevel(int aLevel, int aDelta)
{
    if (!ValidLevel(aLevel))
        return;
    QScrollBar* bar = iLevels[aLevel].iArea->horizontalScrollBar();
    bar->setValue(bar->value() + aDelta);
}

void cRecord::scrollButton(int aButton)
{
    if (aButton < 0 || aButton >= 2 * LevelCount)
        return;
    // Two buttons per level, even for back and odd for forward; for example 5 scrolls level 2 by
    // +ScrollStep.
    scrollLevel(aButton / 2, aButton % 2 == 0 ? -ScrollStep : ScrollStep);
}

QScrollArea* cRecord::scrollArea(int aLevel) const
{
    // Null if the scroll area has been deleted.
    return ValidLevel(aLevel) ? iLevels[aLevel].iArea.data() : nullptr;
}

cButtonLevel* cRecord::button(int aLevel, int aIndex) const
{
    if (!ValidLevel(aLevel) || aIndex < 0 || aIndex >= iLevels[aLevel].iButtons.size())
        return nullptr;
    return iLevels[aLevel].iButtons[aIndex];
}
