// Message boxes of the shared code on the command line: written to the error stream, questions
// answered with the fixed answer in the kind of the box asked.
#include "cli/StreamDialogs.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::Buttons;
using platform::Icon;

TEST(StreamDialogs, WritesEveryMessageAndAnswersInTheKindOfTheBox)
{
    // The configured answer is translated into the buttons of the box: No becomes Cancel under
    // OkCancel, Yes becomes Ok there, and a box with just an Ok button returns Ok even when No is
    // configured.
    const struct
    {
        Answer configured;
        Buttons buttons;
        Answer expected;
    } cases[] = {
        {Answer::No, Buttons::Ok, Answer::Ok},
        {Answer::No, Buttons::YesNo, Answer::No},
        {Answer::Yes, Buttons::YesNo, Answer::Yes},
        {Answer::No, Buttons::OkCancel, Answer::Cancel},
        {Answer::Yes, Buttons::OkCancel, Answer::Ok},
        {Answer::Cancel, Buttons::YesNoCancel, Answer::Cancel},
    };
    for (const auto &c : cases) {
        QString text;
        QTextStream err(&text);
        // A new object for every case, so the count checked below starts from zero each time.
        cli::StreamDialogs d(err, c.configured);
        EXPECT_EQ(d.message(u"Себестой"_s, u"Строка 1\rСтрока 2"_s, Icon::Error, c.buttons), c.expected);
        // QTextStream buffers what it is given, so the string can still be empty until this flush.
        err.flush();
        EXPECT_TRUE(text.startsWith(u"Ошибка (Себестой): Строка 1\nСтрока 2\n"_s)) << text.toStdString();
        EXPECT_EQ(d.messageCount(), 1);
    }
}

TEST(StreamDialogs, ScopedInstallRoutesTheSharedShortcutsAndCancelsInput)
{
    QString text;
    QTextStream err(&text);
    {
        cli::ScopedStreamDialogs d(err);
        platform::showMessage(u"Меню"_s, u"Необходимо выделить область вставки"_s, Icon::Information);
        // No answer was configured here, and the question comes back as not confirmed.
        EXPECT_FALSE(platform::askYesNo(u"Себестой"_s, u"Удалить?"_s));
        // The offered default x is not taken as the reply. The prompt still counts as the third
        // message.
        EXPECT_EQ(platform::dialogs().input(u"Т"_s, u"Имя"_s, u"x"_s), std::nullopt);
        EXPECT_EQ(d.messageCount(), 3);
    }
    err.flush();
    EXPECT_TRUE(text.contains(u"Сообщение (Меню): Необходимо выделить область вставки"_s)) << text.toStdString();
    EXPECT_NE(&platform::dialogs(), nullptr);
}
