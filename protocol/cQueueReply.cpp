/*
 * Forwards each reply-queue call to the queue the adapter is aimed at; with none set the calls do
 * nothing and no link name is awaited.
 */
#include "protocol/cQueueReply.h"

#include "link/MyQueueTX.h"

QString cQueueReply::AwaitedLinkName() const
{
    return iQueue ? iQueue->AwaitedLinkName() : QString();
}

void cQueueReply::ResetLiveness()
{
    if (iQueue)
        iQueue->ResetLiveness();
}

void cQueueReply::Acknowledge()
{
    if (iQueue)
        iQueue->Acknowledge();
}
