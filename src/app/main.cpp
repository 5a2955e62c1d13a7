// The desktop program: start-up, the main window and the windows each menu item opens.
#include "catalogue/fReal.h"
#include "costing/MenuCosting.h"
#include "costing/frmFeat.h"
#include "catalogue/frmPostavshiki.h"
#include "catalogue/frmProdNew.h"
#include "menu/frmMenu.h"
#include "platform/QtDialogs.h"
#include "data/DataStore.h"
#include "shell/Settings.h"
#include "shell/SettingsStore.h"
#include "shell/startup/MainWindow.h"
#include "shell/startup/Startup.h"
#include "shell/startup/frmRenameMenu.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(shell::programIcon());

    // One language and one locale: Qt's own buttons and date pickers speak Russian too.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian, QLocale::Russia), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    platform::QtDialogs dialogs;
    platform::setDialogs(&dialogs);

    // Another settings folder for this run (a second installation, a demo, the tests).
    const QString configDir = qEnvironmentVariable("SEBESTOY_CONFIG_DIR");
    if (!configDir.isEmpty())
        shell::setSettingsFolder(configDir);

    if (!shell::runStartup(QCoreApplication::arguments()))
        return 1;
    // What the windows work on: the settings and the data root's repositories.
    shell::SettingsStore settings;
    const std::unique_ptr<data::DataStore> store = shell::openDataStore();
    if (!store)
        return 1;

    shell::MainWindow window;
    window.registerWindow(u"Rename_Menu"_s, [] { return new shell::frmRenameMenu; });
    window.registerWindow(u"menu"_s, [] { return costing::createMenuWindow(); });
    window.registerWindow(u"Feat_Sys"_s, [] { return new costing::frmFeat; });
    window.registerWindow(u"base_prod"_s, [] { return new catalogue::frmProdNew; });
    window.registerWindow(u"Поставщики"_s, [] { return new catalogue::frmPostavshiki; });
    window.registerWindow(u"real"_s, [] { return new catalogue::fReal; });

    window.showMaximized();
    const int code = app.exec();
    platform::setDialogs(nullptr);
    return code;
}
