/*
 * Turns each key status report into calls on the cKeyStatusView interface. Show first picks at
 * most one warning panel (second tightening before sensor error); otherwise it hides a shown panel
 * on the measurement page and may update the rotation icon. It then always refreshes the level
 * icons and the link warning line, whatever the state. The only kept state is iLastRotation, so
 * the rotation icon is redrawn only when the direction changes.
 */
#include "ui/cKeyStatusDisplay.h"

#include "app/cGlobalData.h"
#include "ui/cKeyStatusView.h"

namespace {

const char* const LINE_BREAK = "\r\n";
const char* const PICTURE_SUFFIX = ".png";

// Appends the level number to the prefix: prefix ":resource/images/wifi_lvl" with level 3 gives
// ":resource/images/wifi_lvl3.png".
QString LevelIcon(const char* aPrefix, quint8 aLevel)
{
    return QLatin1String(aPrefix) + QString::number(aLevel) + QLatin1String(PICTURE_SUFFIX);
}

} // namespace

cKeyStatusDisplay::cKeyStatusDisplay(cKeyStatusView* aView, QObject* aParent)
    : QObject(aParent)
    , iView(aView)
{
}

void cKeyStatusDisplay::Show(const cKeyStatus& aStatus)
{
    if (aStatus.iState == cKeyStatus::STATE_SECOND_TIGHTENING) {
        ShowWarning(ICON_SECOND_TIGHTENING, tr("Warning!") + QLatin1String(LINE_BREAK)
                                                + tr("Vuyavlena popytka vtorichnoi zanyajki na rezbovom soedinanii!"));
    } else if (aStatus.iState == cKeyStatus::STATE_SENSOR_ERROR) {
        ShowWarning(ICON_SENSOR_ERROR, tr("Moment sensor have errors!"));
    } else {
        // A panel is hidden only on the measurement page; on any other page it stays up.
        if (iView->CurrentPage() == MEASUREMENT_PAGE && iView->IsWarningPanelShown())
            iView->HideWarningPanel();
        // The rotation icon changes only while measuring, and only if report selection is
        // unchecked.
        if (aStatus.iState == cKeyStatus::STATE_MEASURING && !iView->IsReportSelectionChecked())
            ShowRotation(aStatus.iRotation);
    }
    ShowLevels(aStatus);
    ShowLinkWarning(aStatus);
}

void cKeyStatusDisplay::ShowWarning(const char* aIcon, const QString& aText)
{
    // A warning already on screen keeps its text.
    if (iView->IsWarningPanelShown())
        return;
    iView->ShowWarningPanel(QLatin1String(aIcon), aText);
}

void cKeyStatusDisplay::ShowRotation(quint8 aRotation)
{
    // An unknown value hits the default branch but is still stored. A later repeat of the previous
    // known direction is then drawn again.
    if (aRotation == iLastRotation)
        return;
    switch (aRotation) {
    case cKeyStatus::ROTATION_RIGHT: iView->ShowRotation(QLatin1String(ICON_ROTATION_RIGHT)); break;
    case cKeyStatus::ROTATION_LEFT: iView->ShowRotation(QLatin1String(ICON_ROTATION_LEFT)); break;
    case cKeyStatus::ROTATION_NONE: iView->ShowRotation(QLatin1String(ICON_ROTATION_NONE)); break;
    default: break;
    }
    iLastRotation = aRotation;
}

void cKeyStatusDisplay::ShowLevels(const cKeyStatus& aStatus)
{
    // The Wi-Fi icon is updated only over the Wi-Fi interface; the battery icon is updated every
    // time.
    if (aStatus.iInterface == cGlobalData::INTERFACE_WIFI)
        iView->ShowWifiLevel(LevelIcon(ICON_WIFI_LEVEL, aStatus.iRssi));
    iView->ShowBatteryLevel(LevelIcon(ICON_BATTERY_LEVEL, aStatus.iBattery));
}

void cKeyStatusDisplay::ShowLinkWarning(const cKeyStatus& aStatus)
{
    // A bad Wi-Fi signal takes priority over low battery. With neither, the line is emptied so an
    // old warning does not stay.
    if (aStatus.iRssi == cKeyStatus::RSSI_BAD && aStatus.iInterface == cGlobalData::INTERFACE_WIFI)
        iView->ShowLinkWarning(tr("Bad Wi-Fi signal. Data maybe lost!"));
    else if (aStatus.BatteryLow())
        iView->ShowLinkWarning(tr("Low battery charge. Data maybe lost!"));
    else
        iView->ShowLinkWarning(QString());
}
