/*
 * Holds the texts of every operator, wheel and assembly unit in fixed arrays. Setters ignore an
 * index out of range, readers return a fixed error text for a bad index or part, and the name
 * readers join three parts.
 */
#include "records/cTemplateTexts.h"

namespace {

bool InRange(int aValue, int aCount)
{
    return aValue >= 0 && aValue < aCount;
}

} // namespace

void cTemplateTexts::SetOperator(int aIndex, const QString& aText1, const QString& aText2, const QString& aText3)
{
    if (InRange(aIndex, OPERATOR_COUNT))
        iOperators[aIndex] = {aText1, aText2, aText3};
}

void cTemplateTexts::SetWheel(int aIndex, const QString& aText)
{
    if (InRange(aIndex, WHEEL_COUNT))
        iWheels[aIndex] = aText;
}

void cTemplateTexts::SetAssembly(int aIndex, const QString& aText1, const QString& aText2, const QString& aText3)
{
    if (InRange(aIndex, ASSEMBLY_COUNT))
        iAssemblies[aIndex] = {aText1, aText2, aText3};
}

// Assigning a default-constructed object empties every text at once.
void cTemplateTexts::Clear()
{
    *this = cTemplateTexts();
}

QString cTemplateTexts::OperatorText(int aIndex, int aPart) const
{
    if (!InRange(aIndex, OPERATOR_COUNT) || !InRange(aPart, NAME_PARTS))
        return QLatin1String(OPERATOR_ERROR);
    return iOperators[aIndex][aPart];
}

QString cTemplateTexts::WheelText(int aIndex, int aPart) const
{
    // Wheels hold one text, so any part but 0 is refused.
    if (!InRange(aIndex, WHEEL_COUNT) || aPart != 0)
        return QLatin1String(WHEEL_ERROR);
    return iWheels[aIndex];
}

QString cTemplateTexts::AssemblyText(int aIndex, int aPart) const
{
    if (!InRange(aIndex, ASSEMBLY_COUNT) || !InRange(aPart, NAME_PARTS))
        return QLatin1String(ASSEMBLY_ERROR);
    return iAssemblies[aIndex][aPart];
}

QString cTemplateTexts::OperatorName(int aIndex) const
{
    // Parts are joined with single spaces even when empty: A, empty and C give A  C with two
    // spaces; a bad index repeats the error text three times.
    return OperatorText(aIndex, 0) + ' ' + OperatorText(aIndex, 1) + ' ' + OperatorText(aIndex, 2);
}

QString cTemplateTexts::AssemblyName(int aIndex) const
{
    return AssemblyText(aIndex, 0) + ' ' + AssemblyText(aIndex, 1) + ' ' + AssemblyText(aIndex, 2);
}
