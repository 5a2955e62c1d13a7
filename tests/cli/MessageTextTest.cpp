// Messages of the shared code as the command line prints them on the error stream.
#include "cli/MessageText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::Icon;

TEST(MessageText, NamesTheKindAndTitleAndBreaksTheLinesOnce)
{
    const struct
    {
        Icon icon;
        QString text;
        QString expected;
    } cases[] = {
        {Icon::Error, u"Строка 1\rСтрока 2"_s, u"Ошибка (Себестой): Строка 1\nСтрока 2\n"_s},
        {Icon::Warning, u"Строка 1\r\nСтрока 2"_s, u"Предупреждение (Себестой): Строка 1\nСтрока 2\n"_s},
        {Icon::Information, u"В меню: Обед\nнет рецептур"_s, u"Сообщение (Себестой): В меню: Обед\nнет рецептур\n"_s},
        {Icon::None, QString(), u"Сообщение (Себестой): \n"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cli::messageText(u"Себестой"_s, c.text, c.icon), c.expected) << c.text.toStdString();
}
