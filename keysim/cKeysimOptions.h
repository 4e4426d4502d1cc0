#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What keysim is asked to do on its command line.
class cKeysimOptions
{
    Q_DECLARE_TR_FUNCTIONS(cKeysimOptions)

public:
    // Reads the arguments (program name first). Returns false with a message in aError when
    // they are wrong. With --help, iHelp is set and nothing else needs to be looked at.
    bool Parse(const QStringList& aArguments, QString* aError);

    // The text printed for --help: the options, the control commands and the output lines.
    static QString HelpText();

    bool iHelp = false;
    bool iVerbose = false;
    QString iTtyLink;             // symlink kept pointing at the current pseudo-terminal
    double iDrop = 0.0;           // share of frames dropped, each direction
    double iCorrupt = 0.0;        // share of bytes corrupted, each direction
    double iUnplugAfter = -1.0;   // seconds until the scheduled unplug; negative: none
    double iUnplugFor = 3.0;      // seconds an unplug lasts unless the command says otherwise
    bool iUnplugRepeat = false;   // after each re-plug, unplug again iUnplugAfter later
    bool iHasSeed = false;
    quint64 iSeed = 0;
};
