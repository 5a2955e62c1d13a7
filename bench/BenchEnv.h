#pragma once
// The process the benchmarks run in: a temporary settings store and output folder, dialogs that
// record instead of asking, and the program started on one of the generated data roots, with
// its main window and the windows the menu opens.

#include "LargeRoot.h"
#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace catalogue {
class UnitPriceLookup;
}
namespace data {
class DataStore;
}
namespace shell {
class MainWindow;
class SettingsStore;
}

namespace bench {

// The full root, its tenth, and the full root with twenty years of daily menus (about 5 GB,
// made only when a benchmark of that scale runs); and the full root and its tenth pushed to a
// PostgreSQL server (the one $SEBESTOY_BENCH_PG_URI names, as its administrator), pushed once
// and kept there as the files are kept in the cache.
enum class Scale { Full, Tenth, TwentyYears, Server, ServerTenth };

RootSizes sizesOf(Scale s);
const char *scaleName(Scale s);
bool onServer(Scale s);
// The scale on disk that a server scale was pushed from (itself for one on disk).
Scale fileScaleOf(Scale s);

class Env
{
public:
    static Env &get();

    // Makes sure the program runs on the root of `s` (generated when missing). False with
    // error() when it cannot.
    bool use(Scale s);
    const QString &error() const { return m_error; }
    const RootFacts &facts() const { return *m_facts; }
    QString rootPath(Scale s);

    // The start-up of the desktop program on the root of `s`: settings, command line, the three
    // files opened. Leaves no main window. False when the start-up refused.
    bool startProgram(Scale s);
    // The current run's settings, data and price lookup, as the start-up hands them on.
    shell::SettingsStore &settings() { return *m_settings; }
    data::DataStore &store() { return *m_store; }
    // Statements the current run's connections sent so far (round trips to a server).
    quint64 statementsSent();
    catalogue::UnitPriceLookup &prices() { return *m_prices; }
    const QStringList &menuVariantNames() const { return m_menuVariantNames; }
    // A main window with the factories of the desktop program, shown maximised.
    std::unique_ptr<shell::MainWindow> makeMainWindow();
    // The main window of the current run (made on first use).
    shell::MainWindow &mainWindow();
    // Closes every child window of the main window.
    void closeChildren();

    // Messages shown since the last call; benchmarks measure only runs without any.
    platform::RecordingDialogs &dialogs() { return m_dialogs; }
    QString takeMessages();

    QString outputFolder() const { return m_outputFolder; }
    // The workbooks in the output folder.
    int writtenWorkbooks() const;
    void clearOutputFolder();
    // Forgets the current run, so the next use() starts the program again.
    void forget();
    // Closes every window and connection while the application object still exists.
    void shutdown();

private:
    Env();
    ~Env();
    // The URI of the server data root of `s`, pushed from the files when not there yet.
    QString serverRoot(Scale s);

    platform::RecordingDialogs m_dialogs;
    QString m_scratch;
    QString m_outputFolder;
    QString m_error;
    bool m_running = false;
    Scale m_scale = Scale::Full;
    std::unique_ptr<RootFacts> m_facts;
    QStringList m_menuVariantNames;
    std::unique_ptr<shell::SettingsStore> m_settings;
    std::unique_ptr<data::DataStore> m_store;
    std::unique_ptr<catalogue::UnitPriceLookup> m_prices;
    std::unique_ptr<shell::MainWindow> m_main;
};

// Runs the event loop until nothing is pending (layouts, paints of shown windows).
void settle();

// Peak resident set size of this process so far, in MiB.
double peakRssMiB();

} // namespace bench
