// keysim's calibration state: the load cycle it reports while the key is on the
// calibration bench, and the ADC readings it derives from its own calibration record.

#include "keysim/cKeyCalibration.h"
#include "keysim/cKeyState.h"

#include <QtTest>

class tst_keysim_calibration : public QObject
{
    Q_OBJECT

private slots:
    // The default record: zeros 32768 (right) and 32760 (left), right 60000 and left 5000
    // at 250 N·m, the extra point 125 N·m at 46000 / 19000.
    void readingFollowsTheCalibrationRecord_data()
    {
        QTest::addColumn<int>("used");
        QTest::addColumn<double>("moment");
        QTest::addColumn<int>("reading");
        QTest::newRow("no load") << 0 << 0.0 << 32768;
        QTest::newRow("full scale right") << 0 << 250.0 << 60000;
        QTest::newRow("half right, three points") << 0 << 125.0 << 46384;
        QTest::newRow("full scale left") << 0 << -250.0 << 5000;
        QTest::newRow("left without its own zero") << 0 << -125.0 << 18884;
        QTest::newRow("extra point right") << 1 << 125.0 << 46000;
        QTest::newRow("above the extra point") << 1 << 187.5 << 53000;
        QTest::newRow("extra point left") << 1 << -125.0 << 19000;
        QTest::newRow("left zero used") << 2 << -0.0001 << 32760;
        QTest::newRow("left zero, half left") << 2 << -125.0 << 18880;
        QTest::newRow("beyond full scale is clipped") << 0 << 1000.0 << 65535;
    }
    void readingFollowsTheCalibrationRecord()
    {
        QFETCH(int, used);
        QFETCH(double, moment);
        QFETCH(int, reading);
        cKeyState state;
        state.iCalibration.insert("used", used);
        QCOMPARE(cKeyCalibration::Reading(state.iCalibration, moment), reading);
    }

    void theLoadGoesRoundBothWays()
    {
        const int quarter = cKeyCalibration::STEPS_PER_QUARTER;
        QCOMPARE(cKeyCalibration::LoadFraction(0), 0.0);
        QCOMPARE(cKeyCalibration::LoadFraction(quarter), 1.0);
        QCOMPARE(cKeyCalibration::LoadFraction(2 * quarter), 0.0);
        QCOMPARE(cKeyCalibration::LoadFraction(3 * quarter), -1.0);
        QCOMPARE(cKeyCalibration::LoadFraction(4 * quarter), 0.0);
        for (int step = 0; step < 4 * quarter; ++step) {
            const double change = cKeyCalibration::LoadFraction(step + 1) - cKeyCalibration::LoadFraction(step);
            QCOMPARE(std::abs(change), 1.0 / quarter);
        }
    }

    // Entering the state: StateMachine 26 and a new load with every status answer,
    // following an edited record; leaving it: ready and unloaded. Setting the state by
    // hand alone changes no value.
    void statusAnswersCarryTheLoadOnlyInTheCalibrationState()
    {
        cKeyState state;
        QVERIFY(state.SetStatus("state", "26"));
        cKeyCalibration::Advance(state);
        QCOMPARE(state.iStatus.value("CurrentADC").toInt(), 32768);

        cKeyCalibration::Enter(state);
        QCOMPARE(state.iStatus.value("StateMachine").toInt(), cKeyCalibration::CALIBRATION_STATE);
        QList<double> moments;
        for (int i = 0; i < 2 * cKeyCalibration::STEPS_PER_QUARTER; ++i) {
            cKeyCalibration::Advance(state);
            moments << state.iStatus.value("CurrentMoment").toDouble();
        }
        QCOMPARE(moments.first(), 0.0);
        QCOMPARE(moments.at(cKeyCalibration::STEPS_PER_QUARTER), 250.0);
        QCOMPARE(moments.at(1), 50.0);
        QCOMPARE(state.iStatus.value("CurrentADC").toInt(),
                 cKeyCalibration::Reading(state.iCalibration, moments.last()));

        state.iCalibration.insert("right", 61000.0);
        while (state.iLiveCalibrationStep != cKeyCalibration::STEPS_PER_QUARTER)
            cKeyCalibration::Advance(state);
        cKeyCalibration::Advance(state);
        QCOMPARE(state.iStatus.value("CurrentADC").toInt(), 61000);

        cKeyCalibration::Leave(state);
        QCOMPARE(state.iStatus.value("StateMachine").toInt(), cKeyCalibration::READY_STATE);
        cKeyCalibration::Advance(state);
        QCOMPARE(state.iStatus.value("CurrentMoment").toDouble(), 0.0);
        QCOMPARE(state.iStatus.value("CurrentADC").toInt(), 32768);
    }
};

QTEST_MAIN(tst_keysim_calibration)
#include "tst_keysim_calibration.moc"
