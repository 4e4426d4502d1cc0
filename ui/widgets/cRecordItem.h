#pragma once

#include "records/RecordHeader.h"

#include <QString>

class cTemplateTexts;

// One record as the level selector knows it: its name, its identity (operator, wheel,
// operation number, assembly unit), the texts the level buttons show, whether each of
// its three template entries is enabled, and a copy of its header.
class cRecordItem
{
public:
    static constexpr int LevelOperator = 0;
    static constexpr int LevelWheel = 1;
    static constexpr int LevelOperation = 2;
    static constexpr int LevelAssembly = 3;

    QString iName;               // "%02X%02X%s%02X": the record file name
    int iOperator = -1;
    int iWheel = -1;
    QString iOperationNumber;
    int iAssembly = -1;
    QString iOperatorText;       // full name: Text1 Text2 Text3
    QString iWheelText;
    QString iAssemblyText;       // full name: Text1 Text2 Text3
    bool iOperatorEnabled = true;
    bool iWheelEnabled = true;
    bool iAssemblyEnabled = true;
    RecordHeader iHeader;

    // Identity, name and header from a record header, texts from the templates.
    static cRecordItem FromHeader(const RecordHeader& aHeader, const cTemplateTexts& aTexts);

    // Same operator, wheel, operation number and assembly unit.
    bool SameRecord(const cRecordItem& aOther) const;
    // The identity part of a level as the selector compares it: an index in decimal,
    // the operation number as it stands; empty for a level out of 0..3.
    QString LevelValue(int aLevel) const;
    // The text a level button shows for this record.
    QString LevelText(int aLevel) const;
    // Whether the template entry of a level is enabled (the operation number has none).
    bool LevelEnabled(int aLevel) const;
};
