#include "app/cAppDirectory.h"
#include "app/cConfigFiles.h"
#include "app/cGlobalData.h"
#include "app/cLanguage.h"
#include "app/cLocaleCodec.h"
#include "app/cQuitSignals.h"
#include "link/RxDataBuffer.h"
#include "ui/MainWindow.h"
#include "ui/cUiResources.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <cstdio>

namespace {
const char* const APPLICATION_NAME = "keydesk";   // names the user's data folder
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
// settings.json as it lies, read before the window reads it with its log lines.
QJsonObject SettingsJson()
{
    QFile file(cAppDirectory::InstallationSettingsFile(cConfigFiles::SETTINGS_JSON));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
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

    // The user's language (--lang, the setting, the desktop's languages); without its
    // translation file the interface stays in English.
    QString error;
    const QString language =
        cLanguage::Choose(QCoreApplication::arguments(), SettingsJson(), QLocale::system().uiLanguages(), &error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "keydesk: %s\n", qPrintable(error));
        return 2;
    }
    cLanguage translations;
    translations.Install(language, cAppDirectory::InstallationPath());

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
