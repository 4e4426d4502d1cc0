#pragma once

#include <QHostAddress>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>

// One packet waiting in a transmit queue. Copied by value into the queue, and once more
// for every hand-over to the link, so the link may frame it whenever it gets to it.
struct cQueueElement
{
    static constexpr int PAYLOAD_SIZE = 1024;        // the framing sends at most 766 of them
    static constexpr quint8 ATTEMPTS_SERIAL = 3;     // sends allowed on the serial link
    static constexpr quint8 ATTEMPTS_WIFI = 8;       // sends allowed on Wi-Fi
    static constexpr quint32 AWAIT_REPLY = 0;        // `noReply` values
    static constexpr quint32 NO_REPLY = 1;
    // `linkName` of every packet for the serial link (the serial queue itself is unnamed).
    static constexpr char USB_LINK_NAME[] = "USB";

    QHostAddress address;                // Wi-Fi: the key's address; serial link: null
    quint16 port = 0;                    // Wi-Fi: the key's UDP port; serial link: 0
    QString linkName;                    // serial link: "USB"; Wi-Fi: the key's MAC text
    quint8 type = 0;                     // packet type
    quint8 secondByte = 0;               // second header byte
    std::array<quint8, PAYLOAD_SIZE> payload{};
    quint16 length = 0;                  // payload bytes in use
    quint8 attempts = 0;                 // how many times the packet may be sent
    quint32 noReply = AWAIT_REPLY;       // NO_REPLY: nothing is awaited after sending

    // Copies the first aLength bytes (at most PAYLOAD_SIZE) and sets `length`.
    void SetPayload(const quint8* aPayload, int aLength)
    {
        const int n = std::clamp(aLength, 0, PAYLOAD_SIZE);
        payload.fill(0);
        if (n > 0 && aPayload)
            std::memcpy(payload.data(), aPayload, size_t(n));
        length = quint16(n);
    }
};
