#pragma once

#include "keyctl/cKeyctlConnection.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The command line of keyctl: a command (with its sub-command for templates and
// calibration), its operands and options, the connection options shared by every
// command, and the help text of each command.
class cKeyctlOptions
{
    Q_DECLARE_TR_FUNCTIONS(cKeyctlOptions)
public:
    QString iCommand;           // status, pull, report, backup, restore, templates, calibration
    QString iSubCommand;        // export/import, save/load
    QStringList iOperands;      // DIR or FILE
    QString iCsv;
    QString iXlsx;
    QString iPdf;
    QStringList iRecords;
    QString iController;
    bool iHelp = false;
    bool iVerbose = false;
    bool iForce = false;        // calibration load: a file that lacks some members
    cKeyctlConnection::Options iConnection;

    // False with aError set for a command line that cannot be run.
    bool Parse(const QStringList& aArguments, QString* aError);

    // The help of a command; the overview for an empty or unknown command.
    static QString Help(const QString& aCommand);
    static QStringList Commands();
};
