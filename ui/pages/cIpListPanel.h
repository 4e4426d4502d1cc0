#pragma once
// The PC address choice on the start screen (object name frIpList). When no key has
// been found some seconds after start-up, the window asks whether the key is on USB or
// on Wi-Fi; for Wi-Fi this panel lists the PC's IPv4 addresses (127.0.0.1 left out), and
// a double click on one stores it as the address the Wi-Fi sockets bind to and ends the
// application, so that the next start uses it.

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class PopupQ;
class cParameter;
class cPopupHost;

class cIpListPanel : public QFrame
{
    Q_OBJECT
public:
    static constexpr const char* OBJECT_NAME = "frIpList";
    static constexpr const char* LIST_OBJECT_NAME = "lwIpList";
    static constexpr const char* LIST_STYLE =
        "QListWidget {font-size: 20pt; text-align: center; selection-background-color: red; "
        "background-color: rgb(255, 255, 255); color: rgb(0, 0, 0); border-radius: 0px;}";
    static constexpr const char* QUESTION_STYLE = "QLabel {color: red;}";
    static constexpr int TEXT_POINTS = 16;
    static constexpr int LIST_WIDTH = 420;
    static constexpr int LIST_HEIGHT = 220;

    struct Services
    {
        // The addresses to offer, in order; cPcAddresses::OfferedOfThisPc() when not set.
        std::function<QStringList()> iAddresses;
        // Keeps the address as the PC's address and writes settings.ini; false when the
        // file could not be written.
        std::function<bool(const QString& aAddress)> iStoreAddress;
        // Closes the window and ends the application.
        std::function<void()> iEndApplication;
        // The question and the messages; must outlive the panel.
        cPopupHost* iPopups = nullptr;
    };

    explicit cIpListPanel(const Services& aServices, QWidget* aParent = nullptr);
    ~cIpListPanel() override;

    // The offer: the address list is filled again and the question asks "Wi-Fi" or
    // "USB"; "Wi-Fi" shows this panel, "USB" only closes the question. The question's
    // button texts and look are put back when it closes.
    void OfferConnectionChoice();
    // The list holds aAddresses, one item each.
    void FillList(const QStringList& aAddresses);
    // The question's "Wi-Fi" button: the panel and its list are shown.
    void ShowIPListPage();

    QListWidget* List() const { return iLwIpList; }
    QStringList Addresses() const;
    QList<QLabel*> Labels() const { return iLabels; }

    static QString QuestionText();
    static QString NotStoredText();

public slots:
    // Stores the item's address and ends the application; when the address could not be
    // stored the user is told and the application goes on.
    void iLwIpList_onListDoubleClicked(QListWidgetItem* aItem);

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    static void WiFiChosen(QWidget* aWindow, void* aPanel);
    void RestoreQuestion();
    QLabel* AddLabel(const QString& aText);

    Services iServices;
    QListWidget* iLwIpList = nullptr;
    QList<QLabel*> iLabels;
    std::unique_ptr<cParameter> iQuestionCarrier;
    // The shared question while it asks this panel's question, and its own looks.
    QPointer<PopupQ> iChangedQuestion;
    QString iYesText;
    QString iNoText;
    QString iQuestionStyle;
};
