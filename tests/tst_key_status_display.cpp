// The window's display of the key's status values: the warning panel, the rotation icon,
// the level icons and the link warning line, on a fake view (no window).

#include "app/cGlobalData.h"
#include "protocol/cKeyStatus.h"
#include "ui/cKeyStatusDisplay.h"
#include "ui/cKeyStatusView.h"

#include <QtTest>

namespace {

// The window as the status display: every call is written down as "call argument".
class FakeView : public cKeyStatusView
{
public:
    int CurrentPage() const override { return page; }
    bool IsReportSelectionChecked() const override { return selectChecked; }
    bool IsWarningPanelShown() const override { return panelShown; }
    void ShowWarningPanel(const QString& aIcon, const QString& aText) override
    {
        // Setting the flag as well as recording the call lets a later IsWarningPanelShown report
        // the panel as a real window would.
        panelShown = true;
        calls.append("panel " + aIcon + " " + aText);
    }
    void HideWarningPanel() override
    {
        panelShown = false;
        calls.append("hide panel");
    }
    void ShowRotation(const QString& aIcon) override { calls.append("rotation " + aIcon); }
    void ShowWifiLevel(const QString& aIcon) override { calls.append("wifi " + aIcon); }
    void ShowBatteryLevel(const QString& aIcon) override { calls.append("battery " + aIcon); }
    void ShowLinkWarning(const QString& aText) override { calls.append("warning " + aText); }

    // Each row compares the whole list, so the order and the number of view calls matter, not just
    // which icons appear.
    QStringList calls;
    int page = 0;
    bool selectChecked = false;
    bool panelShown = false;
};

// The rotation defaults to 255, the value LastRotation holds when a display is new, so rows that
// pass no rotation bring no rotation call.
cKeyStatus Status(quint8 aInterface, quint8 aState, quint8 aBattery, quint8 aRssi, quint8 aRotation = 255)
{
    cKeyStatus status;
    status.iInterface = aInterface;
    status.iState = aState;
    status.iBattery = aBattery;
    status.iRssi = aRssi;
    status.iRotation = aRotation;
    return status;
}

const QString WARNING_SECOND_TIGHTENING =
    "panel :resource/images/vnim.png Warning!\r\nVuyavlena popytka vtorichnoi zanyajki na rezbovom soedinanii!";
const QString WARNING_SENSOR = "panel :resource/images/bad_moment.png Moment sensor have errors!";
const QString LOW_BATTERY = "warning Low battery charge. Data maybe lost!";
const QString BAD_WIFI = "warning Bad Wi-Fi signal. Data maybe lost!";
// An empty link warning clears the line; a call with this text is expected whenever neither Wi-Fi
// nor battery warns.
const QString NO_WARNING = "warning ";

} // namespace

class tst_key_status_display : public QObject
{
    Q_OBJECT

private slots:
    // Per the rows, calls come in a fixed order: warning panel, rotation, Wi-Fi icon (over Wi-Fi
    // only), battery icon, and then exactly one link warning line.
    void statusIsShown_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("panelShown");
        QTest::addColumn<cKeyStatus>("status");
        QTest::addColumn<QStringList>("calls");
        const quint8 usb = cGlobalData::INTERFACE_USB;
        const quint8 wifi = cGlobalData::INTERFACE_WIFI;
        const QString battery3 = "battery :resource/images/bat_lvl3.png";

        QTest::newRow("second tightening") << 3 << false << Status(usb, 31, 3, 2)
                                           << QStringList{WARNING_SECOND_TIGHTENING, battery3, NO_WARNING};
        // The panel is already up, so no panel call is made and its current text is not replaced.
        QTest::newRow("second tightening, panel already shown keeps its text")
            << 3 << true << Status(usb, 31, 3, 2) << QStringList{battery3, NO_WARNING};
        // Page 1 with no panel shown still gets the sensor panel, so states 31 and 35 show it on
        // any page.
        QTest::newRow("moment sensor error") << 1 << false << Status(usb, 35, 3, 2)
                                             << QStringList{WARNING_SENSOR, battery3, NO_WARNING};
        QTest::newRow("another state on the measurement page hides the panel")
            << 3 << true << Status(usb, 0, 3, 2) << QStringList{"hide panel", battery3, NO_WARNING};
        QTest::newRow("another state on another page leaves the panel")
            << 1 << true << Status(usb, 0, 3, 2) << QStringList{battery3, NO_WARNING};
        // State 1 with rotation 2 differs from the starting 255, so rotate2a is loaded.
        QTest::newRow("measuring shows the rotation")
            << 3 << false << Status(usb, 1, 3, 2, 2)
            << QStringList{"rotation :resource/images/rotate2a.png", battery3, NO_WARNING};
        QTest::newRow("RSSI 0 over USB: no Wi-Fi icon, no Wi-Fi warning")
            << 3 << false << Status(usb, 0, 3, 0) << QStringList{battery3, NO_WARNING};
        QTest::newRow("RSSI 0 over Wi-Fi")
            << 3 << false << Status(wifi, 0, 3, 0)
            << QStringList{"wifi :resource/images/wifi_lvl0.png", battery3, BAD_WIFI};
        // Battery 0 and RSSI 0 give both icons, but only one warning line call, and it carries the
        // Wi-Fi text.
        QTest::newRow("bad Wi-Fi goes before low battery")
            << 3 << false << Status(wifi, 0, 0, 0)
            << QStringList{"wifi :resource/images/wifi_lvl0.png", "battery :resource/images/bat_lvl0.png", BAD_WIFI};
        QTest::newRow("battery 1 over Wi-Fi")
            << 3 << false << Status(wifi, 0, 1, 3)
            << QStringList{"wifi :resource/images/wifi_lvl3.png", "battery :resource/images/bat_lvl1.png",
                           LOW_BATTERY};
        QTest::newRow("battery 0 over USB") << 3 << false << Status(usb, 0, 0, 0)
                                            << QStringList{"battery :resource/images/bat_lvl0.png", LOW_BATTERY};
        // Battery 1 and 0 give the low-battery text above; from level 2 up the line is cleared.
        QTest::newRow("battery 2 clears the warning line")
            << 3 << false << Status(usb, 0, 2, 0) << QStringList{"battery :resource/images/bat_lvl2.png", NO_WARNING};
    }
    // A fresh display per row means LastRotation starts at 255 every time.
    void statusIsShown()
    {
        QFETCH(int, page);
        QFETCH(bool, panelShown);
        QFETCH(cKeyStatus, status);
        QFETCH(QStringList, calls);
        FakeView view;
        cKeyStatusDisplay display(&view);
        // The display reads the page and the panel flag through the view's getters during Show, so
        // they only need to be set before that call.
        view.page = page;
        view.panelShown = panelShown;
        display.Show(status);
        QCOMPARE(view.calls, calls);
    }

    void rotationIconChangesOnlyWithANewDirection()
    {
        FakeView view;
        cKeyStatusDisplay display(&view);
        view.page = cKeyStatusDisplay::MEASUREMENT_PAGE;
        // Trace: 255 matches the start value and gives no call; 1 is new and loads rotate1a; 1
        // again gives none; 3 gives no icon but becomes the last value; 1 then differs from 3 and
        // loads rotate1a again; 255 loads rotateFFa.
        const QVector<QPair<int, QString>> steps = {
            {255, QString()},                                      // as the last one shown at start
            {1, "rotation :resource/images/rotate1a.png"},
            {1, QString()},                                        // the same again: no reload
            {3, QString()},                                        // no icon, but remembered
            {1, "rotation :resource/images/rotate1a.png"},
            {255, "rotation :resource/images/rotateFFa.png"},
        };
        QCOMPARE(display.LastRotation(), quint8(255));
        for (const auto& [rotation, call] : steps) {
            view.calls.clear();
            display.Show(Status(cGlobalData::INTERFACE_USB, 1, 3, 2, quint8(rotation)));
            // Battery and warning calls also arrive on each Show, so only the rotation calls are
            // compared.
            QCOMPARE(view.calls.filter("rotation"), call.isEmpty() ? QStringList() : QStringList{call});
            QCOMPARE(int(display.LastRotation()), rotation);
        }

        // While the report selection is on, or in another state, the rotation is left alone.
        view.selectChecked = true;
        view.calls.clear();
        // LastRotation is 255 from the last step; it must stay 255, so direction 2 is neither
        // shown nor remembered.
        display.Show(Status(cGlobalData::INTERFACE_USB, 1, 3, 2, 2));
        QVERIFY(view.calls.filter("rotation").isEmpty());
        QCOMPARE(display.LastRotation(), quint8(255));
    }
};

// The view is a fake, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(tst_key_status_display)
#include "tst_key_status_display.moc"
