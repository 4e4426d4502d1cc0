/*
 * Expands "{{...}}" placeholders in a text template with numbers computed for one animation frame.
 * Expand scans the template for each OPEN/CLOSE pair, hands the text between them to Evaluate, and
 * replaces the placeholder with the value formatted by NumberText. Evaluate builds a cParser over
 * the expression, whose methods follow the grammar from Sum down to Primary while sharing one read
 * position and the first error met. The names t, frame and frames take their values from the frame
 * number and frame count given to the call.
 */
#include "cFrameTemplate.h"

#include <QtMath>

namespace {

const QString OPEN = QStringLiteral("{{");
const QString CLOSE = QStringLiteral("}}");

// Recursive descent over one expression:
//   sum     := product (('+' | '-') product)*
//   product := unary (('*' | '/') unary)*
//   unary   := '-' unary | primary
//   primary := number | name | name '(' sum ')' | '(' sum ')'
class cParser
{
public:
    // The parser is used once: it keeps its read position and error, so each expression needs a
    // new instance.
    cParser(const QString& aText, int aFrame, int aFrames) : iText(aText), iFrame(aFrame), iFrames(aFrames) {}

    bool Run(double& aValue, QString& aError)
    {
        // After a failure parsing goes on with 0 in place of the failed part; only the first error
        // is kept. Example: "1+2*3" gives Product 1, then 2*3 = 6, so 7.
        aValue = Sum();
        SkipSpace();
        // Text left over after a full expression is an error, e.g. "2 3" reports "unexpected '3'".
        if (iError.isEmpty() && iPos != iText.size())
            iError = QStringLiteral("unexpected '%1'").arg(iText.mid(iPos));
        aError = iError;
        return iError.isEmpty();
    }

private:
    void SkipSpace()
    {
        while (iPos < iText.size() && iText.at(iPos).isSpace())
            ++iPos;
    }
    bool Take(QChar aChar)
    {
        SkipSpace();
        if (iPos < iText.size() && iText.at(iPos) == aChar) {
            ++iPos;
            return true;
        }
        return false;
    }
    double Fail(const QString& aWhat)
    {
        if (iError.isEmpty())
            iError = aWhat;
        return 0;
    }

    double Sum()
    {
        double value = Product();
        for (;;) {
            if (Take('+'))
                value += Product();
            else if (Take('-'))
                value -= Product();
            else
                return value;
        }
    }
    double Product()
    {
        double value = Unary();
        for (;;) {
            if (Take('*')) {
                value *= Unary();
            } else if (Take('/')) {
                const double divisor = Unary();
                // Only an exact zero divisor is refused; a value that merely rounds to 0 still
                // divides.
                if (divisor == 0)
                    return Fail(QStringLiteral("division by zero"));
                value /= divisor;
            } else {
                return value;
            }
        }
    }
    double Unary()
    {
        if (Take('-'))
            return -Unary();
        return Primary();
    }
    double Primary()
    {
        SkipSpace();
        if (Take('(')) {
            const double value = Sum();
            if (!Take(')'))
                return Fail(QStringLiteral("missing ')'"));
            return value;
        }
        const int start = iPos;
        // Digits and dots are scanned together and then converted, so "1.2.3" is read as one token
        // and reported as a bad number.
        if (iPos < iText.size() && (iText.at(iPos).isDigit() || iText.at(iPos) == '.')) {
            while (iPos < iText.size() && (iText.at(iPos).isDigit() || iText.at(iPos) == '.'))
                ++iPos;
            bool ok = false;
            const double value = iText.mid(start, iPos - start).toDouble(&ok);
            return ok ? value : Fail(QStringLiteral("bad number '%1'").arg(iText.mid(start, iPos - start)));
        }
        // Names are letters only, so in "x2" the name is "x" and the "2" is left for the caller,
        // which reports it.
        while (iPos < iText.size() && iText.at(iPos).isLetter())
            ++iPos;
        const QString name = iText.mid(start, iPos - start);
        if (name.isEmpty())
            return Fail(iPos < iText.size() ? QStringLiteral("unexpected '%1'").arg(iText.mid(iPos))
                                            : QStringLiteral("missing operand"));
        if (name == QLatin1String("t"))
            return iFrames > 0 ? double(iFrame) / iFrames : 0;
        if (name == QLatin1String("frame"))
            return iFrame;
        if (name == QLatin1String("frames"))
            return iFrames;
        if (name == QLatin1String("pi"))
            return M_PI;
        // Any other name must be followed by a parenthesised argument; the function name is
        // checked only after the argument was parsed.
        if (!Take('('))
            return Fail(QStringLiteral("unknown name '%1'").arg(name));
        const double argument = Sum();
        if (!Take(')'))
            return Fail(QStringLiteral("missing ')'"));
        if (name == QLatin1String("sin"))
            return qSin(argument);
        if (name == QLatin1String("cos"))
            return qCos(argument);
        if (name == QLatin1String("abs"))
            return qAbs(argument);
        if (name == QLatin1String("floor"))
            return qFloor(argument);
        return Fail(QStringLiteral("unknown function '%1'").arg(name));
    }

    const QString iText;
    const int iFrame;
    const int iFrames;
    int iPos = 0;
    QString iError;
};

// Fixed notation, without trailing zeros: SVG numbers take no exponent in every parser.
QString NumberText(double aValue)
{
    // Four decimals, then trailing zeros and a trailing dot are removed. Examples: 0.5 gives
    // "0.5", 2 gives "2", and -0.00001 rounds to "-0" and is written "0".
    QString text = QString::number(aValue, 'f', 4);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace

cFrameTemplate::cFrameTemplate(const QString& aText) : iText(aText) {}

bool cFrameTemplate::Evaluate(const QString& aExpression, int aFrame, int aFrames, double& aValue, QString& aError)
{
    return cParser(aExpression, aFrame, aFrames).Run(aValue, aError);
}

bool cFrameTemplate::Expand(int aFrame, int aFrames, QString& aText, QString& aError) const
{
    aText.clear();
    int pos = 0;
    for (;;) {
        const int open = iText.indexOf(OPEN, pos);
        if (open < 0)
            break;
        // The close is searched after the opening braces, so "{{}}" yields an empty expression,
        // which fails with "missing operand".
        const int close = iText.indexOf(CLOSE, open + OPEN.size());
        if (close < 0) {
            aError = QStringLiteral("unclosed '{{' at offset %1").arg(open);
            return false;
        }
        const QString expression = iText.mid(open + OPEN.size(), close - open - OPEN.size());
        double value = 0;
        QString error;
        // The first failing placeholder ends the expansion; aError names its expression, and aText
        // holds only the text copied so far.
        if (!Evaluate(expression, aFrame, aFrames, value, error)) {
            aError = QStringLiteral("{{%1}}: %2").arg(expression, error);
            return false;
        }
        aText += iText.mid(pos, open - pos);
        aText += NumberText(value);
        // Example: "x={{t*10}}" at frame 3 of 10 becomes "x=3", and scanning goes on after the
        // closing braces.
        pos = close + CLOSE.size();
    }
    aText += iText.mid(pos);
    return true;
}
