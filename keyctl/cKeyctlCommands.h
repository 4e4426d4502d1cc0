#pragma once

#include "keyctl/cKeyctlOptions.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

// The commands of keyctl on one connection to the key. Every command works in a
// scratch installation folder (the PC mirror of the key lives there) and writes into its
// destination only what is complete. Results go to the output function (standard output),
// progress and the one-line failure message to the message function (standard error).
class cKeyctlCommands
{
    Q_DECLARE_TR_FUNCTIONS(cKeyctlCommands)
public:
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_USAGE = 2;
    static constexpr int EXIT_NO_KEY = 3;
    static constexpr int EXIT_TRANSFER = 4;
    static constexpr int EXIT_BAD_INPUT = 5;
    static constexpr int EXIT_NOT_WRITTEN = 6;

    static constexpr const char* RECORDS_DIRECTORY = "dbsett";
    static constexpr const char* TEMPLATES_DIRECTORY = "templates";

    using TextFunction = std::function<void(const QString& aText)>;

    cKeyctlCommands(const cKeyctlOptions& aOptions, TextFunction aOutput, TextFunction aMessage);

    // Runs the command; the exit status.
    int Run();

    // Copies every plain file of aFrom into aTo (made when missing), each file replaced
    // only once its copy is complete. False with aFailed naming the first file that failed.
    static bool CopyFiles(const QString& aFrom, const QString& aTo, const QStringList& aNames, QString* aFailed);

private:
    int Status(class cKeyctlConnection& aKey);
    int Pull(cKeyctlConnection& aKey);
    int Report(cKeyctlConnection& aKey);
    int Backup(cKeyctlConnection& aKey);
    int Restore(cKeyctlConnection& aKey);
    int TemplatesExport(cKeyctlConnection& aKey);
    int TemplatesImport(cKeyctlConnection& aKey);
    int CalibrationSave(cKeyctlConnection& aKey);
    int CalibrationLoad(cKeyctlConnection& aKey);

    int Failed(int aCode, const QString& aText);
    int LinkFailed(const cKeyctlConnection& aKey);
    QString Operand() const { return iOptions.iOperands.value(0); }

    cKeyctlOptions iOptions;
    TextFunction iOutput;
    TextFunction iMessage;
    QString iInstallation;      // the real installation: settings and spreadsheet templates
};
