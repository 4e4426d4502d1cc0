#pragma once

#include "link/cQueueElement.h"
#include "link/cReplyTimeout.h"
#include "link/cSemaphore.h"

#include <QElapsedTimer>
#include <QList>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>

// The transmit queue of one link: a thread that hands packets to the link one at a
// time, waits for the reply of each before the next, and resends after a reply time-out.
// The serial queue has the empty name; a Wi-Fi key's queue is named by the key's MAC text
// and throws its whole backlog away when a packet has used up its attempts.
//
// The reply time-out is the key's 2-second contract, except for file reads and listings
// (Packet::IsFileReadOrListing): theirs is learned from this key's answers on this link
// (cReplyTimeout), so that a lost frame costs about a round trip's worth of waiting and
// not two seconds. A packet the queue moves on from unanswered leaves it awaiting
// nothing (IsBusy is false again), so that whoever sent it can send it again.
//
// Threads: only run() executes on the queue thread. Every other member (Enqueue,
// Acknowledge, Clear, Stop, the timer slots, Shutdown) is called on the GUI thread,
// which owns this object and its timers. The list and the current-packet fields are
// shared under iLock; the two semaphores carry the hand-over between the threads. The
// lock and the semaphores are the standard library's, so that ThreadSanitizer sees
// the order they make.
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
    // A lossy line leaves single sends unanswered now and then; a key that is really gone
    // leaves every send unanswered. The queue is "losing sends" while its current run of
    // unanswered sends is shorter than LOST_UNANSWERED_SENDS and a reply ended an earlier
    // run within the last LOSSY_MEMORY_MS (the line has shown that it loses packets and
    // that the key is there). The serial key's supervision asks it.
    //
    // A Wi-Fi key's liveness runs out LIVENESS_START seconds after its last reply. Only
    // while the queue is losing sends does the count-down stop at 1, for at most
    // SILENCE_LIMIT_S seconds without any reply: a read sent as often as allowed, its wait
    // doubled each time, spans about ten seconds, and on a line losing a fifth of the
    // frames each way eight round trips in a row fail about once in 3000 requests, which a
    // large fetch meets. Without the hold the key would be dropped in the middle of it.
    static constexpr int LOST_UNANSWERED_SENDS = 12;
    static constexpr int SILENCE_LIMIT_S = 20;
    static constexpr qint64 LOSSY_MEMORY_MS = 60000;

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
    // Elements wait, or a packet handed out still awaits its reply (it has neither been
    // answered nor given up).
    bool IsBusy() const;
    // Packets the queue moved on from without a reply (sent as often as allowed).
    int GivenUpCount() const { return iGivenUp; }
    // The reply time-out learned for file reads and listings on this link, in ms; 0 while
    // no answer to one has been measured.
    int LearnedReadTimeoutMs() const { return iReadTimeout.LearnedMs(); }
    // The time-out the reply timer was started with last.
    int ReplyTimeoutMs() const { return iReplyTimer.interval(); }
    bool IsReady() const;                // set on the fourth one-second tick
    int Liveness() const;                // counted down once a second to 0
    void ResetLiveness();                // back to LIVENESS_START
    // Sends in a row that timed out without a reply; 0 after every acknowledged reply.
    int UnansweredSends() const;
    // See LOST_UNANSWERED_SENDS.
    bool IsLosingSends() const;
    QString Name() const;
    quint32 CurrentNoReply() const;      // noReply of the packet last handed out
    quint8 CurrentType() const;          // type whose reply is awaited, 0 when none
    // Link name of the packet on the wire awaiting its reply; empty when none, and while the
    // packet handed out has not been written yet (what arrives then is no reply to it).
    QString AwaitedLinkName() const;
    bool IsReplyTimerActive() const;

    // Called by the link when it writes a packet that awaits a reply: the 2-second contract,
    // or for a file read or listing the learned time-out, doubled for each time-out of the
    // packet so far. Nothing happens when the packet it took from the queue was already
    // taken for answered (something that passed for its reply came first): its time-out
    // would release a later packet's wait.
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
    void HandOver(const cQueueElement& aElement, quint32 aSerial);
    void WaitForSend();
    // After the last send of a packet: when it was not answered, the queue awaits nothing.
    void MoveOn();

    cSemaphore iSendSemaphore;
    cSemaphore iItemsSemaphore;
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
    mutable std::mutex iLock;
    quint32 iTimeoutCount = 0;
    quint8 iAttempts = 0;
    bool iShutDown = false;
    bool iCurrentRepeatable = false;   // the packet awaited is a file read or listing
    std::atomic<int> iGivenUp{0};
    // GUI thread only, like the timers and Acknowledge.
    int iUnansweredSends = 0;
    int iSilentSeconds = 0;
    QElapsedTimer iLastRecovery;   // a reply ended a run of unanswered sends
    cReplyTimeout iReadTimeout{REPLY_TIMEOUT_MS};
    QElapsedTimer iSentAt;         // the packet on the wire was written
    bool iMeasuring = false;       // its answer is a round-trip sample
    // Every hand-over is numbered (queue thread); the number of the one awaiting its reply
    // is kept under iLock, the number of the one the link took last is set by TakeHandOver
    // on the GUI thread.
    quint32 iLastSerial = 0;
    quint32 iAwaitedSerial = 0;
    quint32 iAnsweredSerial = 0;   // the hand-over taken for answered last (under iLock)
    std::atomic<quint32> iWrittenSerial{0};
};
