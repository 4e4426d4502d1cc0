#pragma once
// The archive's commands of keyctl: archive (from a folder or from a key), history and
// spc. They parse their own options; the connection options of "archive" from a key are
// those of every other command.

#include "keyctl/cKeyctlConnection.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class cArchiveStore;
struct cArchiveFilter;

class cKeyctlArchive
{
    Q_DECLARE_TR_FUNCTIONS(cKeyctlArchive)
public:
    using TextFunction = std::function<void(const QString& aText)>;

    static QStringList Commands();
    // Whether the command word of these arguments is one of Commands().
    static bool Handles(const QStringList& aArguments);
    static QString Help(const QString& aCommand);
    // The lines the overview of keyctl --help adds for these commands.
    static QString Overview();

    cKeyctlArchive(TextFunction aOutput, TextFunction aMessage);
    // Runs the command; the exit status (that of the other commands).
    int Run(const QStringList& aArguments);

private:
    int Archive();
    int ArchiveFolder(cArchiveStore& aStore);
    int ArchiveKey(cArchiveStore& aStore);
    int ArchiveKey(cArchiveStore& aStore, const cKeyctlConnection::Options& aConnection);
    // The MACs of the Wi-Fi keys that announce themselves within aWaitMs.
    bool ListenForKeys(const cKeyctlConnection::Options& aConnection, int aWaitMs, QStringList& aMacs);
    int History();
    int Spc();
    bool OpenStore(cArchiveStore& aStore);
    bool Filter(cArchiveFilter& aFilter);
    int Failed(int aCode, const QString& aText);

    TextFunction iOutput;
    TextFunction iMessage;
    QString iCommand;
    // Option name -> value ("" for a flag); the arguments left to the connection.
    QHash<QString, QString> iValues;
    QStringList iRest;
};
