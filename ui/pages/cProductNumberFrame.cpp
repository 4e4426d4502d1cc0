/*
 * Builds and runs the product-number input: a button showing the number held for the record, and a
 * hidden frame with a line edit, OK and Cancel. Pressing the button copies the held number into
 * the edit and shows the frame. OK or Enter hides it, writes the typed text to the key through the
 * configuration service together with the record label's text, and makes that text the held
 * number. The current-number button is created under the constructor's parent rather than the
 * frame, so the window can place it anywhere.
 */
#include "ui/pages/cProductNumberFrame.h"

#include "protocol/cKeyConfiguration.h"
#include "ui/pages/cPageStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const int TEXT_POINTS = 12;
const int FIELD_HEIGHT = 36;
const int FIELD_MINIMUM_WIDTH = 260;
const int BUTTON_MINIMUM_WIDTH = 120;
const char* const LABEL_STYLE = "QLabel {border: none; background: transparent;}";

void SetPoints(QWidget* aWidget)
{
    QFont font = aWidget->font();
    font.setPointSize(TEXT_POINTS);
    aWidget->setFont(font);
}

QPushButton* NewButton(const QString& aText, const QString& aStyle, QWidget* aParent)
{
    auto* button = new QPushButton(aText, aParent);
    button->setStyleSheet(aStyle);
    button->setFixedHeight(cPageStyle::BUTTON_HEIGHT);
    button->setMinimumWidth(BUTTON_MINIMUM_WIDTH);
    SetPoints(button);
    return button;
}
} // namespace

cProductNumberFrame::cProductNumberFrame(const Services& aServices, QWidget* aParent)
    : QFrame(aParent)
    , iServices(aServices)
{
    // The configuration is dereferenced on every OK without a further check, so it has to be set
    // before construction.
    Q_ASSERT(iServices.iConfiguration);
    setObjectName(QLatin1String(OBJECT_NAME));
    setStyleSheet(cPageStyle::Frame(cPageStyle::FRAME_GREY_220) + QLatin1String(LABEL_STYLE));

    // Parented to aParent, not to this, so it sits outside the frame's layout; with a null aParent
    // it has no parent and the destructor deletes it.
    iBtnSerialProductNumberCurrent = NewButton(QString(), cPageStyle::ParameterButton(), aParent);
    iBtnSerialProductNumberCurrent->setObjectName(QStringLiteral("btnSerialProductNumberCurrent"));
    iBtnSerialProductNumberCurrent->setToolTip(tr("Product number of the record"));
    // Gives the button its placeholder caption before the key has reported any number.
    SetCurrent(QString());

    auto* layout = new QHBoxLayout(this);
    auto* caption = new QLabel(tr("Product number:"), this);
    SetPoints(caption);
    iEdtProductNumber = new QLineEdit(this);
    iEdtProductNumber->setStyleSheet(cPageStyle::TextField());
    iEdtProductNumber->setFixedHeight(FIELD_HEIGHT);
    iEdtProductNumber->setMinimumWidth(FIELD_MINIMUM_WIDTH);
    SetPoints(iEdtProductNumber);
    iBtnSerialProductNumberOk = NewButton(tr("OK"), cPageStyle::ConfirmButton(), this);
    iBtnSerialProductNumberCancel = NewButton(tr("Cancel"), cPageStyle::CancelButton(), this);
    layout->addWidget(caption);
    layout->addWidget(iEdtProductNumber, 1);
    layout->addWidget(iBtnSerialProductNumberOk);
    layout->addWidget(iBtnSerialProductNumberCancel);

    connect(iBtnSerialProductNumberCurrent, &QPushButton::clicked, this,
            &cProductNumberFrame::iBtnSerialProductNumberCurrent_Click);
    connect(iBtnSerialProductNumberOk, &QPushButton::clicked, this, &cProductNumberFrame::iBtnSerialProductNumberOk_Click);
    connect(iBtnSerialProductNumberCancel, &QPushButton::clicked, this,
            &cProductNumberFrame::iBtnSerialProductNumberCancel_Click);
    // Enter in the field does the same as OK.
    connect(iEdtProductNumber, &QLineEdit::returnPressed, this, &cProductNumberFrame::iBtnSerialProductNumberOk_Click);
    // Starts hidden; only the current-number button opens it.
    hide();
}

cProductNumberFrame::~cProductNumberFrame()
{
    // The QPointer is null if the window has already deleted the button; a button that still has a
    // parent is left to that parent.
    if (iBtnSerialProductNumberCurrent && !iBtnSerialProductNumberCurrent->parent())
        delete iBtnSerialProductNumberCurrent;
}

void cProductNumberFrame::SetCurrent(const QString& aProductNumber)
{
    iCurrent = aProductNumber;
    // An empty button would not say what it is for.
    iBtnSerialProductNumberCurrent->setText(aProductNumber.isEmpty() ? tr("Product number") : aProductNumber);
}

void cProductNumberFrame::iBtnSerialProductNumberCurrent_Click()
{
    iEdtProductNumber->setText(iCurrent);
    show();
    iEdtProductNumber->setFocus();
    iEdtProductNumber->selectAll();
}

void cProductNumberFrame::iBtnSerialProductNumberOk_Click()
{
    const QString productNumber = iEdtProductNumber->text();
    // The text is read before the frame hides, and the frame closes whatever the write does.
    hide();
    // Without a record-label callback the number is written with an empty record name.
    const QString record = iServices.iRecordLabel ? iServices.iRecordLabel() : QString();
    iServices.iConfiguration->WriteProductNumber(productNumber, record);
    // The button shows the typed number at once instead of waiting for the key to report it back.
    SetCurrent(productNumber);
}

void cProductNumberFrame::iBtnSerialProductNumberCancel_Click()
{
    hide();
}
