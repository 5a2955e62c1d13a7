#include "BenchEnv.h"

#include "catalogue/PointsOfSaleWindow.h"
#include "catalogue/ProductCardWindow.h"
#include "catalogue/SuppliersWindow.h"
#include "catalogue/UnitPriceLookup.h"
#include "costing/ui/MenuCosting.h"
#include "costing/ui/SettingsWindow.h"
#include "data/DataStore.h"
#include "menu/MenuWindow.h"
#include "shell/SettingsStore.h"
#include "shell/ui/DesktopStartup.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MenuVariantsWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace bench {

RootSizes sizesOf(Scale s)
{
    switch (s) {
    case Scale::Full:
        break;
    case Scale::Tenth:
        return RootSizes::tenth();
    case Scale::TwentyYears:
        return RootSizes::full().withYears(20);
    }
    return RootSizes::full();
}

const char *scaleName(Scale s)
{
    switch (s) {
    case Scale::Full:
        break;
    case Scale::Tenth:
        return "tenth";
    case Scale::TwentyYears:
        return "years20";
    }
    return "full";
}

Env &Env::get()
{
    static Env env;
    return env;
}

Env::Env()
{
    static QTemporaryDir scratch(QDir::tempPath() + u"/sebestoy-bench-XXXXXX"_s);
    m_scratch = scratch.path();
    m_outputFolder = m_scratch + u"/out"_s;
    QDir().mkpath(m_outputFolder);
    QDir().mkpath(m_scratch + u"/settings"_s);
    shell::SettingsStore::useFolder(m_scratch + u"/settings"_s);
    shell::SettingsStore settings;
    settings.setOutputFolder(m_outputFolder);
    settings.setOpenDocuments(false);
    platform::setDialogs(&m_dialogs);
}

Env::~Env() = default;

QString Env::rootPath(Scale s)
{
    m_error.clear();
    const auto root = ensureLargeRoot(defaultCacheDir(), sizesOf(s), &m_error, [](const QString &line) {
        fprintf(stderr, "%s\n", qPrintable(line));
    });
    return root.value_or(QString());
}

bool Env::startProgram(Scale s)
{
    const QString root = rootPath(s);
    if (root.isEmpty())
        return false;
    closeChildren();
    m_main.reset();
    m_running = false;
    m_prices.reset();
    m_store.reset();
    shell::StartupOptions options;
    options.programFolder = m_scratch;
    options.lockFilePath = m_scratch + u"/sebestoy.lock"_s;
    std::optional<shell::StartupResult> started = shell::runStartup({u"sebestoy"_s, u"/DIR:"_s + root}, options);
    if (!started) {
        m_error = u"start-up refused: "_s + takeMessages();
        return false;
    }
    m_menuVariantNames = started->menuVariantNames;
    m_settings = std::move(started->settings);
    m_store = std::move(started->store);
    m_prices = std::make_unique<catalogue::UnitPriceLookup>(*m_store, *m_settings);
    m_scale = s;
    m_facts = std::make_unique<RootFacts>(sizesOf(s));
    return true;
}

bool Env::use(Scale s)
{
    if (m_running && m_scale == s)
        return true;
    if (!startProgram(s))
        return false;
    m_running = true;
    takeMessages();
    return true;
}

void Env::forget()
{
    closeChildren();
    m_main.reset();
    m_running = false;
}

void Env::shutdown()
{
    forget();
    m_prices.reset();
    m_store.reset();
    platform::setDialogs(nullptr);
}

std::unique_ptr<shell::MainWindow> Env::makeMainWindow()
{
    auto window = std::make_unique<shell::MainWindow>();
    window->registerWindow(u"Rename_Menu"_s, [this] { return new shell::MenuVariantsWindow(*m_settings); });
    window->registerWindow(u"menu"_s, [this] { return costing::createMenuWindow(*m_store, *m_settings); });
    window->registerWindow(u"Feat_Sys"_s, [this] { return new costing::SettingsWindow(*m_settings, m_store->units()); });
    window->registerWindow(u"base_prod"_s, [this] { return new catalogue::ProductCardWindow(*m_store, *m_settings); });
    window->registerWindow(u"Поставщики"_s,
                           [this] { return new catalogue::SuppliersWindow(*m_store, *m_settings); });
    window->registerWindow(u"real"_s, [this] { return new catalogue::PointsOfSaleWindow(m_store->pointsOfSale()); });
    window->showMaximized();
    return window;
}

shell::MainWindow &Env::mainWindow()
{
    if (!m_main) {
        m_main = makeMainWindow();
        settle();
    }
    return *m_main;
}

void Env::closeChildren()
{
    if (!m_main)
        return;
    m_main->mdiArea()->closeAllSubWindows();
    settle();
}

QString Env::takeMessages()
{
    QStringList texts;
    for (const auto &m : std::as_const(m_dialogs.messages))
        texts << m.title + u": "_s + m.text;
    m_dialogs.messages.clear();
    m_dialogs.inputs.clear();
    return texts.join(u" | "_s);
}

int Env::writtenWorkbooks() const
{
    return int(QDir(m_outputFolder).entryList({u"*.xlsx"_s}, QDir::Files).size());
}

void Env::clearOutputFolder()
{
    QDir out(m_outputFolder);
    for (const QString &f : out.entryList(QDir::Files))
        out.remove(f);
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

double peakRssMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

} // namespace bench
