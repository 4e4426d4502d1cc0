/*
 * Builds the display settings of one record parameter by scanning a static table for the
 * parameter's row. When the algorithm is cAlgorithm::ANGLE_OF_MOMENT and the row has them, it
 * swaps in the alternative caption and tooltip. It then overrides the low angle's range and
 * decimals, and asks the visibility flags whether the field is shown. The measured-count field and
 * the group heading are built apart from the table.
 */
#include "records/cRecordParameters.h"

#include "records/cAlgorithm.h"

namespace {

// One parameter's untranslated texts and accepted range; the texts are marked with the context
// cRecordParameters so that Translated can find their translations at run time.
struct Row
{
    eRecordParameter iParameter;
    const char* iCaption;
    const char* iToolTip;             // nullptr: none
    const char* iAngleCaption;        // algorithm 9; nullptr: unchanged
    const char* iAngleToolTip;
    double iMinimum;
    double iMaximum;
};

// Scanned in full by ParameterLook: a parameter with no row keeps the Look defaults (empty
// caption, range 0 to 0), and with two rows for one parameter the later one wins.
const Row ROWS[] = {
    {eRecordParameter::LowMoment, QT_TRANSLATE_NOOP("cRecordParameters", "Low Moment"),
     QT_TRANSLATE_NOOP("cRecordParameters", "Low moment range"), nullptr, nullptr, 1, 2000},
    {eRecordParameter::HighMoment, QT_TRANSLATE_NOOP("cRecordParameters", "High Moment"),
     QT_TRANSLATE_NOOP("cRecordParameters", "High moment range"),
     QT_TRANSLATE_NOOP("cRecordParameters", "Limit Moment"),
     QT_TRANSLATE_NOOP("cRecordParameters", "Stop measure moment"), 1, 2000},
    {eRecordParameter::LowAngle, QT_TRANSLATE_NOOP("cRecordParameters", "Low Angle"),
     QT_TRANSLATE_NOOP("cRecordParameters", "Low angle range"),
     QT_TRANSLATE_NOOP("cRecordParameters", "Start Angle"),
     QT_TRANSLATE_NOOP("cRecordParameters", "Start angle"), 0, 900},
    {eRecordParameter::HighAngle, QT_TRANSLATE_NOOP("cRecordParameters", "High Angle"),
     QT_TRANSLATE_NOOP("cRecordParameters", "High angle range"),
     QT_TRANSLATE_NOOP("cRecordParameters", "Limit Angle"),
     QT_TRANSLATE_NOOP("cRecordParameters", "Stop measure angle"), 0, 900},
    {eRecordParameter::StartMoment, QT_TRANSLATE_NOOP("cRecordParameters", "Start Moment"),
     QT_TRANSLATE_NOOP("cRecordParameters", "Moment of start angle measure"), nullptr, nullptr, 1, 2000},
    {eRecordParameter::Angle, QT_TRANSLATE_NOOP("cRecordParameters", "Angle"),
     QT_TRANSLATE_NOOP("cRecordParameters", "Nessenary angle of rotation"),
     QT_TRANSLATE_NOOP("cRecordParameters", "Angle Increment"),
     QT_TRANSLATE_NOOP("cRecordParameters", "Step angle increment"), 0, 900},
    {eRecordParameter::PitchStep, QT_TRANSLATE_NOOP("cRecordParameters", "Pitch Step"),
     QT_TRANSLATE_NOOP("cRecordParameters", "Pitch Step of connection"), nullptr, nullptr, 0.5, 5},
    {eRecordParameter::HeadMM, QT_TRANSLATE_NOOP("cRecordParameters", "Head Size"),
     QT_TRANSLATE_NOOP("cRecordParameters", "Head Size on current page, mm"), nullptr, nullptr, 0, 300},
    {eRecordParameter::BoltCount, QT_TRANSLATE_NOOP("cRecordParameters", "Tolal number of bolts"), nullptr,
     nullptr, nullptr, 1, 2000},
};

// Under algorithm 9 the low angle is the start angle, a small value with one decimal.
constexpr double ANGLE_OF_MOMENT_START_ANGLE_MAXIMUM = 10;
constexpr int ANGLE_OF_MOMENT_START_ANGLE_DECIMALS = 1;
constexpr int LOW_ANGLE_DECIMALS = 0;

constexpr double MEASURED_COUNT_MAXIMUM = 4096;

// A null text gives an empty string, which Look reads as no tooltip.
QString Translated(const char* aText)
{
    return aText ? QCoreApplication::translate("cRecordParameters", aText) : QString();
}

} // namespace

cRecordParameters::Look cRecordParameters::ParameterLook(eRecordParameter aParameter, int aAlgorithm,
                                                         const cModesVisibility& aFlags)
{
    Look look;
    const bool angleOfMoment = aAlgorithm == cAlgorithm::ANGLE_OF_MOMENT;
    for (const Row& row : ROWS) {
        if (row.iParameter != aParameter)
            continue;
        // Only rows with an alternative caption are renamed, and the tooltip follows the caption's
        // choice: under ANGLE_OF_MOMENT HighMoment reads Limit Moment, while LowMoment stays Low
        // Moment.
        const bool renamed = angleOfMoment && row.iAngleCaption;
        look.iCaption = Translated(renamed ? row.iAngleCaption : row.iCaption);
        look.iToolTip = Translated(renamed ? row.iAngleToolTip : row.iToolTip);
        look.iMinimum = row.iMinimum;
        look.iMaximum = row.iMaximum;
    }
    // Applied after the table so it wins over the row: under ANGLE_OF_MOMENT the low angle takes 0
    // to 10 with one decimal instead of 0 to 900; every other parameter leaves iDecimals unset.
    if (aParameter == eRecordParameter::LowAngle) {
        if (angleOfMoment) {
            look.iMaximum = ANGLE_OF_MOMENT_START_ANGLE_MAXIMUM;
            look.iDecimals = ANGLE_OF_MOMENT_START_ANGLE_DECIMALS;
        } else {
            look.iDecimals = LOW_ANGLE_DECIMALS;
        }
    }
    look.iShown = aFlags.IsShown(aParameter, aAlgorithm);
    return look;
}

QString cRecordParameters::GroupHeading(int aAlgorithm)
{
    return cAlgorithm::Name(aAlgorithm);
}

// Fixed for every algorithm: range 0 to 4096, decimals unset and shown by default.
cRecordParameters::Look cRecordParameters::MeasuredCountLook()
{
    Look look;
    look.iCaption = tr("Full cells count");
    look.iToolTip = tr("Number of finished bolts");
    look.iMinimum = 0;
    look.iMaximum = MEASURED_COUNT_MAXIMUM;
    return look;
}
