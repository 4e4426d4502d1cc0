#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop when the process is asked to stop (SIGTERM from a session that
// logs out or a service manager, SIGINT from a terminal), so that the window and the
// global state are destroyed in order, as when the window is closed. Nothing is saved.
// One instance at a time; where there are no such signals it does nothing.
class cQuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit cQuitSignals(QObject* aParent = nullptr);
    ~cQuitSignals() override;

    // Whether the handlers are in place.
    bool IsActive() const { return iNotifier != nullptr; }

signals:
    void quitRequested(int aSignal);

private slots:
    void slot_SignalArrived();

private:
    QSocketNotifier* iNotifier = nullptr;
};
