#include "app/cAppDirectory.h"
#include "app/cGlobalData.h"
#include "app/cLocaleCodec.h"
#include "app/cQuitSignals.h"
#include "link/RxDataBuffer.h"
#include "ui/MainWindow.h"
#include "ui/cUiResources.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTranslator>

namespace {
const char* const APPLICATION_NAME = "keydesk";   // names the user's data folder
const char* const TRANSLATION_FILE = "language_ru";
const char* const APPLICATION_FONT = ":resource/fonts/Roboto-Light.ttf";

void SetApplicationFont()
{
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(APPLICATION_FONT));
    if (id < 0)
        return;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
        QApplication::setFont(QFont(families.first()));
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(APPLICATION_NAME));
    qRegisterMetaType<RxDataBuffer>("RxDataBuffer");

    // Files are written beside the executable, or in the user's data folder when the
    // installation is read-only or shared by every user.
    cAppDirectory::UseInstallation(QCoreApplication::applicationDirPath());

    // A stop request ends the event loop like the close button.
    cQuitSignals quitSignals;
    QObject::connect(&quitSignals, &cQuitSignals::quitRequested, &application, &QCoreApplication::quit);

    cLocaleCodec::Apply();

    // Without the file the interface stays in English.
    QTranslator translator;
    translator.load(QString::fromLatin1(TRANSLATION_FILE), cAppDirectory::InstallationPath());
    application.installTranslator(&translator);

    auto* globalData = new cGlobalData;
    cUiResources::Load();
    SetApplicationFont();

    auto* window = new MainWindow(nullptr, globalData);
    window->show();
    const int result = application.exec();

    delete window;
    delete globalData;
    return result;
}
