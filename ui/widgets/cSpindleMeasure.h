#pragma once

#include <QGridLayout>
#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;
class cParameter;

// A measurement display: a framed area with the value (a numeric cParameter), a bold
// caption and three smaller labels for secondary values. It can be shown selected.
class cSpindleMeasure : public QGridLayout
{
    Q_OBJECT
public:
    static constexpr int SecondaryCount = 3;

    explicit cSpindleMeasure(const QString& aCaption, int aDecimals = 2);
    ~cSpindleMeasure() override;

    static QString FrameStyle(bool aSelected);
    static QString LabelStyle(bool aSelected);

    // Writes the value only when its text differs from what is shown.
    void setValue(double aValue, int aDecimals);
    // The colour names of cParameter::ColourStyle(); other names give the neutral look.
    void setColour(const QString& aColourName);
    void setSelected(bool aSelected);
    bool isSelected() const { return iSelected; }

    void setCaption(const QString& aCaption);
    // aIndex 0..2: the secondary value labels.
    void setSecondary(int aIndex, const QString& aText);

    cParameter* valueParameter() const { return iValue; }
    QFrame* frame() const { return iFrame; }
    QLabel* captionLabel() const { return iCaption; }
    QLabel* secondaryLabel(int aIndex) const;

signals:
    void click_button(QPushButton* aThis);
    void clapan_status();

public slots:
    void slot_click_button();

private:
    void ApplyLook();

    QPointer<QFrame> iFrame;
    QLabel* iCaption = nullptr;
    QLabel* iSecondary[SecondaryCount] = {};
    cParameter* iValue = nullptr;
    bool iSelected = false;
};
