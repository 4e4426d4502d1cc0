#pragma once

#include <QValidator>

// The validator of the record page's "Operation Number" field; the rule is
// cOperationNumber::Validate.
class cOperationNumberValidator : public QValidator
{
    Q_OBJECT
public:
    explicit cOperationNumberValidator(QObject* aParent = nullptr);

    State validate(QString& aInput, int& aPosition) const override;
};
