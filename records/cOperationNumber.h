#pragma once
// The "Operation Number" field of the record page: ten ASCII letters or digits, shown in
// upper case with '_' for a position not yet typed. A record may also carry a shorter
// operation number (even an empty one) that the key or an older program wrote.
//
// The field's validator admits the characters of VALIDATOR_PATTERN; it judges the text
// without the mask's blanks, since the line edit hands its validator the text with them
// and a blank is no character of the pattern: judged with the blanks, every partly typed
// number would be refused and nothing could be typed at all.

#include <QCoreApplication>
#include <QString>

class cOperationNumber
{
    Q_DECLARE_TR_FUNCTIONS(cOperationNumber)
public:
    static constexpr int LENGTH = 10;
    static constexpr const char* INPUT_MASK = ">NNNNNNNNNN;_";
    static constexpr char BLANK = '_';
    static constexpr const char* VALIDATOR_PATTERN = "[0-Z]{10}";

    enum class eState { Invalid, Intermediate, Acceptable };
    // Acceptable: the pattern matches the text without blanks; Intermediate: fewer than
    // ten characters so far, each one the pattern admits; otherwise Invalid.
    static eState Validate(const QString& aText);

    // The field's tooltip.
    static QString Hint();
};
