#include "link/MyQueueTX.h"

#include "link/Packet.h"

#include <QDebug>
#include <QMetaMethod>

#include <unordered_map>

namespace {

const QLatin1String USB_LINK_NAME(cQueueElement::USB_LINK_NAME);

// How long Shutdown waits before releasing the thread once more (a belt: Stop already
// releases every wait the thread can be in).
constexpr int SHUTDOWN_POLL_MS = 100;

// Every hand-over copy not yet taken by a receiver, with the queue that made it and the
// number of that hand-over.
struct HandOverCopy
{
    MyQueueTX* queue = nullptr;
    std::unique_ptr<cQueueElement> element;
    quint32 serial = 0;
};

struct HandOverRegistry
{
    std::mutex mutex;
    std::unordered_map<const char*, HandOverCopy> copies;
};

HandOverRegistry& Registry()
{
    static HandOverRegistry registry;
    return registry;
}

char* AsData(cQueueElement* aElement) { return reinterpret_cast<char*>(aElement); }

} // namespace

MyQueueTX::MyQueueTX(const QString& aName, QObject* aParent)
    : QThread(aParent)
    , iName(aName)
{
    qRegisterMetaType<char*>("char*");
    iTmrOneSec.setInterval(TICK_MS);
    connect(&iTmrOneSec, &QTimer::timeout, this, &MyQueueTX::slot_iTmrOneSec);
    iTmrOneSec.start();
    iReplyTimer.setInterval(REPLY_TIMEOUT_MS);
    connect(&iReplyTimer, &QTimer::timeout, this, &MyQueueTX::iUpdateTimer);
    start(QThread::InheritPriority);
}

MyQueueTX::~MyQueueTX()
{
    Shutdown();
}

void MyQueueTX::Enqueue(const cQueueElement& aElement)
{
    {
        std::lock_guard<std::mutex> locker(iLock);
        iElements.append(aElement);
    }
    iItemsSemaphore.Release();
}

void MyQueueTX::Acknowledge()
{
    {
        std::lock_guard<std::mutex> locker(iLock);
        iAnsweredSerial = iAwaitedSerial;
        iCurrentType = 0;
        iAwaitedLinkName.clear();
    }
    if (iUnansweredSends > 0)
        iLastRecovery.start();
    iUnansweredSends = 0;
    if (iMeasuring && iReplyTimer.isActive())
        iReadTimeout.AddSample(double(iSentAt.nsecsElapsed()) / 1e6);
    iMeasuring = false;
    iReplyTimer.stop();
    iSendSemaphore.Release();
}

void MyQueueTX::Clear()
{
    iReplyTimer.stop();
    {
        std::lock_guard<std::mutex> locker(iLock);
        iTickCounter = 0;
        iElements.clear();
    }
    iItemsSemaphore.Release();
    iSendSemaphore.Release();
}

void MyQueueTX::Stop()
{
    iStopFlag = true;
    iItemsSemaphore.Release();
    iSendSemaphore.Release();
}

void MyQueueTX::Shutdown()
{
    if (iShutDown)
        return;
    iShutDown = true;
    Clear();
    Stop();
    quit();
    requestInterruption();
    while (!wait(SHUTDOWN_POLL_MS)) {
        iItemsSemaphore.Release();
        iSendSemaphore.Release();
    }
    iReplyTimer.stop();
    iTmrOneSec.stop();
    {
        std::lock_guard<std::mutex> locker(iLock);
        iElements.clear();
        iCurrentType = 0;
        iCurrentNoReply = 0;
        iAwaitedLinkName.clear();
        iTimeoutCount = 0;
        iAttempts = 0;
        iTickCounter = 0;
    }
    HandOverRegistry& registry = Registry();
    std::lock_guard<std::mutex> locker(registry.mutex);
    for (auto it = registry.copies.begin(); it != registry.copies.end();) {
        if (it->second.queue == this)
            it = registry.copies.erase(it);
        else
            ++it;
    }
}

int MyQueueTX::Count() const
{
    std::lock_guard<std::mutex> locker(iLock);
    return iElements.size();
}

bool MyQueueTX::IsBusy() const
{
    std::lock_guard<std::mutex> locker(iLock);
    return !iElements.isEmpty() || !iAwaitedLinkName.isEmpty();
}

bool MyQueueTX::IsReady() const { return iReady; }

int MyQueueTX::Liveness() const { return iLiveness; }

void MyQueueTX::ResetLiveness()
{
    iLiveness = LIVENESS_START;
    iSilentSeconds = 0;
}

int MyQueueTX::UnansweredSends() const { return iUnansweredSends; }

bool MyQueueTX::IsLosingSends() const
{
    return iUnansweredSends > 0 && iUnansweredSends < LOST_UNANSWERED_SENDS && iLastRecovery.isValid()
           && iLastRecovery.elapsed() < LOSSY_MEMORY_MS;
}

QString MyQueueTX::Name() const { return iName; }

quint32 MyQueueTX::CurrentNoReply() const
{
    std::lock_guard<std::mutex> locker(iLock);
    return iCurrentNoReply;
}

quint8 MyQueueTX::CurrentType() const
{
    std::lock_guard<std::mutex> locker(iLock);
    return iCurrentType;
}

QString MyQueueTX::AwaitedLinkName() const
{
    std::lock_guard<std::mutex> locker(iLock);
    // Handed out but not written yet: nothing on the wire can have been answered.
    return iAwaitedSerial == iWrittenSerial ? iAwaitedLinkName : QString();
}

bool MyQueueTX::IsReplyTimerActive() const { return iReplyTimer.isActive(); }

void MyQueueTX::StartReplyTimer()
{
    // The packet just written was already taken for answered (or the thread has handed out
    // another one since): a time-out would release a wait that is not its own.
    bool repeatable;
    quint32 timeouts;
    {
        std::lock_guard<std::mutex> locker(iLock);
        if (iWrittenSerial != 0 && iWrittenSerial == iAnsweredSerial)
            return;
        repeatable = iCurrentRepeatable;
        timeouts = iTimeoutCount;
    }
    // Only the answer to a first send tells the round trip: a repeated request may be
    // answered for any of its copies.
    iMeasuring = repeatable && timeouts == 0;
    iSentAt.start();
    iReplyTimer.start(repeatable ? iReadTimeout.TimeoutMs(int(timeouts)) : REPLY_TIMEOUT_MS);
}

std::unique_ptr<cQueueElement> MyQueueTX::TakeHandOver(char* aData)
{
    HandOverRegistry& registry = Registry();
    std::lock_guard<std::mutex> locker(registry.mutex);
    const auto it = registry.copies.find(aData);
    if (it == registry.copies.end())
        return nullptr;
    std::unique_ptr<cQueueElement> element = std::move(it->second.element);
    it->second.queue->iWrittenSerial = it->second.serial;   // the link writes it now
    registry.copies.erase(it);
    return element;
}

void MyQueueTX::iUpdateTimer()
{
    iReplyTimer.stop();
    iMeasuring = false;
    ++iUnansweredSends;
    quint32 timeouts;
    quint8 type;
    QString awaited;
    bool givenUp = false;
    {
        std::lock_guard<std::mutex> locker(iLock);
        timeouts = ++iTimeoutCount;
        type = iCurrentType;
        awaited = iAwaitedLinkName;
        if (iTimeoutCount == iAttempts) {
            iElements.clear();
            iTimeoutCount = 0;
            iAttempts = 0;
            givenUp = true;
        }
    }
    qDebug().noquote() << " *** Error: Queue timer" << timeouts << "CMD:" << int(type) << "MAC" << awaited;
    if (givenUp)
        qDebug().noquote() << " *** Bad Error: Queue timer" << "CMD:" << int(type) << "MAC" << awaited;
    iSendSemaphore.Release();
}

void MyQueueTX::slot_iTmrOneSec()
{
    if (iSilentSeconds < SILENCE_LIMIT_S)
        ++iSilentSeconds;
    // The last second of liveness waits while the line loses sends but the key still
    // answers on it.
    const bool gone = !IsLosingSends() || iSilentSeconds >= SILENCE_LIMIT_S;
    if (iLiveness > 1 || (iLiveness == 1 && gone))
        --iLiveness;
    std::lock_guard<std::mutex> locker(iLock);
    if (iTickCounter >= TICKS_BEFORE_READY)
        iReady = true;
    else
        ++iTickCounter;
}

bool MyQueueTX::Stopping() const
{
    return iStopFlag || isInterruptionRequested();
}

void MyQueueTX::HandOver(const cQueueElement& aElement, quint32 aSerial)
{
    // Nobody to take the copy: do not make one.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&MyQueueTX::resultReady);
    if (!isSignalConnected(signal))
        return;
    auto copy = std::make_unique<cQueueElement>(aElement);
    char* data = AsData(copy.get());
    {
        HandOverRegistry& registry = Registry();
        std::lock_guard<std::mutex> locker(registry.mutex);
        registry.copies.emplace(data, HandOverCopy{this, std::move(copy), aSerial});
    }
    emit resultReady(data);
}

void MyQueueTX::WaitForSend()
{
    if (!Stopping())
        iSendSemaphore.Acquire();
}

void MyQueueTX::MoveOn()
{
    std::lock_guard<std::mutex> locker(iLock);
    if (iAwaitedLinkName.isEmpty() || iAnsweredSerial == iAwaitedSerial)
        return;
    // Sent as often as allowed and not answered: nothing is awaited any more, so that a
    // late answer releases no later packet and the sender sees the link free to send the
    // request again.
    iCurrentType = 0;
    iAwaitedLinkName.clear();
    ++iGivenUp;
}

void MyQueueTX::run()
{
    while (!Stopping()) {
        cQueueElement element;
        {
            std::unique_lock<std::mutex> locker(iLock);
            if (iElements.isEmpty()) {
                locker.unlock();
                iItemsSemaphore.Acquire();
                continue;
            }
            element = iElements.takeFirst();
        }
        if (element.linkName != iName && element.linkName != USB_LINK_NAME)
            continue;
        const bool repeatable = Packet::IsFileReadOrListing(element.type, element.payload.data(), element.length);

        if (element.noReply == cQueueElement::NO_REPLY) {
            {
                std::lock_guard<std::mutex> locker(iLock);
                iCurrentNoReply = element.noReply;
                iTimeoutCount = 0;
            }
            HandOver(element, ++iLastSerial);
            continue;
        }

        {
            // The time-out count is reset before the hand-over, so that a time-out of
            // this very packet can never be wiped out by a late reset.
            std::lock_guard<std::mutex> locker(iLock);
            iCurrentType = element.type;
            iAwaitedLinkName = element.linkName;
            iAttempts = element.attempts;
            iCurrentNoReply = element.noReply;
            iCurrentRepeatable = repeatable;
            iTimeoutCount = 0;
            iAwaitedSerial = ++iLastSerial;
        }
        HandOver(element, iAwaitedSerial);
        WaitForSend();

        quint8 attempts;
        {
            std::lock_guard<std::mutex> locker(iLock);
            attempts = iAttempts;
        }
        if (attempts < 2) {
            MoveOn();
            continue;
        }

        // A time-out released the wait: send again while attempts remain (a time-out that
        // used up the attempts sets them to 0 and ends this loop). The serial link sends
        // a packet at most twice and is never flushed.
        for (quint32 i = 1; !Stopping(); ++i) {
            quint32 timeouts;
            {
                std::lock_guard<std::mutex> locker(iLock);
                attempts = iAttempts;
                timeouts = iTimeoutCount;
            }
            if (i >= attempts)
                break;
            if (timeouts != i)
                continue;
            {
                std::lock_guard<std::mutex> locker(iLock);
                iCurrentType = element.type;
                iAwaitedLinkName = element.linkName;
                iCurrentNoReply = element.noReply;
                iAwaitedSerial = ++iLastSerial;
            }
            HandOver(element, iAwaitedSerial);
            WaitForSend();
            if (element.linkName != iName || element.linkName == USB_LINK_NAME)
                break;
        }
        MoveOn();
    }
    // The thread's last step: Shutdown takes the lock once wait() has returned, so that
    // everything the thread did is ordered before what follows, also for ThreadSanitizer
    // (QThread::wait synchronises inside Qt, where it cannot see).
    std::lock_guard<std::mutex> locker(iLock);
}
