/*
 * Builds the About page: a light grey frame with the logo and the maker's lines in centred,
 * selectable text. The page's vertical layout ends in a stretch, so the frame keeps its natural
 * height at the top. AddServiceFiles later puts a widget between the frame and that stretch,
 * hidden until a caller shows it.
 */
#include "ui/pages/cAboutPage.h"

#include "ui/pages/cPageStyle.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
// The labels are drawn on the frame's grey, without a frame of their own.
const char* const LABEL_STYLE = "QLabel {background-color: rgb(230, 230, 230); border: none;}";
} // namespace

cAboutPage::cAboutPage(QWidget* aParent)
    : QWidget(aParent)
{
    setObjectName(QStringLiteral("cAboutPage"));
    iLayout = new QVBoxLayout(this);

    iFrAbout = new QFrame(this);
    iFrAbout->setObjectName(QStringLiteral("frAbout"));
    // The frame's grey style and the label rule are joined into one sheet on the frame, so its
    // child labels get the same grey and no border of their own.
    iFrAbout->setStyleSheet(cPageStyle::Frame(cPageStyle::FRAME_GREY_230) + QLatin1String(LABEL_STYLE));
    auto* frameLayout = new QVBoxLayout(iFrAbout);
    frameLayout->setContentsMargins(30, 30, 30, 30);
    frameLayout->setSpacing(20);

    iLblLogo = new QLabel(iFrAbout);
    iLblLogo->setObjectName(QStringLiteral("lblAboutLogo"));
    iLblLogo->setPixmap(QPixmap(QString::fromLatin1(LOGO)));
    iLblLogo->setAlignment(Qt::AlignCenter);
    frameLayout->addWidget(iLblLogo);

    iLblText = new QLabel(AboutText(), iFrAbout);
    iLblText->setObjectName(QStringLiteral("lblAboutText"));
    iLblText->setAlignment(Qt::AlignCenter);
    iLblText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = iLblText->font();
    font.setPointSize(TEXT_POINTS);
    iLblText->setFont(font);
    frameLayout->addWidget(iLblText);

    iLayout->addWidget(iFrAbout);
    // The stretch must stay the layout's last item, because AddServiceFiles inserts at count() - 1
    // to land just before it.
    iLayout->addStretch(1);
}

QString cAboutPage::AboutText()
{
    const QLatin1Char lineBreak('\n');
    return tr("Vorta Company") + lineBreak + tr("Development and manufacture") + lineBreak
        + tr("of electronic devices") + lineBreak + tr("Email: ")
        + QLatin1String(MAKER_EMAIL) + lineBreak + tr("Tel: ") + QLatin1String(MAKER_PHONE) + lineBreak
        + tr("Web: ") + QLatin1String(MAKER_WEB);
}

void cAboutPage::AddServiceFiles(QWidget* aServiceFiles)
{
    if (!aServiceFiles)
        return;
    // Above the stretch, so that the tools sit right under the frame.
    iLayout->insertWidget(iLayout->count() - 1, aServiceFiles);
    // The widget is hidden as it is inserted; only a later show() by a caller makes it appear.
    aServiceFiles->hide();
}
