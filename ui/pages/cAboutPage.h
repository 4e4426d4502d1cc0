#pragma once
// The About page: the maker's logo and contact lines in a light grey frame, and below
// it the service file tools (frFiles), hidden until the service level shows them.

#include <QWidget>

class QFrame;
class QLabel;
class QVBoxLayout;

class cAboutPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char* LOGO = ":resource/images/logo_vorta_red.png";
    // The maker's contacts.
    static constexpr const char* MAKER_EMAIL = "info@keydesk.org";
    static constexpr const char* MAKER_PHONE = "+7 000 000-00-00";
    static constexpr const char* MAKER_WEB = "https://keydesk.org";
    static constexpr int TEXT_POINTS = 16;

    explicit cAboutPage(QWidget* aParent = nullptr);

    // The maker's lines, one under the other.
    static QString AboutText();

    // Puts the service file tools under the frame, hidden; the page takes the widget.
    void AddServiceFiles(QWidget* aServiceFiles);

    QFrame* AboutFrame() const { return iFrAbout; }
    QLabel* LogoLabel() const { return iLblLogo; }
    QLabel* TextLabel() const { return iLblText; }

private:
    QVBoxLayout* iLayout = nullptr;
    QFrame* iFrAbout = nullptr;
    QLabel* iLblLogo = nullptr;
    QLabel* iLblText = nullptr;
};
