#pragma once

#include "records/RecordParameter.h"
#include "records/cRecordParameters.h"

class cParameter;

// How the record page and the templates page show a record parameter in a cParameter:
// its digits, its look for an algorithm, and a value that came from a file.
class cParameterView
{
public:
    // Digits after the point of each parameter; the algorithm may change those of LowAngle.
    static int Decimals(eRecordParameter aParameter);
    // Caption, tooltip, range, decimals and visibility.
    static void ApplyLook(cParameter* aWidget, const cRecordParameters::Look& aLook);
    // Shows a value from a record or template file even where the keypad would refuse it
    // (a zero limit of an empty entry, say): the page must never keep showing the value
    // it showed before.
    static void ShowStoredValue(cParameter* aWidget, double aValue);
};
