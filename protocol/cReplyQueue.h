#pragma once

#include <QString>

// A transmit queue as a received reply sees it: which link's reply it is waiting for,
// its liveness counter (Wi-Fi keys) and the release that lets its next packet go out.
// The link layer's queues are adapted to this where the links are put together.
class cReplyQueue
{
public:
    virtual ~cReplyQueue() = default;

    // Link name of the packet whose reply is awaited; empty when none is.
    virtual QString AwaitedLinkName() const = 0;
    // A reply came from the key: its liveness counter starts again at its full value
    // (10 seconds before a Wi-Fi key is dropped).
    virtual void ResetLiveness() = 0;
    // The awaited reply has come: stop the reply timer and release the next packet.
    virtual void Acknowledge() = 0;
};
