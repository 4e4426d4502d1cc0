#pragma once

#include <QString>

// An SVG text with placeholders for one frame of an animation. Every "{{expression}}"
// is replaced by the expression's value, evaluated with
//   t       frame / frames, 0 <= t < 1 (0 for a still picture)
//   frame   the frame number, from 0
//   frames  the number of frames
//   pi
// numbers, + - * /, unary minus, parentheses and the functions sin, cos (radians),
// abs, floor. A still picture is frame 0 of 1.
class cFrameTemplate
{
public:
    explicit cFrameTemplate(const QString& aText);

    // The text of frame aFrame of aFrames; false with aError set when an expression
    // cannot be evaluated (aError names it).
    bool Expand(int aFrame, int aFrames, QString& aText, QString& aError) const;

    // One expression on its own, for the same variables.
    static bool Evaluate(const QString& aExpression, int aFrame, int aFrames, double& aValue, QString& aError);

private:
    QString iText;
};
