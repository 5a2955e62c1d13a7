// What the windows share from the shell: the tree pictures, the text-box helper, the error box,
// the bad-recipe-text question and the remembered window placement.
#include "QStringPrinter.h"
#include "fixtures/TestEnv.h"
#include "platform/Dialogs.h"
#include "shell/EndProgram.h"
#include "shell/SettingsStore.h"
#include "shell/widgets/ErrorBox.h"
#include "shell/widgets/RecipeTextQuestion.h"
#include "shell/widgets/TextBoxHelpers.h"
#include "shell/widgets/TreeIcons.h"
#include "shell/widgets/WindowPlacementKeeper.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

int g_endRequests = 0;
void countEnd(int) { ++g_endRequests; }

} // namespace

TEST(ShellWidgets, TreeImagesAreDistinctPicturesByIndex)
{
    EXPECT_TRUE(widgets::treeIcon(0).isNull());
    EXPECT_TRUE(widgets::treeIcon(widgets::kTreeImageCount + 1).isNull());
    QSet<qint64> pictures;
    for (int i = 1; i <= widgets::kTreeImageCount; ++i) {
        const QIcon icon = widgets::treeIcon(i);
        ASSERT_FALSE(icon.isNull()) << i;
        const QImage image = icon.pixmap(16, 16).toImage();
        pictures.insert(qHashBits(image.constBits(), size_t(image.sizeInBytes())));
    }
    EXPECT_EQ(pictures.size(), widgets::kTreeImageCount);
}

TEST(ShellWidgets, SelectAllTextSelectsTheFocusedTextBoxOnly)
{
    QWidget window;
    auto *edit = new QLineEdit(u"Борщ"_s, &window);
    auto *other = new QLineEdit(u"Щи"_s, &window);
    window.show();
    window.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    edit->deselect();
    other->deselect();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    widgets::selectAllText();
    EXPECT_EQ(edit->selectedText(), u"Борщ");
    EXPECT_TRUE(other->selectedText().isEmpty());
}

TEST(ShellWidgets, ErrorBoxHasItsTitleIconAndFourLines)
{
    platform::ScopedRecordingDialogs dialogs;
    widgets::showErrorBox(u"Нет шаблона калькуляции"_s, u"frmMenu"_s, QString(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].title, u"Меновар");
    EXPECT_EQ(dialogs.messages[0].text, u"Нет шаблона калькуляции\nfrmMenu\n\nКод: 0");
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::Ok);
}

TEST(ShellWidgets, BadRecipeTextQuestionGoesOnOnYesAndEndsTheProgramOnNo)
{
    shell::setEndProgramHook(&countEnd);
    g_endRequests = 0;
    platform::ScopedRecordingDialogs dialogs;
    dialogs.answers = {platform::Answer::Yes, platform::Answer::No};
    EXPECT_TRUE(widgets::askToGoOnAfterBadRecipeText(13));
    EXPECT_EQ(g_endRequests, 0);
    EXPECT_FALSE(widgets::askToGoOnAfterBadRecipeText(5));
    EXPECT_EQ(g_endRequests, 1);
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].title, u"Себестой");
    EXPECT_EQ(dialogs.messages[0].text, u"Внутренняя ошибка\nПродолжить?\nSet_Str\n13"_s);
    EXPECT_EQ(dialogs.messages[0].icon, platform::Icon::Error);
    EXPECT_EQ(dialogs.messages[0].buttons, platform::Buttons::YesNo);
    shell::setEndProgramHook(nullptr);
}

namespace {

class Placement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_settings = std::make_unique<shell::SettingsStore>(m_dir.filePath(u"Меновар.ini"_s));
        m_area.resize(1200, 900);
        m_area.show();
    }

    // A window in a frame of the area, as the main window shows its children.
    QWidget *frame()
    {
        m_frame = m_area.addSubWindow(new QWidget);
        return m_frame;
    }

    // Writes the placement on every move and resize of the frame, as the windows do.
    static void saveOnEveryChange(QWidget *frame, widgets::WindowPlacementKeeper &keeper)
    {
        struct Saver : QObject
        {
            widgets::WindowPlacementKeeper &keeper;
            Saver(QObject *parent, widgets::WindowPlacementKeeper &k) : QObject(parent), keeper(k) {}
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
                    keeper.save(static_cast<QWidget *>(watched));
                return false;
            }
        };
        frame->installEventFilter(new Saver(frame, keeper));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<shell::SettingsStore> m_settings;
    QMdiArea m_area;
    QMdiSubWindow *m_frame = nullptr;
};

} // namespace

TEST_F(Placement, StoredSizeAndPositionAreAppliedWithoutBeingWrittenBack)
{
    const shell::WindowPlacement defaults{4755, 5655, 0, 0};
    widgets::WindowPlacementKeeper keeper(*m_settings, u"Продукты"_s, defaults);
    QWidget *f = frame();
    f->show();
    EXPECT_EQ(widgets::WindowPlacementKeeper::frameOf(m_frame->widget()), f);

    // Nothing stored: the defaults, in pixels; the resize this causes writes nothing.
    saveOnEveryChange(f, keeper);
    keeper.restore(f);
    EXPECT_EQ(f->geometry(), QRect(0, 0, 5655 / 15, 4755 / 15));
    EXPECT_FALSE(m_settings->contains(u"Продукты"_s, u"Height"_s));

    f->setGeometry(30, 45, 600, 300);
    EXPECT_EQ(m_settings->text(u"Продукты"_s, u"Height"_s, {}), u"4500");
    EXPECT_EQ(m_settings->text(u"Продукты"_s, u"Width"_s, {}), u"9000");
    EXPECT_EQ(m_settings->text(u"Продукты"_s, u"Top"_s, {}), u"675");
    EXPECT_EQ(m_settings->text(u"Продукты"_s, u"Left"_s, {}), u"450");
    EXPECT_FALSE(m_settings->contains(u"Продукты"_s, u"WindowState"_s)) << "this window keeps no state";

    // The next opening, in a later run.
    shell::SettingsStore later(m_settings->fileName());
    widgets::WindowPlacementKeeper next(later, u"Продукты"_s, defaults);
    QWidget *reopened = frame();
    next.restore(reopened);
    EXPECT_EQ(reopened->geometry(), QRect(30, 45, 600, 300));
}

TEST_F(Placement, AWindowThatKeepsItsStateOpensMaximisedAndThenWritesOnlyTheState)
{
    using Keeper = widgets::WindowPlacementKeeper;
    Keeper keeper(*m_settings, u"Меню"_s, {4755, 5655, 0, 0}, Keeper::KeepsState::Yes);
    m_settings->setWindowState(u"Меню"_s, 1);
    m_settings->setPlacement(u"Меню"_s, {3000, 3000, 15, 15});
    QWidget *f = frame();
    keeper.restore(f);
    EXPECT_TRUE(f->isMaximized()) << "any stored state but 0 opens maximised";

    keeper.save(f);
    EXPECT_EQ(m_settings->windowState(u"Меню"_s), 2);
    EXPECT_EQ(m_settings->placement(u"Меню"_s, {}).height, 3000) << "the size of a maximised window is not written";

    f->showNormal();
    f->setGeometry(15, 30, 450, 300);
    keeper.save(f);
    EXPECT_EQ(m_settings->windowState(u"Меню"_s), 0);
    const shell::WindowPlacement p = m_settings->placement(u"Меню"_s, {});
    EXPECT_EQ(QRect(p.left, p.top, p.width, p.height), QRect(225, 450, 6750, 4500));
}
