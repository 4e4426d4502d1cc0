#pragma once

#include "protocol/cReplyQueue.h"

class MyQueueTX;

// A link's transmit queue as the reply dispatcher sees it. Points at one queue at a
// time: the link adapter aims it at the queue a reply belongs to just before handing it
// out, so no adapter outlives the queue it was aimed at in any call.
class cQueueReply : public cReplyQueue
{
public:
    void SetQueue(MyQueueTX* aQueue) { iQueue = aQueue; }
    MyQueueTX* Queue() const { return iQueue; }

    QString AwaitedLinkName() const override;
    void ResetLiveness() override;
    void Acknowledge() override;

private:
    MyQueueTX* iQueue = nullptr;
};
