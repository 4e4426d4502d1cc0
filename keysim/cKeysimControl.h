#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// keysim's control channel: one command per line on standard input, and the signals
// SIGUSR1 (the command "unplug") and SIGTERM, SIGINT, SIGHUP (the command "quit"). The
// signals reach the event loop through a pipe, so the command runs as any other event.
class cKeysimControl : public QObject
{
    Q_OBJECT
public:
    explicit cKeysimControl(QObject* aParent = nullptr);
    ~cKeysimControl() override;

    // Installs the signal handlers and starts reading standard input. One instance only.
    bool Start(QString* aError);

signals:
    void commandReceived(const QString& aLine);

private slots:
    void slot_SignalArrived();
    void slot_InputReadable();

private:
    QSocketNotifier* iSignalNotifier = nullptr;
    QSocketNotifier* iInputNotifier = nullptr;
    QByteArray iInput;     // the part of a line read so far
};
