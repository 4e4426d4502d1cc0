#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

// A labelled value button: a caption above a button that shows a number or a text.
// Clicking the button asks for the keypad (click_button); values typed on the keypad
// are delivered as user edits and emit changed_valueD()/changed_valueS(), values set
// by the program (replies from the key) never emit them. A page adds it with addLayout();
// until then (or when it is only a message carrier) the layout owns its two widgets.
class cParameter : public QVBoxLayout
{
    Q_OBJECT
public:
    // Numeric form: range -99999.9..99999.9, the initial value goes through setValue().
    cParameter(const QString& aCaption, bool aCaptionShown, double aValue, const QString& aStyle,
               int aDecimals);
    // Text form: range 0..9999, the style is applied at once. aStyle may be a style sheet
    // or one of the colour names of ColourStyle() ("red", "green", ...).
    cParameter(const QString& aCaption, bool aCaptionShown, const QString& aText, const QString& aStyle);
    ~cParameter() override;

    static const double NumericMinimum;
    static const double NumericMaximum;
    static const double TextMinimum;
    static const double TextMaximum;
    static constexpr int ButtonHeight = 40;
    static constexpr int ButtonMinimumWidth = 80;
    static constexpr int DefaultFontSize = 10;

    // Look of a zero value and of a disabled control.
    static QString GreyStyle();
    // "green", "red", "yellow", "blue", "white", "grey"; anything else is the neutral look.
    static QString ColourStyle(const QString& aColourName);
    static bool IsColourName(const QString& aName);

    // Refuses (false, nothing changed) a value outside the range.
    bool setValue(double aValue);
    void setText(const QString& aText);
    // The keypad's entry points: the value counts as a user edit and emits the change signal.
    bool setValueFromUser(double aValue);
    void setTextFromUser(const QString& aText);

    double value() const;
    QString text() const;
    QString previousText() const { return iPreviousText; }
    void restorePrevious();

    void setDecimals(int aDecimals);
    int decimals() const { return iDecimals; }

    bool inRange(double aValue) const;
    double minimum() const { return iMinimum; }
    double maximum() const { return iMaximum; }
    void setRange(double aMinimum, double aMaximum);

    bool isNumeric() const { return iNumeric; }
    bool isUserEditPending() const { return iUserEditPending; }

    void setActive(bool aActive);
    bool isActive() const { return iActive; }
    void setShown(bool aShown);
    bool isShown() const { return iShown; }
    void setFontSize(int aPointSize);

    // The control's own style (used while enabled and not zero); a colour name is accepted.
    void setStyle(const QString& aStyle);
    QString style() const { return iStyle; }
    void setColour(const QString& aColourName);

    QString caption() const;
    void setCaption(const QString& aCaption);
    void setToolTip(const QString& aToolTip);

    QLabel* captionLabel() const { return iCaption; }
    QPushButton* button() const { return iButton; }

signals:
    void click_button(cParameter* aThis);
    void changed_valueS();
    void changed_valueD();

public slots:
    void slot_click_button();

protected:
    // The button's enabled state as its page sets it (a locked group): a disabled button
    // takes the grey look whatever its own style.
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void Build(const QString& aCaption, bool aCaptionShown);
    void ApplyLook();
    void UpdateVisibility();
    QString Format(double aValue) const;

    QPointer<QLabel> iCaption;
    QPointer<QPushButton> iButton;
    QString iPreviousText;
    QString iStyle;
    double iMinimum = 0;
    double iMaximum = 0;
    int iDecimals = 0;
    int iFontSize = DefaultFontSize;
    bool iNumeric = true;
    bool iUserEditPending = false;
    bool iActive = true;
    bool iShown = true;
    bool iCaptionShown = true;
    bool iZero = false;
};
