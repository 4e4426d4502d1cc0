/*
 * Converts one menu level between a JSON reply and its fields, builds its caption, and lists and
 * checks the values its Order field may take, which run from ORDER_FIRST for COUNT values.
 */
#include "protocol/cMenuLevelSetting.h"

cMenuLevelSetting cMenuLevelSetting::FromReply(const QJsonObject& aReply)
{
    cMenuLevelSetting level;
    // Order keeps only its low 8 bits, so a reply value of 257 becomes 1; a missing key reads as
    // 0, which is not an order item.
    level.iOrder = quint8(aReply.value(QLatin1String("Order")).toInt());
    level.iActive = aReply.value(QLatin1String("Active")).toInt() != 0;
    level.iNameBottom = aReply.value(QLatin1String("NameBottom")).toString();
    level.iNameTop = aReply.value(QLatin1String("NameTop")).toString();
    return level;
}

QString cMenuLevelSetting::Caption() const
{
    return iNameTop + QLatin1Char(' ') + iNameBottom;
}

QStringList cMenuLevelSetting::OrderItems()
{
    QStringList items;
    // With ORDER_FIRST 1 and COUNT 4 this yields "1" to "4", the same range that IsOrderItem
    // accepts.
    for (int order = ORDER_FIRST; order < ORDER_FIRST + COUNT; ++order)
        items.append(QString::number(order));
    return items;
}

bool cMenuLevelSetting::IsOrderItem(int aOrder)
{
    return aOrder >= ORDER_FIRST && aOrder < ORDER_FIRST + COUNT;
}
