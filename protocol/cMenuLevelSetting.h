#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <array>

// One of the key's four menu levels as FE_MenuLevel_Read reports it and
// FE_MenuLevel_Write sets it: the two name lines, whether the key uses the level, and
// its place in the key's menu (one of OrderItems()).
class cMenuLevelSetting
{
public:
    static constexpr int COUNT = 4;
    static constexpr int ORDER_FIRST = 1;

    QString iNameTop;
    QString iNameBottom;
    bool iActive = false;
    quint8 iOrder = 0;

    // NameTop, NameBottom, Active (non-zero = used) and Order (8-bit) of a reply.
    static cMenuLevelSetting FromReply(const QJsonObject& aReply);

    // The level's name on the record page and its level tab: top name, a space, bottom name.
    QString Caption() const;

    // The items of the Order combo box: "1" to "4".
    static QStringList OrderItems();
    static bool IsOrderItem(int aOrder);
};

using cMenuLevelSettings = std::array<cMenuLevelSetting, cMenuLevelSetting::COUNT>;

Q_DECLARE_METATYPE(cMenuLevelSetting)
Q_DECLARE_METATYPE(cMenuLevelSettings)
