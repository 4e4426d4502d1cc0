#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

class cParameter;

// An on/off switch with a title and a comment, optionally with an attached text-form
// parameter (a period in milliseconds). A click toggles the state and then emits
// click_button(this); setOn() changes the state without a signal.
class cSwitcher : public QGridLayout
{
    Q_OBJECT
public:
    cSwitcher(const QString& aTitle, const QString& aComment, bool aWithParameter = false);
    ~cSwitcher() override;

    static constexpr int ButtonSize = 80;
    static constexpr int TitlePoints = 24;
    static constexpr int CommentPoints = 18;
    static QString ButtonStyle();
    static QString ParameterStyle();

    bool isOn() const { return iOn; }
    void setOn(bool aOn);
    // Title, attached parameter and button together.
    bool isEnabled() const { return iEnabled; }
    void setEnabled(bool aEnabled);

    cParameter* attachedParameter() const { return iParameter; }
    QPushButton* button() const { return iButton; }
    QLabel* titleLabel() const { return iTitle; }
    QLabel* commentLabel() const { return iComment; }

signals:
    void click_button(cSwitcher* aThis);
    void click_param_button(cParameter* aPar);

public slots:
    void slot_click_button();
    void slot_click_param_button();

private:
    QPointer<QLabel> iTitle;
    QPointer<QLabel> iComment;
    QPointer<QPushButton> iButton;
    cParameter* iParameter = nullptr;
    bool iOn = false;
    bool iEnabled = true;
};
