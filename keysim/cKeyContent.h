#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <array>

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
    static constexpr int LEVEL_COUNT = 4;
    // Which menu levels the records are made for. A record made for a level the key
    // does not use carries the key's placeholder there (index 0, operation number
    // "0000000000"), as the key itself names such records, so that the walk through the
    // used levels reaches every record.
    using Levels = std::array<bool, LEVEL_COUNT>;
    // The levels the key uses after a reset (cKeyState).
    static Levels DefaultLevels();
    // Every level, whatever the key uses: most records then cannot be reached through
    // the levels (a fault to inject).
    static Levels EveryLevel();
    // The key's placeholder operation number of a level it does not use.
    static constexpr const char* UNUSED_OPERATION_NUMBER = "0000000000";

    // Creates each of the three directories that aRoot lacks, with its content; what
    // exists is left as it is. False with a message when something cannot be written.
    static bool Fill(const QString& aRoot, int aRecordCount, QString* aError, const Levels& aLevels = DefaultLevels());

    // The content itself, for the folder and for tests.
    static cTemplateList Operators();
    static cTemplateList Wheels();
    static cTemplateList Assemblies();
    static QByteArray ModesVisibility();
    static QByteArray Log();
    // Record aIndex (0, 1, ...) made for aLevels: its file name and bytes.
    static void Record(int aIndex, QString* aName, QByteArray* aBytes, const Levels& aLevels = DefaultLevels());
};
