#pragma once

#include "ui/widgets/cButtonLevel.h"
#include "ui/widgets/cRecordItem.h"

#include <QGridLayout>
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QVector>

#include <array>

class cButtonLevel;

// The record selector: four levels of buttons, one per part of a record's identity
// (operator, wheel, operation number, assembly unit), each level a horizontally
// scrolling grid of three rows filled column by column. The user walks down the levels;
// a level shows one button per distinct value among the records that match the
// selections of the levels before it. In selection mode the buttons of a level are
// checkable and the checked ones choose records for a report.
class cRecord : public QGridLayout
{
    Q_OBJECT
public:
    static constexpr int LevelCount = 4;
    static constexpr int ScrollStep = 10;              // one press of a scroll button
    static constexpr int AreaMinimumWidth = 1250;
    static constexpr int Rows = 3;
    static constexpr int GridSpacing = 4;           // between the buttons of a level
    static constexpr int ScrollBarHeight = 44;      // ScrollBarStyle(): 40 px and its borders
    // Three rows of buttons over the scroll bar: the level scrolls sideways, never grows.
    static constexpr int AreaMinimumHeight = Rows * cButtonLevel::Height + (Rows - 1) * GridSpacing + ScrollBarHeight + 2;
    static int ButtonCount(int aLevel);            // 10, 50, 1000, 100
    static QString ScrollBarStyle();

    cRecord();
    ~cRecord() override;

    // An item with the same identity replaces the one in the list; otherwise appended.
    void addRecordItem(const cRecordItem& aItem);
    void clearRecordItems();
    int recordCount() const { return iItems.size(); }
    const QVector<cRecordItem>& recordItems() const { return iItems; }

    // Buttons of aLevel and later levels back to "not init" and hidden; the selections
    // of the levels after aLevel become none. aLevel outside 0..3 does nothing.
    void resetFrom(int aLevel);
    // Fills aLevel with one button per distinct value and makes it the level on show.
    void showLevel(int aLevel);
    int levelOnShow() const { return iLevelOnShow; }
    int shownCount(int aLevel) const;

    void setSelectionMode(int aLevel, bool aOn);
    bool isSelectionMode(int aLevel) const;

    bool hasSelection(int aLevel) const;
    QString selection(int aLevel) const;      // the level's value; an index in decimal
    int selectedIndex(int aLevel) const;      // operator, wheel, assembly index; -1 for none
    // An automatic selection (a level the key does not use): a non-empty text acts as a
    // click on a button of that value (index levels take it as a number, so
    // "0000000000" is index 0): it is selected, the next level shown and
    // level_changed(aLevel) emitted. An empty text clears the level's selection.
    void autoSelect(int aLevel, const QString& aText);

    // The item that matches all four selections; nullptr when there is none. The pointer
    // is valid until the list changes.
    const cRecordItem* currentRecord() const;
    // For every checked button of aLevel, the items that match the earlier selections and
    // that button's value.
    QVector<cRecordItem> selectedRecords(int aLevel) const;
    const cRecordItem* findRecordItem(const QString& aName) const;

    // Moves the horizontal scroll bar of aLevel by aDelta.
    void scrollLevel(int aLevel, int aDelta);
    // The eight scroll buttons, two per level: 2L moves level L by -10, 2L+1 by +10.
    void scrollButton(int aButton);

    QScrollArea* scrollArea(int aLevel) const;
    cButtonLevel* button(int aLevel, int aIndex) const;

signals:
    void level_changed(int iLevel);
    void tab_visible(int aVisible);

public slots:
    void slot_iButton_clicked(cButtonLevel* aThis);

private:
    static bool ValidLevel(int aLevel) { return aLevel >= 0 && aLevel < LevelCount; }
    static QString IdentityKey(const cRecordItem& aItem);
    bool MatchesEarlier(const cRecordItem& aItem, int aLevel) const;
    void Select(int aLevel, const QString& aValue);
    void ClearSelectionsAfter(int aLevel);
    void Recolour(int aLevel);
    bool AnyChecked(int aLevel) const;

    struct cLevel {
        QPointer<QScrollArea> iArea;
        QVector<cButtonLevel*> iButtons;
        QVector<int> iBaseColour;   // cButtonLevel::eColour of each shown button
        int iShown = 0;
        bool iSelectionMode = false;
        bool iHasSelection = false;
        QString iSelection;
    };
    std::array<cLevel, LevelCount> iLevels;
    QVector<cRecordItem> iItems;
    QHash<QString, int> iByIdentity;
    QHash<QString, int> iByName;
    int iLevelOnShow = 0;
};
