/*
 * Turns the three states of cOperationNumber::Validate into QValidator's states, so the field's
 * rule lives in one place; the cursor position is neither read nor moved.
 */
#include "ui/pages/cOperationNumberValidator.h"

#include "records/cOperationNumber.h"

cOperationNumberValidator::cOperationNumberValidator(QObject* aParent)
    : QValidator(aParent)
{
}

QValidator::State cOperationNumberValidator::validate(QString& aInput, int& aPosition) const
{
    Q_UNUSED(aPosition);
    switch (cOperationNumber::Validate(aInput)) {
    case cOperationNumber::eState::Acceptable: return Acceptable;
    case cOperationNumber::eState::Intermediate: return Intermediate;
    case cOperationNumber::eState::Invalid: break;
    }
    return Invalid;
}
