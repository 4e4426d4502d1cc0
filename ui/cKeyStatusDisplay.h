#pragma once

#include "protocol/cKeyStatus.h"

#include <QObject>
#include <QString>

class cKeyStatusView;

// Turns the key's status values into what the window shows: the warning panel for a
// second tightening or a moment sensor error, the rotation icon while measuring, the
// Wi-Fi and battery level icons and the red link warning line.
class cKeyStatusDisplay : public QObject
{
    Q_OBJECT
public:
    // Index of the measurement page in the main page stack.
    static constexpr int MEASUREMENT_PAGE = 3;

    static constexpr const char* ICON_SECOND_TIGHTENING = ":resource/images/vnim.png";
    static constexpr const char* ICON_SENSOR_ERROR = ":resource/images/bad_moment.png";
    static constexpr const char* ICON_ROTATION_RIGHT = ":resource/images/rotate1a.png";
    static constexpr const char* ICON_ROTATION_LEFT = ":resource/images/rotate2a.png";
    static constexpr const char* ICON_ROTATION_NONE = ":resource/images/rotateFFa.png";
    static constexpr const char* ICON_WIFI_LEVEL = ":resource/images/wifi_lvl";   // + level + ".png"
    static constexpr const char* ICON_BATTERY_LEVEL = ":resource/images/bat_lvl"; // + level + ".png"

    // aView must outlive this object.
    explicit cKeyStatusDisplay(cKeyStatusView* aView, QObject* aParent = nullptr);

    void Show(const cKeyStatus& aStatus);
    // The rotation last shown; ROTATION_NONE at start.
    quint8 LastRotation() const { return iLastRotation; }

private:
    void ShowWarning(const char* aIcon, const QString& aText);
    void ShowRotation(quint8 aRotation);
    void ShowLevels(const cKeyStatus& aStatus);
    void ShowLinkWarning(const cKeyStatus& aStatus);

    cKeyStatusView* iView;
    quint8 iLastRotation = cKeyStatus::ROTATION_NONE;
};
