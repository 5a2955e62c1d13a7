// The desktop program: start-up, the main window and the windows each menu item opens.
#include "catalogue/PointsOfSaleWindow.h"
#include "catalogue/PriceListImportWindow.h"
#include "catalogue/ProductCardWindow.h"
#include "catalogue/SuppliersWindow.h"
#include "costing/ui/MenuCosting.h"
#include "costing/ui/SettingsWindow.h"
#include "data/ServerRoles.h"
#include "menu/MenuWindow.h"
#include "platform/ui/QtDialogs.h"
#include "shell/SettingsStore.h"
#include "shell/ui/DesktopStartup.h"
#include "shell/ui/ExitAfterStart.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MenuVariantsWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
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
        shell::SettingsStore::useFolder(configDir);

    // What the windows work on: the settings, the data root's repositories, the menu workbook's
    // layout and the menu-variant names.
    std::optional<shell::StartupResult> started = shell::runStartup(QCoreApplication::arguments());
    if (!started)
        return 1;
    shell::SettingsStore &settings = *started->settings;
    data::DataStore &store = *started->store;

    shell::MainWindow window;
    window.registerWindow(u"Rename_Menu"_s, [&settings, &started] {
        return new shell::MenuVariantsWindow(settings, [&started](const QStringList &names) {
            started->menuVariantNames = names;
        });
    });
    window.registerWindow(u"menu"_s, [&] { return costing::createMenuWindow(store, settings); });
    window.registerWindow(u"Feat_Sys"_s, [&] { return new costing::SettingsWindow(settings, store.units()); });
    window.registerWindow(u"base_prod"_s, [&] { return new catalogue::ProductCardWindow(store, settings); });
    window.registerWindow(u"Поставщики"_s, [&] { return new catalogue::SuppliersWindow(store, settings); });
    window.registerWindow(u"real"_s, [&] {
        auto *points = new catalogue::PointsOfSaleWindow(store.pointsOfSale());
        // A kitchen on a server reads the points of sale; rights that cannot be read leave the
        // refusal to the server.
        const auto rights = data::accessRights(store);
        points->setReadOnly(rights && !rights->editCatalogue);
        return points;
    });
    window.registerWindow(u"ИмпортПрайса"_s, [&] { return new catalogue::PriceListImportWindow(store, settings); });

    window.showMaximized();
    shell::exitAfterFirstPaintIfAsked(window, sinceMain); // SEBESTOY_EXIT_AFTER_START=1: the benchmarks' timing
    const int code = app.exec();
    platform::setDialogs(nullptr);
    return code;
}
