#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QString>

// One JSON object received from a key, as handed to the service that consumes it.
// Fields are read as the key writes them: integers with toInt() (missing = 0), numbers
// with toDouble(), texts with toString() (missing = empty).
struct cJsonReply
{
    QString functionName;
    QJsonObject object;
    QByteArray text;              // the received text as it came (the calibration file keeps it)
    QString linkName;             // empty or "USB" for the serial link, the key's MAC text on Wi-Fi
    QHostAddress senderAddress;   // Wi-Fi only; null on the serial link
    quint16 senderPort = 0;       // Wi-Fi only
};
