/*
 * Panel listing addresses of this PC; choosing one stores it and ends the program.
 * OfferConnectionChoice fills the list and borrows the window's shared question popup, relabelling
 * its buttons Wi-Fi and USB after saving their texts and label style. An event filter on that
 * popup restores them when it hides, and the destructor restores them too. Answering Wi-Fi shows
 * the panel; double-clicking an address stores it through iStoreAddress and only then calls
 * iEndApplication.
 */
#include "ui/pages/cIpListPanel.h"

#include "link/cPcAddresses.h"
#include "ui/popups/PopupQ.h"
#include "ui/popups/cPopupHost.h"
#include "ui/widgets/cParameter.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

cIpListPanel::cIpListPanel(const Services& aServices, QWidget* aParent)
    : QFrame(aParent)
    , iServices(aServices)
{
    setObjectName(QLatin1String(OBJECT_NAME));
    // With no address source given, the addresses this PC offers are used.
    if (!iServices.iAddresses)
        iServices.iAddresses = [] { return cPcAddresses::OfferedOfThisPc(); };

    auto* layout = new QVBoxLayout(this);
    // The block stays together in the middle of the panel.
    layout->addStretch(1);
    layout->addWidget(AddLabel(tr("Please select IP address")), 0, Qt::AlignHCenter);
    layout->addWidget(AddLabel(tr("of PC in network:")), 0, Qt::AlignHCenter);
    iLwIpList = new QListWidget(this);
    iLwIpList->setObjectName(QLatin1String(LIST_OBJECT_NAME));
    iLwIpList->setStyleSheet(QLatin1String(LIST_STYLE));
    iLwIpList->setFixedSize(LIST_WIDTH, LIST_HEIGHT);
    layout->addWidget(iLwIpList, 0, Qt::AlignHCenter);
    layout->addWidget(AddLabel(tr("Then double click mouse left button")), 0, Qt::AlignHCenter);
    layout->addWidget(AddLabel(tr("for apply and restart")), 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(iLwIpList, &QListWidget::itemDoubleClicked, this, &cIpListPanel::iLwIpList_onListDoubleClicked);
    // Starts hidden; ShowIPListPage shows it.
    hide();
}

cIpListPanel::~cIpListPanel()
{
    // Leaves the shared popup with its own texts and without a filter on a destroyed panel.
    RestoreQuestion();
}

QLabel* cIpListPanel::AddLabel(const QString& aText)
{
    auto* label = new QLabel(aText, this);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(TEXT_POINTS);
    label->setFont(font);
    iLabels.append(label);
    return label;
}

QString cIpListPanel::QuestionText()
{
    return tr("Select connection point");
}

QString cIpListPanel::NotStoredText()
{
    return tr("The address could not be saved in settings.ini. The program goes on with the previous address.");
}

void cIpListPanel::FillList(const QStringList& aAddresses)
{
    // clear deletes the previous items, so repeated offers do not add duplicates.
    iLwIpList->clear();
    for (const QString& address : aAddresses) {
        auto* item = new QListWidgetItem(address, iLwIpList);
        item->setTextAlignment(Qt::AlignCenter);
    }
}

QStringList cIpListPanel::Addresses() const
{
    QStringList addresses;
    for (int row = 0; row < iLwIpList->count(); ++row)
        addresses.append(iLwIpList->item(row)->text());
    return addresses;
}

void cIpListPanel::OfferConnectionChoice()
{
    FillList(iServices.iAddresses());
    // Without popups the list is filled but no question is asked.
    if (!iServices.iPopups)
        return;
    PopupQ* question = iServices.iPopups->question();
    // Originals are saved only while none are held: a second offer before the popup hides would
    // otherwise save Wi-Fi and USB as the originals.
    if (!iChangedQuestion) {
        iYesText = question->yesButton()->text();
        iNoText = question->noButton()->text();
        iQuestionStyle = question->label()->styleSheet();
        iChangedQuestion = question;
        question->installEventFilter(this);
    }
    question->yesButton()->setText(tr("Wi-Fi"));
    question->noButton()->setText(tr("USB"));
    question->label()->setStyleSheet(QLatin1String(QUESTION_STYLE));
    // Member ownership keeps the question's cParameter alive while the popup shows it.
    iQuestionCarrier = std::make_unique<cParameter>(QuestionText(), false, QString(), QStringLiteral("red"));
    iServices.iPopups->PopupQuestionWindow(iQuestionCarrier.get(), &cIpListPanel::WiFiChosen, nullptr, this);
}

void cIpListPanel::WiFiChosen(QWidget*, void* aPanel)
{
    static_cast<cIpListPanel*>(aPanel)->ShowIPListPage();
}

bool cIpListPanel::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // The question is shared with every other question of the window: once it closes,
    // the next one must not offer "Wi-Fi" and "USB".
    if (aEvent->type() == QEvent::Hide && aWatched == iChangedQuestion)
        RestoreQuestion();
    return QFrame::eventFilter(aWatched, aEvent);
}

void cIpListPanel::RestoreQuestion()
{
    PopupQ* question = iChangedQuestion;
    if (!question)
        return;
    // Cleared before restoring, so a later call, such as the destructor's after a Hide, does
    // nothing.
    iChangedQuestion.clear();
    question->removeEventFilter(this);
    question->yesButton()->setText(iYesText);
    question->noButton()->setText(iNoText);
    question->label()->setStyleSheet(iQuestionStyle);
}

void cIpListPanel::ShowIPListPage()
{
    iLwIpList->show();
    show();
}

void cIpListPanel::iLwIpList_onListDoubleClicked(QListWidgetItem* aItem)
{
    if (!aItem)
        return;
    const QString address = aItem->text();
    // Ending the program without the address saved would only bring the user back here.
    if (!iServices.iStoreAddress || !iServices.iStoreAddress(address)) {
        if (iServices.iPopups)
            iServices.iPopups->ShowMessage(NotStoredText());
        return;
    }
    if (iServices.iEndApplication)
        iServices.iEndApplication();
}
