#pragma once
// The key's measuring algorithms: codes 0-10 stored in a record's header, and the
// names the user sees for them (translated).

#include <QCoreApplication>
#include <QString>
#include <QStringList>

class cAlgorithm
{
    Q_DECLARE_TR_FUNCTIONS(cAlgorithm)
public:
    static constexpr int COUNT = 11;               // named codes 0-10
    static constexpr int MAXIMUM_MOMENT = 0;
    static constexpr int ANGLE_OF_MOMENT = 9;      // "Dependence on the angle of the moment"

    // The translated name of a code; empty for a code without a name.
    static QString Name(int aCode);
    // The code whose translated name is aText, first in code order; the older name
    // "Screwing up to the moment" and every unknown text give code 0.
    static int Code(const QString& aText);
    // The translated names of codes 0-10 in code order (an algorithm chooser's rows).
    static QStringList Names();
};
