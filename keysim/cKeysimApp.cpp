#include "keysim/cKeysimApp.h"

#include "keysim/cFaultInjector.h"
#include "keysim/cKeyPeer.h"
#include "keysim/cKeysimControl.h"
#include "keysim/cPtyTransport.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>

namespace {

int Milliseconds(double aSeconds)
{
    return int(std::lround(aSeconds * 1000.0));
}

} // namespace

cKeysimApp::cKeysimApp(const cKeysimOptions& aOptions, QObject* aParent)
    : QObject(aParent)
    , iOptions(aOptions)
{
    const quint64 seed = iOptions.iHasSeed ? iOptions.iSeed : QRandomGenerator::system()->generate64();
    qDebug() << "keysim: seed" << seed;
    iFaults = std::make_unique<cFaultInjector>(iOptions.iDrop, iOptions.iCorrupt, seed);
    iPeer = new cKeyPeer(this);
    iUsb = new cPtyTransport(iFaults.get(), this);
    iUsb->SetLinkPath(iOptions.iTtyLink);
    iPeer->AttachTransport(iUsb);
    connect(iUsb, &cPtyTransport::opened, this,
            [](const QString& aPath) { PrintLine(QLatin1String(TTY_LINE) + aPath); });
    connect(iUsb, &cPtyTransport::closed, this, []() { PrintLine(QLatin1String(UNPLUGGED_LINE)); });
    iControl = new cKeysimControl(this);
    connect(iControl, &cKeysimControl::commandReceived, this, [this](const QString& aLine) {
        if (!Execute(aLine))
            std::fprintf(stderr, "keysim: %s\n",
                         qPrintable(tr("unknown command \"%1\" (see keysim --help)").arg(aLine)));
    });

    iUnplugTimer.setSingleShot(true);
    connect(&iUnplugTimer, &QTimer::timeout, this, &cKeysimApp::slot_TmrUnplug);
    iReplugTimer.setSingleShot(true);
    connect(&iReplugTimer, &QTimer::timeout, this, &cKeysimApp::slot_TmrReplug);
}

cKeysimApp::~cKeysimApp()
{
    // The link path goes with the pseudo-terminal; no line is printed any more.
    iUsb->disconnect(this);
    iUsb->Close();
}

bool cKeysimApp::Start(QString* aError)
{
    // Signals first: a test may send SIGUSR1 as soon as it has read the tty line.
    if (!iControl->Start(aError) || !iUsb->Open(aError))
        return false;
    if (iOptions.iUnplugAfter >= 0)
        iUnplugTimer.start(Milliseconds(iOptions.iUnplugAfter));
    return true;
}

bool cKeysimApp::Execute(const QString& aLine)
{
    const QStringList words = aLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    const QString& command = words.first();
    if (command == QLatin1String("unplug") && words.size() <= 2) {
        double seconds = iOptions.iUnplugFor;
        if (words.size() == 2) {
            bool ok = false;
            seconds = words[1].toDouble(&ok);
            if (!ok || !(seconds >= 0.0 && seconds <= 86400.0))
                return false;
        }
        Unplug(seconds);
        return true;
    }
    if (command == QLatin1String("plug") && words.size() == 1) {
        Plug();
        return true;
    }
    if (command == QLatin1String("quit") && words.size() == 1) {
        QCoreApplication::quit();
        return true;
    }
    return false;
}

void cKeysimApp::Unplug(double aSeconds)
{
    // Unplugging again while unplugged only moves the moment of the re-plug.
    iUsb->Close();
    iReplugTimer.start(Milliseconds(aSeconds));
}

void cKeysimApp::Plug()
{
    iReplugTimer.stop();
    if (iUsb->IsOpen())
        return;
    QString error;
    if (!iUsb->Open(&error)) {
        // Stay unplugged and try again after the usual unplug time.
        std::fprintf(stderr, "keysim: %s\n", qPrintable(error));
        iReplugTimer.start(Milliseconds(std::max(iOptions.iUnplugFor, 1.0)));
        return;
    }
    if (iOptions.iUnplugRepeat && !iUnplugTimer.isActive())
        iUnplugTimer.start(Milliseconds(iOptions.iUnplugAfter));
}

void cKeysimApp::slot_TmrUnplug()
{
    Unplug(iOptions.iUnplugFor);
}

void cKeysimApp::slot_TmrReplug()
{
    Plug();
}

void cKeysimApp::PrintLine(const QString& aLine)
{
    std::fprintf(stdout, "%s\n", qPrintable(aLine));
    std::fflush(stdout);
}
