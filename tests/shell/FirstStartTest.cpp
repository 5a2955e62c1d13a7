// A start on a data root without databases: what counts as such a root, the offer of an empty
// root, the demo root, the import of old Access files or quitting, its failures, and the data
// root it stores in the settings.
#include "fixtures/QStringPrinter.h"
#include "fixtures/TestEnv.h"
#include "platform/Dialogs.h"
#include "shell/SettingsStore.h"
#include "shell/startup/FirstStart.h"
#include "shell/ui/DesktopStartup.h"
#include "shell/ui/FirstStartDialog.h"
#include "shell/ui/ImportProgressWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace shell;
using namespace Qt::StringLiterals;

namespace {

// Runs the start-up in-process on temporary folders and checks both what it tells the user and
// what it leaves on disk and in the settings. The offer is a modal dialog that blocks the start-up
// call, so its answer is queued as a zero-delay timer beforehand and runs inside the dialog's own
// event loop. Message boxes go to a recorder, which lets a test count them and read their text. A
// few tests skip the dialog and call the functions for finding databases, remembering the root and
// importing directly.
const QStringList kDatabaseFiles{u"db101.sqlite"_s, u"db011.sqlite"_s, u"bl_base.sqlite"_s};
const QStringList kTemplates{u"calc.xltx"_s, u"menucalc.xltx"_s};

// Presses a child button by its object name. The ASSERT leaves only this function when the name is
// unknown, so the caller goes on; in an offer answered through start() the dialog then stays open
// and is reported and rejected there.
void click(QWidget &window, const QString &name)
{
    auto *button = window.findChild<QAbstractButton *>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
}

// True only if each name is a regular file in `folder`; a directory of the same name does not
// count.
bool allThere(const QString &folder, const QStringList &names)
{
    return std::all_of(names.begin(), names.end(), [&](const QString &n) { return QFileInfo(folder + u'/' + n).isFile(); });
}

// Gives each test its own temporary folder with a program folder and lock file path in it.
// m_options is passed to runStartup as it stands, so a test sets its hooks there before calling
// start().
class FirstStart : public ::testing::Test
{
protected:
    using OnOffer = std::function<void(FirstStartDialog &)>;

    void SetUp() override
    {
        testenv::resetProcess();
        // A fatal failure here keeps the test body from running, so no test works with an unusable
        // folder.
        ASSERT_TRUE(m_dir.isValid());
        m_program = m_dir.path() + u"/program"_s;
        ASSERT_TRUE(QDir().mkpath(m_program));
        m_options.programFolder = m_program;
        m_options.lockFilePath = m_dir.path() + u"/sebestoy.lock"_s;
    }

    // The start-up on `words`; `onOffer` answers the offer, which must come (and be answered).
    std::optional<StartupResult> start(const QStringList &words, const OnOffer &onOffer)
    {
        // Set only from the timer. A start-up that returns without an offer leaves it false and
        // fails the test, even if the returned value is what the test expected.
        bool offered = false;
        QObject context; // no answer outlives this start
        // Must be queued before runStartup, which does not return while the offer is open. The
        // captured references stay valid because `context` is destroyed with this call and takes
        // an unfired timer with it.
        QTimer::singleShot(0, &context, [&] {
            auto *dialog = qobject_cast<FirstStartDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            offered = true;
            onOffer(*dialog);
            // An answer has to close the dialog. One that did not, for example after a failed
            // ASSERT in `onOffer`, would leave runStartup waiting for good, so the dialog is
            // rejected and the test fails instead.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the offer is still open";
                dialog->reject();
            }
        });
        // The program name comes first, as in a real argument list; `words` are the arguments
        // after it.
        std::optional<StartupResult> started = runStartup(QStringList{u"sebestoy"_s} + words, m_options);
        EXPECT_TRUE(offered) << "no offer";
        return started;
    }

    // A folder with readable old files, under the names of an old installation.
    QString oldFiles()
    {
        const QString folder = m_dir.path() + u"/old"_s;
        QDir().mkpath(folder);
        // Fixture name first, then the name it is copied to. The upper-case DB101.MDB beside two
        // lower-case names makes the import find its files whatever their case.
        const std::pair<const char16_t *, const char16_t *> files[] = {{u"jet3-cyr1251-hdr1252.mdb", u"DB101.MDB"},
                                                                         {u"jet4-cyrillic-ucs2.mdb", u"db011.mdb"},
                                                                         {u"jet3-test2V1997.mdb", u"bl_base.mdb"}};
        for (const auto &[fixture, name] : files) {
            const QString to = folder + u'/' + QString::fromUtf16(name);
            // QFile::copy refuses to overwrite, so a second call in the same test keeps the copies
            // it finds.
            if (!QFileInfo::exists(to)) {
                // EXPECT and not ASSERT: a fatal assertion cannot be used in a function that
                // returns a value.
                EXPECT_TRUE(QFile::copy(testenv::sharedFixtures() + u"/mdb/"_s + QString::fromUtf16(fixture), to));
            }
        }
        return folder;
    }

    // Reads through a new SettingsStore, so it sees what was really stored. An empty string means
    // that no root is stored.
    QString storedRoot()
    {
        SettingsStore settings;
        return settings.hasDataRootFolder() ? settings.dataRootFolder(QString()) : QString();
    }

    QTemporaryDir m_dir;
    QString m_program;
    StartupOptions m_options;
};

} // namespace

// The files are created empty, so the three results depend on which names are present and not on
// their content. Only None leads to an offer.
TEST_F(FirstStart, OnlyARootWithNoneOfItsFilesIsOffered)
{
    SettingsStore settings;
    // The other paths come from the settings; only the folder is replaced, before dbFolderPath()
    // is derived from it.
    data::DataRoot root = readPaths(settings, m_program);
    root.folder = m_dir.path() + u"/root"_s;
    const QString db = root.dbFolderPath();
    struct Case { const char *what; QStringList present; DatabaseSet found; };
    const Case cases[] = {
        {"no folder at all", {}, DatabaseSet::None},
        {"other files only", {u"notes.txt"_s}, DatabaseSet::None},
        {"one file", {u"db011.sqlite"_s}, DatabaseSet::Incomplete},
        {"two files", {u"db101.sqlite"_s, u"bl_base.sqlite"_s}, DatabaseSet::Incomplete},
        {"all three", kDatabaseFiles, DatabaseSet::Complete},
    };
    for (const Case &c : cases) {
        // Clears the files of the case before; otherwise "two files" would still find db011.sqlite
        // and count as complete.
        QDir(root.folder).removeRecursively();
        for (const QString &name : c.present) {
            // Made only when there is a file to put in it, so the first case has no folder at all.
            QDir().mkpath(db);
            QFile f(db + u'/' + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(findDatabases(root), c.found) << c.what;
        EXPECT_EQ(offersFirstStart(root), c.found == DatabaseSet::None) << c.what;
    }
    // Something else in a file's place is no missing file: nothing offered could go there.
    QDir(root.folder).removeRecursively();
    // A directory takes the place of db101.sqlite while the other two names are absent. It still
    // counts as Incomplete, not None.
    ASSERT_TRUE(QDir().mkpath(db + u"/db101.sqlite"_s));
    EXPECT_EQ(findDatabases(root), DatabaseSet::Incomplete);
    // Data/Dir_book stored empty names no folder to create.
    root.folder.clear();
    EXPECT_FALSE(offersFirstStart(root));
}

// rememberDataRoot returns true only when it stores something. Here the default root gives false,
// /srv/kitchen true, the same path with a slash at the end false, and /srv/other true.
TEST_F(FirstStart, TheNewRootIsStoredUnlessItIsTheDefaultOrStoredAlready)
{
    ASSERT_TRUE(QDir(m_program).mkdir(u"MV_Bases"_s));
    const QString defaultRoot = m_program + u"/MV_Bases"_s;
    SettingsStore settings;
    EXPECT_TRUE(isDefaultDataRoot(defaultRoot + u'/', m_program));
    EXPECT_FALSE(rememberDataRoot(settings, defaultRoot, m_program));
    EXPECT_FALSE(settings.hasDataRootFolder());
    EXPECT_TRUE(rememberDataRoot(settings, u"/srv/kitchen"_s, m_program));
    EXPECT_EQ(settings.dataRootFolder(QString()), u"/srv/kitchen");
    EXPECT_FALSE(rememberDataRoot(settings, u"/srv/kitchen/"_s, m_program));
    EXPECT_TRUE(rememberDataRoot(settings, u"/srv/other"_s, m_program));
    // A second store reads the value back, so it does not live only in `settings`.
    EXPECT_EQ(SettingsStore().dataRootFolder(QString()), u"/srv/other");
}

TEST_F(FirstStart, AnEmptyRootIsCreatedWhereTheProgramLookedAndTheProgramStartsOnIt)
{
    const QString root = m_dir.path() + u"/Базы столовой"_s;
    platform::ScopedRecordingDialogs dialogs;
    // The path holds a space and Cyrillic letters and is passed as one argument, so it must arrive
    // whole.
    std::optional<StartupResult> started = start({u"/DIR:"_s + root}, [&](FirstStartDialog &offer) {
        const QString question = offer.findChild<QLabel *>(u"lblQuestion"_s)->text();
        EXPECT_TRUE(question.contains(root)) << question.toStdString();
        const QString missing = offer.findChild<QLabel *>(u"lblMissing"_s)->text();
        EXPECT_TRUE(missing.contains(root + u"/DB"_s)) << missing.toStdString();
        EXPECT_TRUE(missing.contains(u"командной строке"_s)) << missing.toStdString();
        // isVisibleTo asks whether the label would show with its dialog, so a label hidden on
        // purpose is told apart from one whose window is not on screen.
        EXPECT_TRUE(offer.findChild<QLabel *>(u"lblRemember"_s)->isVisibleTo(&offer));
        click(offer, u"cmdCreateEmpty"_s);
    });
    ASSERT_TRUE(started);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
    EXPECT_EQ(started->dataRoot().folder, root);
    EXPECT_TRUE(allThere(root + u"/DB"_s, kDatabaseFiles));
    EXPECT_TRUE(allThere(root + u"/Шаблоны"_s, kTemplates));
    // A failed count becomes -1 and cannot pass for an empty product list.
    EXPECT_EQ(started->store->products().count().valueOr(-1), 0);
    // `started` is still alive and holds its databases open.
    EXPECT_EQ(testenv::openConnectionCount(), 3);
    // Found again without "/DIR:".
    EXPECT_EQ(storedRoot(), root);
}

TEST_F(FirstStart, TheDemoRootIsCreatedAtTheDefaultRootWhichIsNotStored)
{
    ASSERT_TRUE(QDir(m_program).mkdir(u"MV_Bases"_s)); // the default root, still without databases
    const QString root = m_program + u"/MV_Bases"_s;
    platform::ScopedRecordingDialogs dialogs;
    // No "/DIR:" and nothing stored, so the start falls back to the default root; that is also why
    // the label about remembering stays hidden.
    std::optional<StartupResult> started = start({}, [&](FirstStartDialog &offer) {
        EXPECT_TRUE(offer.findChild<QLabel *>(u"lblMissing"_s)->text().contains(u"по умолчанию"_s));
        EXPECT_FALSE(offer.findChild<QLabel *>(u"lblRemember"_s)->isVisibleTo(&offer));
        click(offer, u"cmdCreateDemo"_s);
    });
    ASSERT_TRUE(started);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
    EXPECT_EQ(started->dataRoot().folder, root);
    EXPECT_GT(started->store->products().count().valueOr(0), 10);
    EXPECT_NE(started->store->recipes().codeOffset(), 0);
    EXPECT_TRUE(allThere(root + u"/Шаблоны"_s, kTemplates));
    EXPECT_EQ(storedRoot(), QString());
}

// Three clicks on the import button take three paths: the folder dialog is cancelled, the real
// import refuses the files, and a replacement import succeeds. Hence three chooser calls, but only
// two imports and two progress lists.
TEST_F(FirstStart, OldFilesAreImportedWithTheProgressShownThenTheProgramStarts)
{
    const QString root = m_dir.path() + u"/imported"_s;
    const QString old = oldFiles();
    QStringList chooserStarts;
    m_options.chooseOldFilesFolder = [&](QWidget *, const QString &startFolder) {
        chooserStarts << startFolder;
        return chooserStarts.size() == 1 ? QString() : old; // the first time the user cancels
    };
    // The fixtures are readable Access files but hold none of the program's tables, so the real
    // import refuses them; a root the import accepts is stood in for by an empty one.
    QList<OldFilesImport> asked;
    // The request is appended before the size is checked, so a size of 1 means the first import.
    // That one goes to the real importOldFiles, the next to the replacement below.
    m_options.importOldFiles = [&](const data::DataRoot &target, const OldFilesImport &request) -> Result<QString> {
        asked.append(request);
        if (asked.size() == 1)
            return importOldFiles(target, request);
        request.progress(u"Чтение bl_base.mdb…"_s);
        if (const Status made = createEmptyRoot(target); !made)
            return made.error();
        return u"Импорт завершён: %1/DB"_s.arg(target.folder);
    };

    QList<QStringList> progress; // of each import
    bool progressWindowShown = true;
    QString report;
    platform::ScopedRecordingDialogs dialogs;
    std::optional<StartupResult> started = start({u"/DIR:"_s + root}, [&](FirstStartDialog &offer) {
        // Connected before the first click, so the window of each import is caught as it opens.
        // Every import gets a new list, and progress.last() is the running one.
        QObject::connect(&offer, &FirstStartDialog::importStarted, &offer, [&](QWidget *window) {
            auto *progressWindow = qobject_cast<ImportProgressWindow *>(window);
            ASSERT_NE(progressWindow, nullptr);
            progress.append(QStringList());
            QObject::connect(progressWindow, &ImportProgressWindow::progressShown, progressWindow,
                             [&, progressWindow](const QString &line) {
                                 progress.last() << line;
                                 // Once false it stays false, so a single line reported to a
                                 // hidden window fails the check at the end.
                                 progressWindowShown = progressWindowShown && progressWindow->isVisible();
                             });
            // Once done, the window shows the report until the user goes on.
            auto *poll = new QTimer(progressWindow);
            // The continue button appears only after a successful import, at a moment the test
            // cannot know, so it is polled every 5 ms. The timer belongs to the window and ends
            // with it. After a refusal the button is never pressed and `report` stays empty.
            QObject::connect(poll, &QTimer::timeout, progressWindow, [progressWindow, &report] {
                auto *go = progressWindow->findChild<QPushButton *>(u"cmdContinue"_s);
                if (go->isVisible()) {
                    report = progressWindow->findChild<QWidget *>(u"txtReport"_s)->property("plainText").toString();
                    go->click();
                }
            });
            poll->start(5);
        });

        click(offer, u"cmdImport"_s); // cancelled in the folder dialog: nothing happens
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_TRUE(asked.isEmpty());

        // The real import of the fixtures: refused, the reason told, the offer stays.
        offer.findChild<QSpinBox *>(u"spnOffset"_s)->setValue(3);
        // The click returns only when the import is over, so its message can be checked on the
        // next line.
        click(offer, u"cmdImport"_s);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].title, u"Себестой");
        EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
        EXPECT_TRUE(dialogs.lastText().startsWith(
            u"Данные не перенесены.\n\nВ файле bl_base.mdb нет таблицы списка баз рецептур «Base_ID»"_s))
            << dialogs.lastText().toStdString();
        EXPECT_FALSE(dialogs.lastText().contains(u"Чтение"_s)) << "no progress lines in the reason";
        EXPECT_FALSE(QFileInfo::exists(root + u"/DB"_s));
        EXPECT_TRUE(offer.isVisible());
        EXPECT_TRUE(report.isEmpty()) << "no report after a refusal";

        offer.findChild<QSpinBox *>(u"spnOffset"_s)->setValue(-1); // back to "find it in the recipes"
        click(offer, u"cmdImport"_s);
    });
    ASSERT_TRUE(started);
    EXPECT_EQ(dialogs.messages.size(), 1) << dialogs.lastText().toStdString();
    // Each of the three choosers opens at the home folder; the folder picked the second time is
    // not carried over to the third.
    EXPECT_EQ(chooserStarts, QStringList(3, QDir::homePath()));
    ASSERT_EQ(progress.size(), 2);
    // The real import may report further lines, so this one only has to be among them; the
    // replacement reports exactly one, and its list is compared whole.
    EXPECT_TRUE(progress[0].contains(u"Чтение bl_base.mdb…"_s)) << progress[0].join(u'|').toStdString();
    EXPECT_EQ(progress[1], QStringList{u"Чтение bl_base.mdb…"_s});
    EXPECT_TRUE(progressWindowShown);
    EXPECT_EQ(report, u"Импорт завершён: %1/DB"_s.arg(root));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].sourceFolder, old);
    EXPECT_EQ(asked[0].codeOffset, 3);
    // The spin box value -1 arrives as no offset at all, while 3 arrived as 3.
    EXPECT_FALSE(asked[1].codeOffset);

    EXPECT_EQ(started->dataRoot().folder, root);
    EXPECT_EQ(QDir(old).entryList(QDir::Files).size(), 3) << "the old files are only read";
    EXPECT_EQ(storedRoot(), root);
}

// Calls importOldFiles without any dialog. A refusal carries the source folder as its subject and
// the reason as its text, and does not create the target root.
TEST_F(FirstStart, TheImportIsThatOfTheCommandLine)
{
    const QString old = oldFiles();
    SettingsStore settings;
    data::DataRoot root = readPaths(settings, m_program);
    root.folder = m_dir.path() + u"/root"_s;
    QStringList progress;
    OldFilesImport request{old, 3, [&](const QString &line) { progress << line; }};
    const Result<QString> imported = importOldFiles(root, request);
    ASSERT_FALSE(imported);
    EXPECT_EQ(imported.error().subject, old);
    EXPECT_TRUE(imported.error().text.startsWith(u"В файле bl_base.mdb нет таблицы"_s)) << imported.error().text.toStdString();
    EXPECT_TRUE(progress.contains(u"Чтение bl_base.mdb…"_s)) << progress.join(u'|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(root.folder));

    request.sourceFolder = m_dir.path() + u"/nowhere"_s;
    const Result<QString> missing = importOldFiles(root, request);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().text.contains(u"nowhere"_s)) << missing.error().text.toStdString();
}

TEST_F(FirstStart, QuittingTheOfferEndsTheProgramWithoutAnotherBox)
{
    const QString root = m_dir.path() + u"/root"_s;
    // The button and closing the window must end alike: no result, no message, no folder, nothing
    // stored and no open connection.
    const std::function<void(FirstStartDialog &)> quits[] = {
        [](FirstStartDialog &offer) { click(offer, u"cmdQuit"_s); },
        [](FirstStartDialog &offer) { offer.close(); },
    };
    for (const auto &quit : quits) {
        platform::ScopedRecordingDialogs dialogs;
        EXPECT_FALSE(start({u"/DIR:"_s + root}, quit));
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.lastText().toStdString();
        EXPECT_FALSE(QFileInfo::exists(root));
        EXPECT_EQ(storedRoot(), QString());
        EXPECT_EQ(testenv::openConnectionCount(), 0);
    }
}

TEST_F(FirstStart, AFolderThatCannotBeWrittenIsToldAndTheOfferComesBack)
{
    // A path through a plain file cannot become a folder, whoever runs the test.
    QFile blocker(m_dir.path() + u"/file"_s);
    // Opening for writing creates the file. It has to exist, or creating the root would simply
    // make a folder of that name.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString root = blocker.fileName() + u"/MV_Bases"_s;
    platform::ScopedRecordingDialogs dialogs;
    // Both creations fail while the same offer stays open, so one start covers them. It ends by
    // quitting, hence the empty result.
    EXPECT_FALSE(start({u"/DIR:"_s + root}, [&](FirstStartDialog &offer) {
        const std::pair<const char16_t *, const char16_t *> choices[] = {
            {u"cmdCreateEmpty", u"Пустые базы не созданы."}, {u"cmdCreateDemo", u"Демонстрационные базы не созданы."}};
        for (const auto &[button, says] : choices) {
            // Drops the message of the previous choice, so the count of 1 belongs to this click
            // alone.
            dialogs.clear();
            click(offer, QString::fromUtf16(button));
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
            const QString text = dialogs.lastText();
            EXPECT_TRUE(text.startsWith(QString::fromUtf16(says) + u"\n\nНе удалось создать папку "_s)) << text.toStdString();
            EXPECT_TRUE(text.contains(blocker.fileName())) << text.toStdString();
            EXPECT_TRUE(offer.isVisible());
        }
        dialogs.clear();
        click(offer, u"cmdQuit"_s);
    }));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(storedRoot(), QString());
}

// One of the three files is present, which makes the set Incomplete. start() cannot be used here
// because it fails when no offer comes.
TEST_F(FirstStart, ARootWithSomeFilesMissingGetsTheErrorBoxAndNoOffer)
{
    const QString root = m_dir.path() + u"/root"_s;
    QDir().mkpath(root + u"/DB"_s);
    QFile one(root + u"/DB/db101.sqlite"_s);
    ASSERT_TRUE(one.open(QIODevice::WriteOnly));
    one.close();
    platform::ScopedRecordingDialogs dialogs;
    bool offered = false;
    QObject context;
    // Only a guard: an unexpected offer is noted and rejected, so the test fails instead of
    // hanging.
    QTimer::singleShot(0, &context, [&] {
        if (auto *offer = qobject_cast<FirstStartDialog *>(QApplication::activeModalWidget())) {
            offered = true;
            offer->reject();
        }
    });
    EXPECT_FALSE(runStartup({u"sebestoy"_s, u"/DIR:"_s + root}, m_options));
    EXPECT_FALSE(offered);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, u"Нет полного комплекта баз\nStart_UP\nMain\nКод: 0");
    // The start-up has not filled in the missing files beside the one that was there.
    EXPECT_EQ(QDir(root + u"/DB"_s).entryList(QDir::Files), QStringList{u"db101.sqlite"_s});
}
