/*
 * Qt Test cases for the window's widgets: parameter buttons in numeric and text form, switchers,
 * spindle measure displays, level buttons, the four-level record selector and an eliding combo
 * box. Helpers at the top build record items with predictable names and texts, and fill a record
 * with a small tree of operators, wheels, operations and units. Each test builds its own widgets,
 * so only the constant sheet is shared between tests. A data-driven test pairs a _data slot, which
 * adds columns and rows, with a test that fetches them once per row. Tests that check visibility
 * put the layouts into a cPage and show it, since the widgets of a layout no page has adopted have
 * no visible window.
 */
#include "ui/widgets/cButtonLevel.h"
#include "ui/widgets/cElidingComboBox.h"
#include "ui/widgets/cParameter.h"
#include "ui/widgets/cRecord.h"
#include "ui/widgets/cRecordItem.h"
#include "ui/widgets/cSpindleMeasure.h"
#include "ui/widgets/cSwitcher.h"
#include "records/cTemplateTexts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QSignalSpy>
#include <QFrame>
#include <QtTest>

#include <memory>

namespace {

// Own style handed to numeric parameters; tests compare the button's sheet with it to tell the own
// style from the grey one.
const QString GREEN_STYLE = QStringLiteral("QPushButton {background-color: rgb(100, 255, 100);}");

// A page that adopts a layout, as the pages of the window do with addLayout().
struct cPage {
    QWidget iWidget;
    // iWidget must stay declared before iLayout, because members are built in declaration order
    // and the layout needs its parent. Built with that parent, the layout becomes iWidget's
    // layout, and layouts added to it bring their widgets onto the page.
    QVBoxLayout* iLayout = new QVBoxLayout(&iWidget);
};

// Builds a record item with decimal level texts ("Operator 1", "Wheel 4", "Unit 11"), so
// ShownTexts results can be compared as plain strings.
cRecordItem Item(int aOperator, int aWheel, const QString& aOperation, int aAssembly)
{
    cRecordItem item;
    item.iOperator = aOperator;
    item.iWheel = aWheel;
    item.iOperationNumber = aOperation;
    item.iAssembly = aAssembly;
    // Operator and wheel as two upper-case hex digits, then the operation text, then the assembly
    // in hex: Item(1, 4, "A12345678B", 11) gives "01" "04" "A12345678B" "0B".
    item.iName = QString::asprintf("%02X%02X%s%02X", aOperator, aWheel, qPrintable(aOperation), aAssembly);
    item.iOperatorText = QStringLiteral("Operator %1").arg(aOperator);
    item.iWheelText = QStringLiteral("Wheel %1").arg(aWheel);
    item.iAssemblyText = QStringLiteral("Unit %1").arg(aAssembly);
    return item;
}

// Collects the texts of a level's first shownCount buttons that are not hidden, in button order,
// so a test can compare a level's visible choices as one list.
QStringList ShownTexts(const cRecord& aRecord, int aLevel)
{
    QStringList texts;
    for (int i = 0; i < aRecord.shownCount(aLevel); ++i) {
        cButtonLevel* button = aRecord.button(aLevel, i);
        if (!button->isHidden())
            texts << button->text();
    }
    return texts;
}

// Two operators; operator 1 has two wheels, one of which carries two operations.
void FillRecords(cRecord& aRecord)
{
    // Insertion order matters: the lists keep first appearance, so operator 1 is button 0 and
    // operator 0 is button 1, and wheel 4 comes before wheel 2. The first and third items differ
    // only in their unit (10 and 11), which gives the operation with two units that the report
    // test counts.
    aRecord.addRecordItem(Item(1, 4, QStringLiteral("A12345678B"), 10));
    aRecord.addRecordItem(Item(0, 7, QStringLiteral("0000000001"), 3));
    aRecord.addRecordItem(Item(1, 4, QStringLiteral("A12345678B"), 11));
    aRecord.addRecordItem(Item(1, 2, QStringLiteral("C000000001"), 5));
    aRecord.addRecordItem(Item(1, 4, QStringLiteral("Z999999999"), 10));
}

} // namespace

// QTest runs each private slot in turn; a slot with a _data twin is run once per row.
class tst_widgets : public QObject
{
    Q_OBJECT
private slots:
    // cParameter ---------------------------------------------------------------------
    void zeroValueIsGreyWhateverTheOwnStyle_data()
    {
        // Each row gives a decimal count and the text a zero value is expected to show with it.
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("zeroText");
        QTest::newRow("no decimals") << 0 << "0";
        QTest::newRow("two decimals") << 2 << "0.00";
    }
    void zeroValueIsGreyWhateverTheOwnStyle()
    {
        QFETCH(int, decimals);
        QFETCH(QString, zeroText);
        // The bool shows the caption (see the caption test below); 5.0 is the starting value and
        // the last argument the decimals.
        cParameter parameter(QStringLiteral("Moment"), true, 5.0, GREEN_STYLE, decimals);
        QCOMPARE(parameter.button()->styleSheet(), GREEN_STYLE);

        // Zero switches the button to the grey sheet even though an own style was given; any
        // non-zero value, a negative one too, brings the own style back.
        QVERIFY(parameter.setValue(0));
        QCOMPARE(parameter.text(), zeroText);
        QCOMPARE(parameter.button()->styleSheet(), cParameter::GreyStyle());

        QVERIFY(parameter.setValue(-3));
        QCOMPARE(parameter.button()->styleSheet(), GREEN_STYLE);
    }

    void outOfRangeValueIsRefusedAndTheOldTextKept_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("accepted");
        // Rows probe both ends of the ±99999.9 range; the bounds themselves are accepted, so the
        // range is inclusive, while 99999.95 just past it is refused.
        QTest::newRow("100000") << 100000.0 << false;
        QTest::newRow("-100000") << -100000.0 << false;
        QTest::newRow("just above the maximum") << 99999.95 << false;
        QTest::newRow("the maximum") << 99999.9 << true;
        QTest::newRow("the minimum") << -99999.9 << true;
    }
    void outOfRangeValueIsRefusedAndTheOldTextKept()
    {
        QFETCH(double, value);
        QFETCH(bool, accepted);
        cParameter parameter(QStringLiteral("Moment"), true, 12.5, GREEN_STYLE, 2);
        parameter.setValue(7);   // previous text "12.50", text "7.00"
        // The spy counts only emissions of changed_valueD, which the tests expect from keypad
        // values alone.
        QSignalSpy changed(&parameter, &cParameter::changed_valueD);

        // setValueFromUser reports acceptance; a refused value must leave the text, the previous
        // text and the signal count as they were.
        QCOMPARE(parameter.setValueFromUser(value), accepted);
        if (accepted) {
            QCOMPARE(parameter.value(), value);
            QCOMPARE(changed.count(), 1);
        } else {
            QCOMPARE(parameter.text(), QStringLiteral("7.00"));
            QCOMPARE(parameter.previousText(), QStringLiteral("12.50"));
            QCOMPARE(changed.count(), 0);
            // A refused keypad value leaves no pending edit behind for the next reply.
            QVERIFY(!parameter.isUserEditPending());
            // A later key reply through setValue must not emit either; the count has to stay at 0.
            parameter.setValue(8);
            QCOMPARE(changed.count(), 0);
        }
    }

    void programmaticValuesNeverEmitButKeypadValuesDo()
    {
        cParameter numeric(QStringLiteral("Moment"), true, 1.0, GREEN_STYLE, 1);
        QSignalSpy changedD(&numeric, &cParameter::changed_valueD);
        QSignalSpy changedS(&numeric, &cParameter::changed_valueS);
        // Programmatic setValue stays silent, also when it repeats the current value.
        numeric.setValue(2.5);
        numeric.setValue(2.5);
        QCOMPARE(changedD.count(), 0);
        // A keypad value emits once even when it equals the value already shown (2.5).
        QVERIFY(numeric.setValueFromUser(2.5));
        QCOMPARE(changedD.count(), 1);
        numeric.setValue(3);   // the next reply from the key
        QCOMPARE(changedD.count(), 1);
        // The numeric form emits only the double signal; changed_valueS stays at zero.
        QCOMPARE(changedS.count(), 0);

        // Text form: the constructor takes a string value and a colour name in place of a sheet
        // and decimals.
        cParameter text(QStringLiteral("Name"), true, QStringLiteral("KEY1"), QStringLiteral("red"));
        QSignalSpy textChanged(&text, &cParameter::changed_valueS);
        text.setText(QStringLiteral("KEY2"));
        QCOMPARE(textChanged.count(), 0);
        // The text form has no range check here; the keypad text emits changed_valueS once and
        // becomes the shown text.
        text.setTextFromUser(QStringLiteral("KEY3"));
        QCOMPARE(textChanged.count(), 1);
        QCOMPARE(text.text(), QStringLiteral("KEY3"));
        text.setText(QStringLiteral("KEY4"));
        QCOMPARE(textChanged.count(), 1);
    }

    void rejectedEditsRestoreTheTextBeforeTheLastChange()
    {
        cParameter parameter(QStringLiteral("Zero"), true, 10.0, GREEN_STYLE, 0);
        QVERIFY(parameter.setValueFromUser(20));
        // restorePrevious goes back to the text before the last keypad change, "10"; calling it
        // again still shows "10", so repeated restores do not step further back.
        parameter.restorePrevious();
        QCOMPARE(parameter.text(), QStringLiteral("10"));
        parameter.restorePrevious();
        QCOMPARE(parameter.text(), QStringLiteral("10"));
    }

    void formsHaveTheirRangesAndDecimals()
    {
        // 1.234 with two decimals shows "1.23"; after setDecimals(0) the same value shows "1".
        cParameter numeric(QStringLiteral("Moment"), true, 1.234, GREEN_STYLE, 2);
        QCOMPARE(numeric.text(), QStringLiteral("1.23"));
        QVERIFY(numeric.isNumeric());
        QCOMPARE(numeric.minimum(), -99999.9);
        QCOMPARE(numeric.maximum(), 99999.9);
        numeric.setDecimals(0);
        QCOMPARE(numeric.text(), QStringLiteral("1"));
        QCOMPARE(numeric.previousText(), QString());   // showing again is no change of value

        // Text-form parameters report non-numeric and get a 0 to 9999 range.
        cParameter text(QStringLiteral("Period"), true, QStringLiteral("0"), QStringLiteral("red"));
        QVERIFY(!text.isNumeric());
        QCOMPARE(text.minimum(), 0.0);
        QCOMPARE(text.maximum(), 9999.0);
        // A colour name given as the style is applied as that colour, not as a broken sheet.
        QCOMPARE(text.button()->styleSheet(), cParameter::ColourStyle(QStringLiteral("red")));
        // Buttons of either form are expected at the fixed ButtonHeight.
        QCOMPARE(text.button()->height(), cParameter::ButtonHeight);
    }

    void colourNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("style");
        // Each known name gives a full-intensity background with black text; "null" and any
        // unknown name fall back to the near-white rgb(250, 250, 250).
        QTest::newRow("green") << "green" << "background-color: rgb(0, 255, 0); color: rgb(0, 0, 0)";
        QTest::newRow("red") << "red" << "background-color: rgb(255, 0, 0); color: rgb(0, 0, 0)";
        QTest::newRow("yellow") << "yellow" << "background-color: rgb(255, 255, 0); color: rgb(0, 0, 0)";
        QTest::newRow("blue") << "blue" << "background-color: rgb(0, 0, 255); color: rgb(0, 0, 0)";
        QTest::newRow("white") << "white" << "background-color: rgb(255, 255, 255); color: rgb(0, 0, 0)";
        QTest::newRow("null") << "null" << "background-color: rgb(250, 250, 250); color: rgb(0, 0, 0)";
        QTest::newRow("unknown") << "purple" << "background-color: rgb(250, 250, 250); color: rgb(0, 0, 0)";
    }
    void colourNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, style);
        QCOMPARE(cParameter::ColourStyle(name), style);
        // cSpindleMeasure::setColour is expected to put the same sheet on its value button, so
        // both paths are checked against ColourStyle.
        cSpindleMeasure measure(QStringLiteral("Moment"));
        measure.setColour(name);
        QCOMPARE(measure.valueParameter()->button()->styleSheet(), style);
    }

    void disabledControlIsGreyAndEnabledAgainHasItsOwnStyle()
    {
        cParameter parameter(QStringLiteral("Moment"), true, 4.0, GREEN_STYLE, 0);
        // setActive(false) disables the button and greys it; setActive(true) restores the own
        // style, not the grey one.
        parameter.setActive(false);
        QVERIFY(!parameter.button()->isEnabled());
        QCOMPARE(parameter.button()->styleSheet(), cParameter::GreyStyle());
        parameter.setActive(true);
        QVERIFY(parameter.button()->isEnabled());
        QCOMPARE(parameter.button()->styleSheet(), GREEN_STYLE);

        // A page locks the group the control sits in (the user level): grey as well, and
        // its own style again once the group is unlocked.
        QFrame group;
        // Made on the heap because setLayout hands the layout to the frame, which deletes it; a
        // stack object would then be destroyed twice.
        auto* locked = new cParameter(QStringLiteral("Moment"), true, 4.0, GREEN_STYLE, 0);
        group.setLayout(locked);
        // Disabling the parent frame, not the parameter, must also give the grey sheet, and
        // enabling the frame must bring the own style back.
        group.setEnabled(false);
        QVERIFY(!locked->button()->isEnabled());
        QCOMPARE(locked->button()->styleSheet(), cParameter::GreyStyle());
        group.setEnabled(true);
        QCOMPARE(locked->button()->styleSheet(), GREEN_STYLE);
    }

    void captionAndButtonShowWithThePageThatAdoptsThem()
    {
        // Before a page adopts the layout, nothing may pop up as a window of its own.
        auto* shown = new cParameter(QStringLiteral("Caption"), true, 1.0, GREEN_STYLE, 0);
        // Four cases: caption shown, caption turned off by the constructor flag, an empty caption,
        // and a parameter toggled to hidden before any page holds it; none of the toggles may show
        // a widget as a window of its own.
        auto* hiddenCaption = new cParameter(QStringLiteral("Hidden caption"), false, 1.0, GREEN_STYLE, 0);
        auto* emptyCaption = new cParameter(QString(), true, 1.0, GREEN_STYLE, 0);
        auto* hiddenLater = new cParameter(QStringLiteral("Later"), true, 1.0, GREEN_STYLE, 0);
        hiddenLater->setShown(false);
        hiddenLater->setShown(true);
        hiddenLater->setShown(false);
        // Every top-level widget is checked, since a widget shown without a parent becomes a
        // window.
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY2(!widget->isVisible(), "a parameter widget became a window");

        cPage page;
        // addLayout brings each parameter's widgets onto the page widget, so their visibility now
        // follows the page.
        for (cParameter* parameter : {shown, hiddenCaption, emptyCaption, hiddenLater})
            page.iLayout->addLayout(parameter);
        page.iWidget.show();
        // Waits until the page is exposed and lets pending events run, so the checks below see a
        // settled state.
        QVERIFY(QTest::qWaitForWindowExposed(&page.iWidget));
        QCoreApplication::processEvents();

        QVERIFY(shown->captionLabel()->isVisible());
        QVERIFY(shown->button()->isVisible());
        QVERIFY(!hiddenCaption->captionLabel()->isVisible());
        QVERIFY(hiddenCaption->button()->isVisible());
        // An empty caption keeps the label hidden even though the flag asks for it.
        QVERIFY(!emptyCaption->captionLabel()->isVisible());
        QVERIFY(!hiddenLater->captionLabel()->isVisible());
        QVERIFY(!hiddenLater->button()->isVisible());

        // Once the page holds it, setShown takes effect at once, for the caption and the button
        // together.
        hiddenLater->setShown(true);
        QVERIFY(hiddenLater->captionLabel()->isVisible());
        QVERIFY(hiddenLater->button()->isVisible());
        shown->setShown(false);
        QVERIFY(!shown->captionLabel()->isVisible());
        QVERIFY(!shown->button()->isVisible());
    }

    void clickAsksForTheKeypadWithItself()
    {
        cParameter parameter(QStringLiteral("Moment"), true, 1.0, GREEN_STYLE, 0);
        QSignalSpy clicked(&parameter, &cParameter::click_button);
        // The click is re-emitted as click_button carrying the parameter itself, so a receiving
        // slot can tell which parameter asked.
        parameter.button()->click();
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).value<cParameter*>(), &parameter);
    }

    // cSwitcher ----------------------------------------------------------------------
    void switcherSetOnIsSilentAndAClickTogglesFirst()
    {
        // setOn changes the state and the checked button without emitting click_button.
        cSwitcher switcher(QStringLiteral("Wi-Fi"), QStringLiteral("Use the key's Wi-Fi"));
        QSignalSpy clicked(&switcher, &cSwitcher::click_button);
        switcher.setOn(true);
        QVERIFY(switcher.isOn());
        QVERIFY(switcher.button()->isChecked());
        QCOMPARE(clicked.count(), 0);

        bool stateSeenBySlot = true;
        // The slot records isOn at emission time to show whether the state is already toggled when
        // click_button fires.
        connect(&switcher, &cSwitcher::click_button, this,
                [&stateSeenBySlot](cSwitcher* aThis) { stateSeenBySlot = aThis->isOn(); });
        switcher.button()->click();
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).value<cSwitcher*>(), &switcher);
        // The switcher was on and the slot saw false, so the toggle happens before the signal.
        QVERIFY(!stateSeenBySlot);
        QVERIFY(!switcher.isOn());
        QVERIFY(!switcher.button()->isChecked());

        switcher.button()->click();
        QVERIFY(switcher.isOn());
        QVERIFY(switcher.button()->isChecked());
        QCOMPARE(clicked.count(), 2);
    }

    void switcherWithParameterEnablesAndForwardsTogether()
    {
        // With true as the third argument the switcher gets an attached period parameter; without
        // it (see plain below) attachedParameter is null.
        cSwitcher switcher(QStringLiteral("Debug"), QString(), true);
        cParameter* period = switcher.attachedParameter();
        QVERIFY(period);
        // The attached parameter is in text form, starts at "0" and uses the switcher's
        // ParameterStyle.
        QCOMPARE(period->caption(), QStringLiteral("Enter period of getting moment values (mSec)"));
        QCOMPARE(period->text(), QStringLiteral("0"));
        QVERIFY(!period->isNumeric());
        QCOMPARE(period->button()->styleSheet(), cSwitcher::ParameterStyle());

        QSignalSpy paramClicked(&switcher, &cSwitcher::click_param_button);
        // A click on the attached button is forwarded as click_param_button, carrying the
        // parameter.
        period->button()->click();
        QCOMPARE(paramClicked.count(), 1);
        QCOMPARE(paramClicked.at(0).at(0).value<cParameter*>(), period);

        // Disabling the switcher reaches its button, its title label and the attached parameter's
        // button; enabling it again restores both buttons.
        switcher.setEnabled(false);
        QVERIFY(!switcher.isEnabled());
        QVERIFY(!switcher.button()->isEnabled());
        QVERIFY(!switcher.titleLabel()->isEnabled());
        QVERIFY(!period->button()->isEnabled());
        switcher.setEnabled(true);
        QVERIFY(switcher.button()->isEnabled() && period->button()->isEnabled());

        cSwitcher plain(QStringLiteral("Plain"), QString());
        QVERIFY(!plain.attachedParameter());
    }

    // cSpindleMeasure ----------------------------------------------------------------
    void spindleMeasureFormatsInFixedPoint()
    {
        cSpindleMeasure measure(QStringLiteral("Moment"));
        QPushButton* button = measure.valueParameter()->button();
        // The decimals come with each call: 12.5 with 2 gives "12.50", -0.24 with 1 gives "-0.2",
        // 3 with 0 gives "3".
        measure.setValue(12.5, 2);
        QCOMPARE(button->text(), QStringLiteral("12.50"));
        measure.setValue(-0.24, 1);
        QCOMPARE(button->text(), QStringLiteral("-0.2"));   // fixed point, no padding
        measure.setValue(3, 0);
        QCOMPARE(button->text(), QStringLiteral("3"));
        // The display is no edit: nothing asks for the keypad's change handling.
        QVERIFY(!measure.valueParameter()->isUserEditPending());
    }

    void spindleMeasureSelectedLook()
    {
        cSpindleMeasure measure(QStringLiteral("Angle"));
        // An unselected measure uses FrameStyle(false); selecting it puts a light green sheet on
        // the frame, caption and secondary labels, and deselecting restores the unselected frame.
        QCOMPARE(measure.frame()->styleSheet(), cSpindleMeasure::FrameStyle(false));
        measure.setSelected(true);
        QCOMPARE(measure.frame()->styleSheet(),
                 QStringLiteral("QFrame   {background-color: rgb(215, 230, 215); border: 2px darkgray; border-radius: 5px;}"));
        QCOMPARE(measure.captionLabel()->styleSheet(), QStringLiteral("QLabel   {background-color: rgb(215, 230, 215);}"));
        // Each of the SecondaryCount secondary labels is expected to switch to the selected label
        // style.
        for (int i = 0; i < cSpindleMeasure::SecondaryCount; ++i)
            QCOMPARE(measure.secondaryLabel(i)->styleSheet(), cSpindleMeasure::LabelStyle(true));
        measure.setSelected(false);
        QCOMPARE(measure.frame()->styleSheet(), cSpindleMeasure::FrameStyle(false));
    }

    // cButtonLevel -------------------------------------------------------------------
    void levelButtonFitsItsTextIntoItsArea_data()
    {
        QTest::addColumn<QString>("text");
        // Rows range from a single character to a text long enough to need several lines, plus one
        // with mixed \n and \r\n breaks.
        QTest::newRow("short") << "7";
        QTest::newRow("name") << "Ivanov Ivan Ivanovich";
        QTest::newRow("long") << QString("Assembly unit with a very long name that needs several lines to be read "
                                         "on the selector of the memory page, again and again and again");
        QTest::newRow("line breaks") << "First line\nsecond line\r\nthird line";
    }
    void levelButtonFitsItsTextIntoItsArea()
    {
        QFETCH(QString, text);
        // A new button has the fixed Width by Height size, is not checkable and shows "not init"
        // until it gets a value.
        cButtonLevel button(2);
        QCOMPARE(button.size(), QSize(cButtonLevel::Width, cButtonLevel::Height));
        QVERIFY(!button.isCheckable());
        QCOMPARE(button.text(), QStringLiteral("not init"));

        // setValue takes a value and a text; the shown text must have its line breaks removed, so
        // the wrapping follows the font fit alone.
        button.setValue(QStringLiteral("v"), text);
        QVERIFY(!button.text().contains(QLatin1Char('\n')));
        QVERIFY(!button.text().contains(QLatin1Char('\r')));
        // The room is the button minus its margins; the wrapped bounding box of the text in the
        // button's chosen font must fit it within 15 percent.
        const QRectF room(0, 0, cButtonLevel::Width - cButtonLevel::HorizontalMargin,
                          cButtonLevel::Height - cButtonLevel::VerticalMargin);
        const QRectF needed =
            QFontMetricsF(button.font()).boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, button.text());
        // Rounding of font sizes and re-wrapping leave a little slack.
        QVERIFY2(needed.height() <= room.height() * 1.15,
                 qPrintable(QStringLiteral("text needs %1 px of %2").arg(needed.height()).arg(room.height())));
        QVERIFY(needed.width() <= room.width() * 1.15);
        // And it is not left tiny: one of the two directions is nearly filled.
        QVERIFY(needed.height() >= room.height() * 0.5 || needed.width() >= room.width() * 0.5);
    }

    // cRecord ------------------------------------------------------------------------
    // The buttons of one level show their texts at one size: the largest at which the
    // longest text still fits, not each text at its own.
    void oneLevelOneTextSize()
    {
        cRecord record;
        cRecordItem shortName = Item(0, 0, QStringLiteral("0000000001"), 0);
        shortName.iOperatorText = QStringLiteral("Ivanov");
        cRecordItem longName = Item(1, 0, QStringLiteral("0000000001"), 0);
        longName.iOperatorText = QStringLiteral("Konstantinopolsky Alexander Vladimirovich");
        record.addRecordItem(shortName);
        record.addRecordItem(longName);
        record.showLevel(0);
        QCOMPARE(record.shownCount(0), 2);
        // fittedPointSize is the size each button would take for its own text; the short name
        // alone could use more than the shared size.
        const qreal shortAlone = record.button(0, 0)->fittedPointSize();
        const qreal size = record.button(0, 1)->font().pointSizeF();
        QCOMPARE(record.button(0, 0)->font().pointSizeF(), size);
        QVERIFY(size < shortAlone);
        // The shared size equals the long name's own fitted size, so the level takes the smallest
        // fitted size among its buttons.
        QCOMPARE(size, record.button(0, 1)->fittedPointSize());
        // Without the long name the level grows back to the short one's size.
        record.clearRecordItems();
        record.addRecordItem(shortName);
        record.showLevel(0);
        QCOMPARE(record.button(0, 0)->font().pointSizeF(), record.button(0, 0)->fittedPointSize());
        QVERIFY(record.button(0, 0)->font().pointSizeF() > size);
    }

    void recordLevelsHaveTheirButtonsInThreeRowsColumnByColumn()
    {
        cRecord record;
        // Buttons per level: 10, 50, 1000 and 100; the last index exists and the index after it
        // gives null.
        const int counts[] = {10, 50, 1000, 100};
        for (int level = 0; level < cRecord::LevelCount; ++level) {
            QVERIFY(record.button(level, counts[level] - 1));
            QVERIFY(!record.button(level, counts[level]));
            QScrollArea* area = record.scrollArea(level);
            // Each level scrolls only sideways: the grid has three rows and grows by columns.
            QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QVERIFY(area->widgetResizable());
            auto* grid = qobject_cast<QGridLayout*>(area->widget()->layout());
            QVERIFY(grid);
            // Button i sits at row i % 3, column i / 3, so button 7 lands at row 1, column 2; each
            // column is filled top to bottom before the next one starts.
            for (int i : {0, 1, 2, 3, 7, counts[level] - 1}) {
                int row, column, rowSpan, columnSpan;
                grid->getItemPosition(grid->indexOf(record.button(level, i)), &row, &column, &rowSpan, &columnSpan);
                QCOMPARE(row, i % 3);
                QCOMPARE(column, i / 3);
            }
        }
    }

    void recordWalkShowsDistinctValuesOfTheSelectedPath()
    {
        cRecord record;
        FillRecords(record);
        QCOMPARE(record.recordCount(), 5);
        // level_changed carries the level whose button was clicked.
        QSignalSpy changed(&record, &cRecord::level_changed);

        record.showLevel(0);
        QCOMPARE(ShownTexts(record, 0), QStringList({"Operator 1", "Operator 0"}));   // first appearance

        // Button 0 holds operator 1, yet selectedIndex(0) is expected to give 1, the operator's
        // value, not the button position 0; the shown level moves on to 1 and lists only that
        // operator's wheels.
        record.button(0, 0)->click();   // operator 1
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 0);
        QCOMPARE(record.selectedIndex(0), 1);
        QCOMPARE(record.levelOnShow(), 1);
        QCOMPARE(ShownTexts(record, 1), QStringList({"Wheel 4", "Wheel 2"}));
        // The chosen button turns green and the others on its level grey.
        QCOMPARE(record.button(0, 0)->colour(), cButtonLevel::Green);
        QCOMPARE(record.button(0, 1)->colour(), cButtonLevel::Grey);

        record.button(1, 0)->click();   // wheel 4
        QCOMPARE(ShownTexts(record, 2), QStringList({"A12345678B", "Z999999999"}));
        // No record is current until a value is chosen on each of the four levels.
        QVERIFY(!record.currentRecord());

        record.button(2, 0)->click();   // A12345678B
        QCOMPARE(record.selection(2), QStringLiteral("A12345678B"));
        // Only the units under operator 1, wheel 4 and A12345678B are listed: 10 and 11, not the
        // 10 under Z999999999.
        QCOMPARE(ShownTexts(record, 3), QStringList({"Unit 10", "Unit 11"}));

        record.button(3, 1)->click();   // unit 11
        // Four clicks give four level_changed signals, the last one for level 3.
        QCOMPARE(changed.count(), 4);
        QCOMPARE(changed.at(3).at(0).toInt(), 3);
        const cRecordItem* current = record.currentRecord();
        QVERIFY(current);
        // Item(1, 4, "A12345678B", 11) gives "01" "04", the operation and "0B".
        QCOMPARE(current->iName, QStringLiteral("0104A12345678B0B"));

        // Another operator: the choices below it are gone, so is the current record.
        record.button(0, 1)->click();   // operator 0
        QVERIFY(!record.hasSelection(1));
        QVERIFY(!record.hasSelection(3));
        QVERIFY(!record.currentRecord());
        // Level 1 now lists only operator 0's wheel.
        QCOMPARE(ShownTexts(record, 1), QStringList({"Wheel 7"}));
    }

    void recordItemWithTheSameIdentityReplacesTheOld()
    {
        cRecord record;
        FillRecords(record);
        // Same operator, wheel, operation and unit as the first FillRecords item, so the same
        // name; adding it replaces that item, and the count stays at 5.
        cRecordItem changed = Item(1, 4, QStringLiteral("A12345678B"), 10);
        changed.iHeader.iBoltCount = 12;
        record.addRecordItem(changed);
        QCOMPARE(record.recordCount(), 5);
        // Lookup is by name: "0A" is unit 10 in hex, while unit 12 ("0C") does not exist.
        QCOMPARE(record.findRecordItem(QStringLiteral("0104A12345678B0A"))->iHeader.iBoltCount, quint16(12));
        QVERIFY(!record.findRecordItem(QStringLiteral("0104A12345678B0C")));
        // The two adjacent literals join into the name of Item(0, 7, "0000000001", 3): "00" "07",
        // the operation, then "03".
        QVERIFY(record.findRecordItem(QStringLiteral("00070000000001" "03")));

        record.clearRecordItems();
        QCOMPARE(record.recordCount(), 0);
        QVERIFY(!record.findRecordItem(QStringLiteral("0104A12345678B0A")));
        // An empty record shows no buttons on level 0.
        record.showLevel(0);
        QCOMPARE(record.shownCount(0), 0);
    }

    void recordItemFromAHeader()
    {
        cTemplateTexts texts;
        // The header's numbers select these texts: operator 9, wheel 49, assembly 99.
        texts.SetOperator(9, QStringLiteral("Petrov"), QStringLiteral("Petr"), QStringLiteral("P."));
        texts.SetWheel(49, QStringLiteral("Rear left"));
        texts.SetAssembly(99, QStringLiteral("Hub"), QStringLiteral("bolts"), QStringLiteral("M12"));
        const RecordHeader header = RecordHeader::NewRecord(QStringLiteral("7"), 2, 9, 49, 99);
        const cRecordItem item = cRecordItem::FromHeader(header, texts);
        // Same shape as the names Item builds: "09", then 49 as "31", the operation "7" and 99 as
        // "63".
        QCOMPARE(item.iName, QStringLiteral("0931763"));
        // LevelValue gives the plain number; LevelText joins the template parts with spaces, and
        // on the operation level it is the operation text itself.
        QCOMPARE(item.LevelValue(cRecordItem::LevelOperator), QStringLiteral("9"));
        QCOMPARE(item.LevelText(cRecordItem::LevelOperator), QStringLiteral("Petrov Petr P."));
        QCOMPARE(item.LevelText(cRecordItem::LevelWheel), QStringLiteral("Rear left"));
        QCOMPARE(item.LevelText(cRecordItem::LevelOperation), QStringLiteral("7"));
        QCOMPARE(item.LevelText(cRecordItem::LevelAssembly), QStringLiteral("Hub bolts M12"));
        QCOMPARE(item.iHeader.iAlgorithm, quint8(2));
    }

    void resetFromALevelClearsItAndTheLevelsBelow()
    {
        cRecord record;
        FillRecords(record);
        record.showLevel(0);
        record.button(0, 0)->click();
        record.button(1, 0)->click();
        record.button(2, 0)->click();
        record.button(3, 0)->click();
        QVERIFY(record.currentRecord());

        // Level 4 lies past the last level, so nothing is reset and the record stays current.
        record.resetFrom(4);   // nothing
        QVERIFY(record.currentRecord());

        // resetFrom(1) keeps the choices of levels 0 and 1, clears levels 2 and 3, and leaves
        // level 0's list on show.
        record.resetFrom(1);
        QVERIFY(record.hasSelection(0));
        QVERIFY(record.hasSelection(1));   // only the levels after the one reset lose theirs
        QVERIFY(!record.hasSelection(2));
        QVERIFY(!record.hasSelection(3));
        QCOMPARE(ShownTexts(record, 0), QStringList({"Operator 1", "Operator 0"}));
        // Every level after 0 is emptied, level 1 included although its choice stays: no shown
        // buttons, and the first button is back to "not init" and hidden.
        for (int level = 1; level < cRecord::LevelCount; ++level) {
            QCOMPARE(record.shownCount(level), 0);
            QCOMPARE(record.button(level, 0)->text(), QStringLiteral("not init"));
            QVERIFY(record.button(level, 0)->isHidden());
        }
    }

    void selectionModeChoosesRecordsForAReport()
    {
        cRecord record;
        FillRecords(record);
        record.showLevel(0);
        record.button(0, 0)->click();   // operator 1
        record.button(1, 0)->click();   // wheel 4
        QSignalSpy changed(&record, &cRecord::level_changed);
        QSignalSpy visible(&record, &cRecord::tab_visible);

        // Selection mode makes level 2's buttons checkable; a click then ticks records for a
        // report instead of walking down a level.
        record.setSelectionMode(2, true);
        QVERIFY(record.button(2, 0)->isCheckable());
        record.button(2, 1)->click();   // Z999999999
        // A ticked button emits no level_changed and sets no selection on its level; tab_visible
        // reports 1 once something is ticked.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(visible.count(), 1);
        QCOMPARE(visible.at(0).at(0).toInt(), 1);
        QVERIFY(!record.hasSelection(2));

        // selectedRecords expands each ticked button into every record under it: Z999999999 has
        // one unit.
        QVector<cRecordItem> chosen = record.selectedRecords(2);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).iName, QStringLiteral("0104Z9999999990A"));

        record.button(2, 0)->click();   // A12345678B: two assembly units
        chosen = record.selectedRecords(2);
        // Ticking A12345678B as well adds its units 10 and 11, three records in all.
        QCOMPARE(chosen.size(), 3);

        record.button(2, 0)->click();
        record.button(2, 1)->click();
        // Unticking both buttons sends tab_visible with 0 and leaves the list empty.
        QCOMPARE(visible.last().at(0).toInt(), 0);
        QVERIFY(record.selectedRecords(2).isEmpty());

        // Leaving selection mode unchecks the buttons and makes them plain again.
        record.setSelectionMode(2, false);
        QVERIFY(!record.button(2, 0)->isCheckable());
        QVERIFY(!record.button(2, 0)->isChecked());
    }

    void automaticSelectionWalksPastAnUnusedLevel()
    {
        cRecord record;
        // Both items share operator 0 and operation 0000000000 and differ in wheel and unit.
        record.addRecordItem(Item(0, 3, QStringLiteral("0000000000"), 8));
        record.addRecordItem(Item(0, 5, QStringLiteral("0000000000"), 9));
        QSignalSpy changed(&record, &cRecord::level_changed);

        // autoSelect on level 0 with this text selects operator 0, emits level_changed for level 0
        // and lists its wheels.
        record.autoSelect(0, QStringLiteral("0000000000"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 0);
        QCOMPARE(record.selectedIndex(0), 0);
        QCOMPARE(ShownTexts(record, 1), QStringList({"Wheel 3", "Wheel 5"}));

        record.button(1, 1)->click();
        // After wheel 5 is clicked by hand, autoSelect on level 2 chooses the operation, and only
        // unit 9 is listed.
        record.autoSelect(2, QStringLiteral("0000000000"));
        QCOMPARE(ShownTexts(record, 3), QStringList({"Unit 9"}));

        record.autoSelect(2, QString());   // cleared again, silently
        // Three signals: the automatic choice on level 0, the click on level 1 and the automatic
        // choice on level 2; the clearing call adds none.
        QCOMPARE(changed.count(), 3);
        QVERIFY(!record.hasSelection(2));
    }

    void levelHoldsNoMoreValuesThanItHasButtons()
    {
        cRecord record;
        // Twelve operators, but level 0 has ten buttons, so only ten values are shown.
        for (int op = 0; op < 12; ++op)
            record.addRecordItem(Item(op, 0, QString(), 0));
        record.showLevel(0);
        QCOMPARE(record.shownCount(0), 10);
    }

    void disabledTemplateEntriesArePink()
    {
        cRecord record;
        cRecordItem item = Item(2, 0, QString(), 0);
        // A disabled operator entry gives its button the Pink colour and the matching sheet.
        item.iOperatorEnabled = false;
        record.addRecordItem(item);
        record.showLevel(0);
        QCOMPARE(record.button(0, 0)->colour(), cButtonLevel::Pink);
        QCOMPARE(record.button(0, 0)->styleSheet(), cButtonLevel::Style(cButtonLevel::Pink));
    }

    void scrollButtonsMoveTheirLevelByTen()
    {
        cPage page;
        // Made on the heap because the page's layout takes ownership of it.
        auto* record = new cRecord();
        page.iLayout->addLayout(record);
        // 300 operations padded to ten digits, all under operator 0 and wheel 0, make level 2 far
        // wider than the window.
        for (int i = 0; i < 300; ++i)
            record->addRecordItem(Item(0, 0, QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')), 0));
        // Walking down to level 2 leaves only its scroll area visible.
        record->autoSelect(0, QStringLiteral("0"));
        record->autoSelect(1, QStringLiteral("0"));
        QCOMPARE(record->shownCount(2), 300);
        page.iWidget.resize(1300, 700);
        page.iWidget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.iWidget));
        QCoreApplication::processEvents();

        QScrollBar* bar = record->scrollArea(2)->horizontalScrollBar();
        QVERIFY(bar->maximum() > 100);
        QVERIFY(record->scrollArea(2)->isVisible());
        QVERIFY(!record->scrollArea(0)->isVisible());
        // Each press moves the bar by ten: two forward steps give 20, one back step gives 10.
        record->scrollButton(5);   // level 2, forward
        record->scrollButton(5);
        QCOMPARE(bar->value(), 20);
        record->scrollButton(4);   // level 2, back
        QCOMPARE(bar->value(), 10);
        record->scrollButton(8);   // no such button
        QCOMPARE(bar->value(), 10);
        // Level 0's bar is left untouched by presses meant for level 2.
        QCOMPARE(record->scrollArea(0)->horizontalScrollBar()->value(), 0);
    }

    // A text too long for the box is cut at its end with "…"; the tooltip and the list
    // show it whole. A text that fits is shown as it is.
    void elidingComboBoxShowsWhatFitsAndTellsTheRest_data()
    {
        // One text that fits the box and one that is wider than the box.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("elided");
        QTest::newRow("fits") << "Hub" << false;
        QTest::newRow("too long") << "Main bearing cap Line 3 Station 5" << true;
    }
    void elidingComboBoxShowsWhatFitsAndTellsTheRest()
    {
        QFETCH(QString, text);
        QFETCH(bool, elided);
        QWidget window;
        auto* box = new cElidingComboBox(&window);
        // The box is about as wide as "Main bearing" plus 40 px, so "Hub" fits and the long row
        // does not.
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("Main bearing")) + 40);
        box->addItems({QStringLiteral("Hub"), text});
        // fitListToItems widens the drop-down view; the last check expects it wider than the
        // current text.
        box->fitListToItems();
        window.show();
        box->setCurrentText(text);
        // The tooltip holds the whole current text in both cases.
        QCOMPARE(box->toolTip(), text);
        const QString shown = box->shownText();
        if (elided) {
            // The elided text ends in the ellipsis, and the part before it is the start of the
            // whole text.
            QVERIFY2(shown.endsWith(QChar(0x2026)) && text.startsWith(shown.chopped(1)), qPrintable(shown));
            QVERIFY(shown.size() < text.size());
        } else {
            QCOMPARE(shown, text);
        }
        QVERIFY(box->view()->minimumWidth() > box->view()->fontMetrics().horizontalAdvance(text));
    }
};

// QTEST_MAIN creates the QApplication the widget tests need and runs the class; the moc include
// supplies the meta-object code for the Q_OBJECT class defined in this .cpp.
QTEST_MAIN(tst_widgets)
#include "tst_widgets.moc"
