/*
 * Chooses the decimals of each record parameter, copies an algorithm's look onto a cParameter, and
 * forces a value from a file into view by widening the widget's range for one setValue.
 */
#include "ui/pages/cParameterView.h"

#include "ui/widgets/cParameter.h"

#include <algorithm>
#include <cmath>

int cParameterView::Decimals(eRecordParameter aParameter)
{
    switch (aParameter) {
    case eRecordParameter::LowMoment:
    case eRecordParameter::HighMoment:
    case eRecordParameter::StartMoment:
    case eRecordParameter::PitchStep: return 2;
    case eRecordParameter::HighAngle:
    case eRecordParameter::Angle:
    case eRecordParameter::HeadMM: return 1;
    case eRecordParameter::LowAngle:
    case eRecordParameter::BoltCount: return 0;
    }
    return 0;
}

void cParameterView::ApplyLook(cParameter* aWidget, const cRecordParameters::Look& aLook)
{
    aWidget->setCaption(aLook.iCaption);
    aWidget->setToolTip(aLook.iToolTip);
    aWidget->setRange(aLook.iMinimum, aLook.iMaximum);
    // An unset decimals count keeps the digits the widget already has.
    if (aLook.iDecimals)
        aWidget->setDecimals(*aLook.iDecimals);
    aWidget->setShown(aLook.iShown);
}

void cParameterView::ShowStoredValue(cParameter* aWidget, double aValue)
{
    if (aWidget->setValue(aValue))
        return;
    // NaN or infinity fits no range, so it is shown as text instead.
    if (!std::isfinite(aValue)) {
        aWidget->setText(QString::number(aValue));
        return;
    }
    const double minimum = aWidget->minimum();
    const double maximum = aWidget->maximum();
    // Example: range 1..100 and value 0 give 0..100 for the one setValue, then 1..100 again.
    aWidget->setRange(std::min(minimum, aValue), std::max(maximum, aValue));
    aWidget->setValue(aValue);
    aWidget->setRange(minimum, maximum);
}
