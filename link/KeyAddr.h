#pragma once

#include <QHostAddress>
#include <QString>

// One key of the Wi-Fi key table, as it announced itself.
struct KeyAddr
{
    QHostAddress address;        // the key's IP address (sender of its announcement)
    quint16 senderPort = 0;      // port the announcement came from; kept, not used for sending
    QString MAC;                 // the key's identity, link name and transmit queue name
    quint8 selected = 0;         // 1 for the selected key; at most one key is selected
    QString KeyName;             // shown in the key selector
    QString OperatorName;        // as announced
    quint16 RemotePort = 0;      // PC side: the key's socket is bound to pcAddress:RemotePort
    quint16 LocalPort = 0;       // key side: packets for the key go to address:LocalPort
};
