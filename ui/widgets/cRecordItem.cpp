/*
 * Turns a record header plus the template texts into the selector's view of a record, and answers
 * per level (0 operator, 1 wheel, 2 operation number, 3 assembly unit) the value the selector
 * compares, the text a button shows and whether the entry is enabled. For any other level the
 * value and text are empty and the level counts as enabled.
 */
#include "ui/widgets/cRecordItem.h"

#include "records/cRecordFile.h"
#include "records/cTemplateTexts.h"

cRecordItem cRecordItem::FromHeader(const RecordHeader& aHeader, const cTemplateTexts& aTexts)
{
    cRecordItem item;
    item.iName = cRecordFile::FileName(aHeader);
    item.iOperator = aHeader.iOperator;
    item.iWheel = aHeader.iWheel;
    // The operation number stays text and is compared as a string, so "0010" and "10" are
    // different values.
    item.iOperationNumber = aHeader.OperationNumber();
    item.iAssembly = aHeader.iAssembly;
    item.iOperatorText = aTexts.OperatorName(aHeader.iOperator);
    item.iWheelText = aTexts.WheelText(aHeader.iWheel);
    item.iAssemblyText = aTexts.AssemblyName(aHeader.iAssembly);
    item.iHeader = aHeader;
    return item;
}

bool cRecordItem::SameRecord(const cRecordItem& aOther) const
{
    // Name, texts, enabled flags and header are ignored: items differing only in those count as
    // the same record.
    return iOperator == aOther.iOperator && iWheel == aOther.iWheel && iOperationNumber == aOther.iOperationNumber
           && iAssembly == aOther.iAssembly;
}

QString cRecordItem::LevelValue(int aLevel) const
{
    switch (aLevel) {
    case LevelOperator: return QString::number(iOperator);
    case LevelWheel: return QString::number(iWheel);
    case LevelOperation: return iOperationNumber;
    case LevelAssembly: return QString::number(iAssembly);
    default: return QString();
    }
}

QString cRecordItem::LevelText(int aLevel) const
{
    // A text of only spaces counts as missing below: operator 5 with text "  " shows "5".
    QString text;
    switch (aLevel) {
    case LevelOperator: text = iOperatorText; break;
    case LevelWheel: text = iWheelText; break;
    case LevelOperation: text = iOperationNumber; break;
    case LevelAssembly: text = iAssemblyText; break;
    default: break;
    }
    // A record whose template text is unknown still gets a readable button.
    return text.trimmed().isEmpty() ? LevelValue(aLevel) : text;
}

bool cRecordItem::LevelEnabled(int aLevel) const
{
    // The operation level and out-of-range levels report true, so only the three flags can disable
    // a button.
    switch (aLevel) {
    case LevelOperator: return iOperatorEnabled;
    case LevelWheel: return iWheelEnabled;
    case LevelAssembly: return iAssemblyEnabled;
    default: return true;
    }
}
