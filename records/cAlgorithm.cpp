/*
 * Maps the algorithm codes 0-10 to names marked for translation and back. Each lookup translates
 * at call time, so names, codes and the chooser rows follow the language active at the moment of
 * the call.
 */
#include "records/cAlgorithm.h"

namespace {

// The array index is the stored code, so reordering these entries changes what every stored record
// code means.
const char* const NAMES[cAlgorithm::COUNT] = {
    QT_TRANSLATE_NOOP("cAlgorithm", "Maximum moment"),
    QT_TRANSLATE_NOOP("cAlgorithm", "Screwing up to the moment by angle rotate"),
    QT_TRANSLATE_NOOP("cAlgorithm", "Screwing up to the moment with angle control"),
    QT_TRANSLATE_NOOP("cAlgorithm", "Method moving off place"),
    QT_TRANSLATE_NOOP("cAlgorithm", "Screwing combined method"),
    QT_TRANSLATE_NOOP("cAlgorithm", "Method increment"),
    QT_TRANSLATE_NOOP("cAlgorithm", "Method Unscrew-Screwing"),
    QT_TRANSLATE_NOOP("cAlgorithm", "Method axial force"),
    QT_TRANSLATE_NOOP("cAlgorithm", "Method rotation to angle"),
    QT_TRANSLATE_NOOP("cAlgorithm", "Dependence on the angle of the moment"),
    QT_TRANSLATE_NOOP("cAlgorithm", "Control of lack breakaway"),
};

} // namespace

QString cAlgorithm::Name(int aCode)
{
    // Codes outside 0-10 give an empty name instead of indexing past the table.
    if (aCode < 0 || aCode >= COUNT)
        return QString();
    return tr(NAMES[aCode]);
}

int cAlgorithm::Code(const QString& aText)
{
    for (int code = 0; code < COUNT; ++code) {
        // The match is against the current translation only, so a text in another language falls
        // through to code 0.
        if (aText == tr(NAMES[code]))
            return code;
    }
    // Unknown texts, among them "Screwing up to the moment" (the former name of code 0),
    // fall back to the maximum moment.
    return MAXIMUM_MOMENT;
}

QStringList cAlgorithm::Names()
{
    QStringList names;
    // Row n of the list is code n, so a chooser's row index can be stored directly as the code.
    for (int code = 0; code < COUNT; ++code)
        names.append(tr(NAMES[code]));
    return names;
}
