// The reasons of a failure as the user reads them: libmdb's lines and the engine's texts in
// Russian, bytes dumps left out, names given as the program decoded them.
#include "importer/QtPrinters.h"
#include "importer/Reasons.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace importer;
using namespace Qt::StringLiterals;

// Feeds libmdbReasons the lines libmdb prints and compares the whole result, so an extra sentence
// fails as well as a wrong one.
TEST(Reasons, LibmdbLinesBecomeSentences)
{
    LibmdbNames names;
    // The printed name has one character for each byte: Ï is 0xCF, which is П in Windows-1251, and
    // so Ïðîäóêò becomes Продукт.
    names.table = [](const QString &printed) { return undoByteForByte(printed, 0); };
    // The table name arrives here already decoded, and the column number is the printed one,
    // counted from 0. An empty answer makes the sentence fall back to a number counted from 1:
    // Column:4 is reported as № 5.
    names.column = [](const QString &table, int column) {
        return table == u"Продукт"_s && column == 1 ? u"Товар"_s : QString();
    };
    const QList<std::pair<QString, QString>> cases = {
        {u"offset 245760 is beyond EOF"_s, u"обращение за конец файла (смещение 245760): файл обрезан"_s},
        {u"error: reading page 60 failed."_s, u"не читается страница 60"_s},
        {u"warning: Invalid data location detected in mdb_crack_row. Table:Ïðîäóêò Column:1"_s,
         u"в таблице «Продукт» повреждена строка (столбец «Товар»)"_s},
        {u"warning: Invalid data location detected in mdb_crack_row. Table:MSysObjects Column:4"_s,
         u"в таблице «MSysObjects» повреждена строка (столбец № 5)"_s},
        {u"Unable to read table Ïðîäóêò"_s, u"не читается таблица «Продукт»"_s},
        {u"Unknown Jet version: 7"_s, u"неизвестная версия формата Access (7)"_s},
        {u"Something libmdb never said before"_s, u"libmdb: «Something libmdb never said before»"_s},
    };
    for (const auto &[line, said] : cases)
        EXPECT_EQ(libmdbReasons({line}, names), QStringList{said}) << line.toStdString();
    // A dump of an object's bytes says nothing to the user; a repeated line is said once.
    EXPECT_EQ(libmdbReasons({u"Unrecognized format."_s, u"0000x  3b 3b 00 00 d0 00 00 00   ;;....."_s,
                             u"Unrecognized format."_s}),
              QStringList{u"не разбираются свойства объекта"_s});
    // A Latin name stays as it is.
    EXPECT_EQ(undoByteForByte(u"Table3"_s, 0), u"Table3"_s);
    // In code page 1252 the byte 0xCF is Ï itself, so the same name has to come back unchanged.
    EXPECT_EQ(undoByteForByte(u"Ïðîäóêò"_s, 1252), u"Ïðîäóêò"_s);
}

// The texts may carry the Qt driver's "Unable to fetch row" after SQLite's own message; the
// expected sentences drop it. For a constraint only the column is kept: dt105.ID becomes ID.
TEST(Reasons, EngineAndSystemReasonsInRussian)
{
    const QList<std::pair<QString, QString>> cases = {
        {u"database or disk is full Unable to fetch row"_s, u"на диске нет места"_s},
        {u"disk I/O error"_s, u"ошибка записи на диск (диск заполнен, отказал или недоступен)"_s},
        {u"UNIQUE constraint failed: dt105.ID Unable to fetch row"_s,
         u"значение столбца «ID» повторяется, а в таблице программы оно должно быть единственным"_s},
        {u"NOT NULL constraint failed: dt101.l1"_s, u"в столбце «l1» нет значения, а без него строку записать нельзя"_s},
        {u"no such function: foo"_s, u"ошибка SQLite: no such function: foo"_s},
    };
    for (const auto &[text, said] : cases)
        EXPECT_EQ(sqlReason(text), said) << text.toStdString();
    EXPECT_EQ(systemReason(ENOSPC), u"на диске нет места"_s);
    // An error without a sentence of its own gets a general opening; only that opening is
    // compared, not what follows it.
    EXPECT_TRUE(systemReason(EHWPOISON).startsWith(u"системная ошибка "_s));
}
