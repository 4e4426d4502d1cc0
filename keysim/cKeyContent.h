#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class cTemplateList;

// The content of a key fresh from the works: the four template files in "templates"
// (operators, wheels, assembly units with the defaults of new records, and the table of
// which parameters each algorithm uses), record files with measured entries in "dbsett"
// and the key's log in "log". Everything is made from a fixed seed, so two keys made
// with the same record count hold the same bytes.
class cKeyContent
{
    Q_DECLARE_TR_FUNCTIONS(cKeyContent)

public:
    // Creates each of the three directories that aRoot lacks, with its content; what
    // exists is left as it is. False with a message when something cannot be written.
    static bool Fill(const QString& aRoot, int aRecordCount, QString* aError);

    // The content itself, for the folder and for tests.
    static cTemplateList Operators();
    static cTemplateList Wheels();
    static cTemplateList Assemblies();
    static QByteArray ModesVisibility();
    static QByteArray Log();
    // Record aIndex (0, 1, ...): its file name and bytes.
    static void Record(int aIndex, QString* aName, QByteArray* aBytes);
};
