#pragma once

#include <QString>

// What the window shows of the connected key (see cKeyStatusDisplay): the page in view,
// the warning panel of the measurement page, the rotation icon, the Wi-Fi and battery
// level icons and the red link warning line. Pictures are named by their resource paths.
// Tests give a fake.
class cKeyStatusView
{
public:
    virtual ~cKeyStatusView() = default;

    // Index of the page shown in the main page stack.
    virtual int CurrentPage() const = 0;
    // The report selection button ("Select") is checked.
    virtual bool IsReportSelectionChecked() const = 0;

    virtual bool IsWarningPanelShown() const = 0;
    virtual void ShowWarningPanel(const QString& aIcon, const QString& aText) = 0;
    virtual void HideWarningPanel() = 0;

    virtual void ShowRotation(const QString& aIcon) = 0;
    virtual void ShowWifiLevel(const QString& aIcon) = 0;
    virtual void ShowBatteryLevel(const QString& aIcon) = 0;
    // Shown in red; an empty text empties the line.
    virtual void ShowLinkWarning(const QString& aText) = 0;
};
