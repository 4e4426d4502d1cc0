/*
 * Fills a fresh cTemplates with the restore-defaults contents. Each slot of the operator, wheel
 * and assembly lists is enabled and given translated texts that end in its two-digit index. Each
 * assembly slot also gets the fixed algorithm, bolt count and angles, plus moments scaled from the
 * nominal moment. IndexText supplies the index suffix, and Build walks each list up to that list's
 * own Count.
 */
#include "records/cDefaultTemplates.h"

// Zero-pads to INDEX_DIGITS in base 10: 7 gives "07". The width only pads, so 123 stays "123".
QString cDefaultTemplates::IndexText(int aIndex)
{
    return QStringLiteral("%1").arg(aIndex, INDEX_DIGITS, 10, QLatin1Char('0'));
}

cTemplates cDefaultTemplates::Build(double aNominalMoment, double aHeadMm)
{
    cTemplates templates;

    cTemplateList& operators = templates.List(eTemplateKind::Operator);
    for (int i = 0; i < operators.Count(); ++i) {
        TemplateEntry& entry = operators.Entry(i);
        entry.SetText(0, tr("object") + IndexText(i));
        entry.SetText(1, tr("no") + IndexText(i));
        entry.SetText(2, tr("name") + IndexText(i));
        entry.SetEnabled(true);
    }

    cTemplateList& wheels = templates.List(eTemplateKind::Wheel);
    for (int i = 0; i < wheels.Count(); ++i) {
        TemplateEntry& entry = wheels.Entry(i);
        entry.SetText(0, tr("unit") + IndexText(i));
        entry.SetEnabled(true);
    }

    cTemplateList& assemblies = templates.List(eTemplateKind::Assembly);
    for (int i = 0; i < assemblies.Count(); ++i) {
        TemplateEntry& entry = assemblies.Entry(i);
        entry.SetText(0, tr("node") + IndexText(i));
        entry.SetText(1, tr("no") + IndexText(i));
        entry.SetText(2, tr("name") + IndexText(i));
        entry.SetEnabled(true);
        entry.SetAlgorithm(ALGORITHM);
        entry.SetParameter(eRecordParameter::BoltCount, BOLT_COUNT);
        // With a nominal moment of 100 these limits come out as 70 and 80, and the start moment
        // below as 10.
        entry.SetParameter(eRecordParameter::LowMoment, LOW_MOMENT_SHARE * aNominalMoment);
        entry.SetParameter(eRecordParameter::HighMoment, HIGH_MOMENT_SHARE * aNominalMoment);
        entry.SetParameter(eRecordParameter::HeadMM, aHeadMm);
        entry.SetParameter(eRecordParameter::LowAngle, LOW_ANGLE);
        entry.SetParameter(eRecordParameter::HighAngle, HIGH_ANGLE);
        entry.SetParameter(eRecordParameter::StartMoment, START_MOMENT_SHARE * aNominalMoment);
        entry.SetParameter(eRecordParameter::PitchStep, PITCH_STEP);
        entry.SetParameter(eRecordParameter::Angle, ANGLE);
    }
    // Writing puts entry i at position i with index byte i, so every entry carries its own index.
    return templates;
}
