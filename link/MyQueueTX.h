#pragma once

#include "link/cQueueElement.h"

#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

// The transmit queue of one link: a thread that hands packets to the link one at a
// time, waits for the reply of each before the next, and resends after a 2-second reply
// time-out. The serial queue has the empty name; a Wi-Fi key's queue is named by the
// key's MAC text and throws its whole backlog away when a packet has used up its
// attempts.
//
// Threads: only run() executes on the queue thread. Every other member (Enqueue,
// Acknowledge, Clear, Stop, the timer slots, Shutdown) is called on the GUI thread,
// which owns this object and its timers. The list and the current-packet fields are
// shared under iLock; the two semaphores carry the hand-over between the threads.
//
// Hand-over: resultReady(char*) carries a pointer to a heap copy of the element made
// for that one hand-over. Connect it queued. The receiving slot takes the copy with
// TakeHandOver(aData), which transfers ownership (the receiver frees it through the
// returned unique_ptr). A copy that nobody takes (the receiver was gone when the event
// came) is freed by the queue that made it when that queue ends; a pointer whose copy
// was already freed or taken is not found and yields null.
class MyQueueTX : public QThread
{
    Q_OBJECT
public:
    static constexpr int LIVENESS_START = 10;        // seconds of liveness granted by a reply
    static constexpr int REPLY_TIMEOUT_MS = 2000;
    static constexpr int TICK_MS = 1000;
    static constexpr int TICKS_BEFORE_READY = 3;     // ready on the tick after the third

    // Creates the timers (the one-second timer running) and starts the thread.
    explicit MyQueueTX(const QString& aName, QObject* aParent = nullptr);
    // Runs Shutdown() when it has not been run.
    ~MyQueueTX() override;

    // Appends a copy and wakes the thread.
    void Enqueue(const cQueueElement& aElement);
    // The awaited reply has come: stop the reply timer and release the thread once.
    void Acknowledge();
    // Stop the reply timer, drop every waiting element, release the thread.
    void Clear();
    // Ask the thread to end at the top of its loop and release it.
    void Stop();
    // Clear, Stop, quit, requestInterruption and wait until the thread has ended; then
    // stop the timers and free the hand-over copies nobody took. Idempotent.
    void Shutdown();

    int Count() const;                   // elements waiting
    bool IsReady() const;                // set on the fourth one-second tick
    int Liveness() const;                // counted down once a second to 0
    void ResetLiveness();                // back to LIVENESS_START
    QString Name() const;
    quint32 CurrentNoReply() const;      // noReply of the packet last handed out
    quint8 CurrentType() const;          // type whose reply is awaited, 0 when none
    QString AwaitedLinkName() const;     // link name of the packet awaiting its reply; empty when none
    bool IsReplyTimerActive() const;

    // Called by the link when it writes a packet that awaits a reply.
    void StartReplyTimer();

    // Takes ownership of the element a resultReady hand-over points to; null when the
    // pointer is not an outstanding hand-over copy.
    static std::unique_ptr<cQueueElement> TakeHandOver(char* aData);

signals:
    void resultReady(char* aData);

public slots:
    void iUpdateTimer();                 // reply time-out
    void slot_iTmrOneSec();              // liveness count-down, ready flag

protected:
    void run() override;

private:
    bool Stopping() const;
    // Makes the per-hand-over copy and emits resultReady with it.
    void HandOver(const cQueueElement& aElement);
    void WaitForSend();

    QSemaphore iSendSemaphore{0};
    QSemaphore iItemsSemaphore{0};
    int iLiveness = LIVENESS_START;
    QTimer iTmrOneSec;
    std::atomic<bool> iStopFlag{false};
    std::atomic<bool> iReady{false};
    QTimer iReplyTimer;
    quint8 iCurrentType = 0;
    quint32 iCurrentNoReply = 0;
    QString iAwaitedLinkName;
    const QString iName;
    quint8 iTickCounter = 0;
    QList<cQueueElement> iElements;
    mutable QMutex iLock;
    quint32 iTimeoutCount = 0;
    quint8 iAttempts = 0;
    bool iShutDown = false;
};
