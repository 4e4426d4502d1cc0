// How long the record selector takes to show a level: filling the buttons of one level
// from hundreds (and a thousand) records, fitting their texts, and the layout and paint
// that follow. The goal is well under 100 ms per level.

#include "ui/widgets/cButtonLevel.h"
#include "ui/widgets/cRecord.h"
#include "ui/widgets/cRecordItem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const int RUNS = 15;

cRecordItem Item(int aOperator, int aWheel, int aOperation, int aAssembly)
{
    cRecordItem item;
    item.iOperator = aOperator;
    item.iWheel = aWheel;
    item.iOperationNumber = QStringLiteral("A%1").arg(aOperation, 9, 10, QLatin1Char('0'));
    item.iAssembly = aAssembly;
    item.iName = QString::asprintf("%02X%02X%s%02X", aOperator, aWheel, qPrintable(item.iOperationNumber), aAssembly);
    item.iOperatorText = QStringLiteral("Operator number %1 of the workshop").arg(aOperator);
    item.iWheelText = QStringLiteral("Wheel %1").arg(aWheel);
    item.iAssemblyText = QStringLiteral("Assembly unit %1 with a longer descriptive name").arg(aAssembly);
    return item;
}

// Runs aStep RUNS times (aPrepare before each, untimed) and prints min / median / max.
void Measure(const char* aName, const std::function<void()>& aPrepare, const std::function<void()>& aStep)
{
    QVector<double> times;
    for (int run = 0; run < RUNS; ++run) {
        aPrepare();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        aStep();
        QCoreApplication::processEvents();   // the layout and paint the change causes
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-58s min %7.2f ms  median %7.2f ms  max %7.2f ms\n", aName, times.first(), times[RUNS / 2],
                times.last());
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    QElapsedTimer construction;
    construction.start();
    auto* record = new cRecord();
    std::printf("%-58s %7.2f ms\n", "build the selector (1160 buttons)", construction.nsecsElapsed() / 1e6);
    layout->addLayout(record);
    page.resize(1337, 745);
    page.show();
    QCoreApplication::processEvents();

    // 1000 records of one operator and wheel: a thousand operation numbers on level 2.
    for (int i = 0; i < 1000; ++i)
        record->addRecordItem(Item(0, 0, i, i % 100));
    // and 300 more spread over ten operators.
    for (int i = 0; i < 300; ++i)
        record->addRecordItem(Item(i % 10, 1 + i % 49, 5000 + i, i % 100));
    std::printf("records: %d\n", record->recordCount());

    Measure("level 0 from 1300 records (10 operators)", [&] { record->resetFrom(0); },
            [&] { record->showLevel(0); });
    Measure("level 2: 1000 operation numbers, after a reset", [&] { record->resetFrom(0); record->showLevel(0); record->autoSelect(0, QStringLiteral("0")); },
            [&] { record->autoSelect(1, QStringLiteral("0")); });
    Measure("level 2: 1000 operation numbers, shown again", [] {}, [&] { record->showLevel(2); });
    Measure("level 2: 30 operation numbers after 1000", [&] { record->autoSelect(0, QStringLiteral("0")); record->autoSelect(1, QStringLiteral("0")); },
            [&] { record->autoSelect(0, QStringLiteral("3")); record->autoSelect(1, QStringLiteral("4")); });
    Measure("level 3 after a click on an operation number", [&] { record->autoSelect(0, QStringLiteral("0")); record->autoSelect(1, QStringLiteral("0")); },
            [&] { record->button(2, 500)->click(); });
    Measure("selection mode on level 2 (1000 buttons)", [&] { record->autoSelect(0, QStringLiteral("0")); record->autoSelect(1, QStringLiteral("0")); },
            [&] { record->setSelectionMode(2, true); record->setSelectionMode(2, false); });
    return 0;
}
