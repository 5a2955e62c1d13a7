// A filled card and menu open in LibreOffice: converted headless to PDF (the card fits one
// page) and to CSV (the values LibreOffice reads are the ones written). Skipped where
// LibreOffice is not installed.
#include "WorkbookTestUtil.h"

#include "platform/Workbook.h"
#include "platform/WorkbookConvert.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using platform::Workbook;

namespace {

// Finds soffice, writes a card and a menu into a temporary folder and converts them there. The
// LibreOffice profile and the converted files lie in the same folder, so they go away with the
// test.
class WorkbookLibreOffice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        soffice = QStandardPaths::findExecutable(u"soffice"_s);
        // A skip in SetUp() also keeps the body of the test from running.
        if (soffice.isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        ASSERT_TRUE(dir.isValid());
    }

    // Runs one conversion with a private profile; the output lands in dir/<format>.
    bool convert(const QStringList &files, const QString &format, QString *log)
    {
        QProcess p;
        // Error output goes into the same log as normal output, so a failed assertion can show
        // both.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // A LibreOffice already open on the user's own profile would take the request over instead
        // of this process; a separate profile prevents that.
        QStringList args{u"-env:UserInstallation="_s + QUrl::fromLocalFile(dir.filePath(u"profile"_s)).toString(),
                         u"--headless"_s, u"--norestore"_s, u"--convert-to"_s, format,
                         u"--outdir"_s, dir.filePath(u"out"_s)};
        args += files;
        p.start(soffice, args);
        // Three minutes for the whole batch of files. After kill() the second wait lets the
        // process end before its QProcess object is destroyed.
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
            *log = u"timed out"_s;
            return false;
        }
        *log = QString::fromLocal8Bit(p.readAll());
        // The exit code means something only after a normal exit. The tests also look for the
        // output files themselves.
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // A card as the costing writes it: five lines, mark-up 25, S = 12.
    QString writeCard()
    {
        Workbook wb;
        EXPECT_TRUE(wb.open(wbtest::defaultTemplateIn(dir, u"calc.xltx"_s)));
        wb.setString(u"F4", u"Борщ украинский"_s);
        wb.setString(u"C5", u"05"_s);
        wb.setString(u"E5", u"марта"_s);
        wb.setString(u"H5", u"2008 г."_s);
        const QString names[] = {u"Свёкла столовая"_s, u"Капуста белокочанная"_s, u"Картофель"_s,
                                 u"Морковь"_s, u"Масло сливочное"_s};
        for (int i = 1; i <= 5; ++i) {
            const int r = i + 7;
            wb.setNumber(r, 1, i);
            wb.setString(r, 2, names[i - 1]);
            wb.setNumber(r, 9, 100 * 0.05 * i);
            wb.setNumber(r, 10, 2.4 / (0.05 * i) / 100 * 100);
            wb.setNumber(r, 12, 100 * 2.4);
        }
        // The frame and the inner lines are drawn on the current selection, so select() has to
        // come first.
        wb.select(u"$A$8:L12");
        wb.FrameSelection();
        wb.InnerLinesSelection();
        auto bold = [&](int r, int c) { wb.setBold(r, c); };
        wb.setString(13, 1, u"Общая стоимость сырьевого набора на 100 блюд"_s);
        bold(13, 1);
        // Five lines of 240 make 1200; 25 percent of that is 300, and (1200 + 300) / 100 dishes
        // gives the price of 15 written below.
        wb.setNumber(13, 12, 1200);
        bold(13, 12);
        wb.setString(14, 1, u"Наценка (25,%):"_s);
        bold(14, 1);
        wb.setNumber(14, 12, 300);
        bold(14, 12);
        wb.setString(15, 1, u"Продажная цена одного блюда"_s);
        bold(15, 1);
        wb.setNumber(15, 12, 15);
        bold(15, 12);
        wb.setString(16, 1, u"Выход в готовом виде"_s);
        bold(16, 1);
        // The output has to stay the text 150/50, which the CSV test looks for; it must not be
        // read as a division or a date.
        wb.setTextFormula(16, 9, u"150/50"_s);
        bold(16, 9);
        const QString signatures[] = {u"Зав. производством"_s, u"Экономист по ценам"_s, u"УТВЕРЖДАЮ: Директор"_s};
        // The signatures fill rows 18 to 20, which is why the CSV test expects at least 20 rows.
        for (int i = 0; i < 3; ++i) {
            wb.setString(18 + i, 2, signatures[i]);
            wb.setBold(18 + i, 2);
            wb.setItalic(18 + i, 2);
        }
        // LibreOffice keeps the base name and changes the extension, so the tests look for this
        // name with .pdf or .csv.
        const QString path = dir.filePath(u"Калькуляция - Борщ украинский - 05.03.2008.xlsx"_s);
        EXPECT_TRUE(wb.save(path)) << wb.lastError().toStdString();
        return path;
    }

    // The menu example: S1 and S2 from base P, M1 from base Q.
    QString writeMenu()
    {
        Workbook wb;
        EXPECT_TRUE(wb.open(wbtest::defaultTemplateIn(dir, u"menucalc.xltx"_s)));
        // Rows 10 and 13 are left out here because they hold the group headings. Prices are texts
        // with a decimal comma, not numbers.
        struct Line
        {
            int row;
            const char16_t *number, *name, *out, *price;
        } lines[] = {{11, u"2/1", u"Суп гороховый", u"250", u"12,00"},
                     {12, u"2/3", u"Щи", u"250/10", u"9,50"},
                     {14, u"1/2", u"Котлета", u"100", u"20,10"}};
        wb.setString(10, 2, u"Первые блюда"_s);
        wb.setBold(10, 2);
        wb.setString(13, 2, u"Вторые блюда"_s);
        wb.setBold(13, 2);
        for (const Line &l : lines) {
            // A number such as 1/2 must stay as written and not turn into a date or a fraction.
            wb.setTextFormula(l.row, 1, QString::fromUtf16(l.number));
            wb.setString(l.row, 2, QString::fromUtf16(l.name));
            wb.setString(l.row, 9, QString::fromUtf16(l.out));
            wb.setString(l.row, 10, QString::fromUtf16(l.price));
        }
        const QString path = dir.filePath(u"Меню - Основное меню - 05.03.2008.xlsx"_s);
        EXPECT_TRUE(wb.save(path)) << wb.lastError().toStdString();
        return path;
    }

    QString soffice;
    QTemporaryDir dir;
};

TEST_F(WorkbookLibreOffice, AFilledCardAndMenuConvertToPdfAndCardFitsOnePage)
{
    const QString card = writeCard();
    const QString menu = writeMenu();
    QString log;
    // Both books go through one soffice run, so one start of LibreOffice serves them both.
    ASSERT_TRUE(convert({card, menu}, u"pdf"_s, &log)) << log.toStdString();
    QFile pdf(dir.filePath(u"out/Калькуляция - Борщ украинский - 05.03.2008.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << log.toStdString();
    const QByteArray data = pdf.readAll();
    EXPECT_TRUE(data.startsWith("%PDF"));
    // Counts the page objects in the raw PDF. The lookahead leaves out /Type /Pages, the node that
    // only groups pages, and Latin-1 turns each byte into one character.
    const qsizetype pages = QString::fromLatin1(data).count(QRegularExpression(u"/Type\\s*/Page(?!s)"_s));
    EXPECT_EQ(pages, 1);
    // The menu only has to be converted; its number of pages is not checked.
    EXPECT_TRUE(QFile::exists(dir.filePath(u"out/Меню - Основное меню - 05.03.2008.pdf"_s)));
}

TEST_F(WorkbookLibreOffice, ShowsTheValuesThatWereWritten)
{
    const QString card = writeCard();
    const QString menu = writeMenu();
    QString log;
    // Comma separated, UTF-8.
    ASSERT_TRUE(convert({card, menu}, u"csv:Text - txt - csv (StarCalc):44,34,76"_s, &log)) << log.toStdString();
    auto read = [&](const QString &name) {
        QFile f(dir.filePath(u"out/"_s + name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString() << log.toStdString();
        // Quotes only where LibreOffice needed them; they tell nothing here.
        return QString::fromUtf8(f.readAll()).remove(u'"').split(u'\n');
    };
    const QStringList cardRows = read(u"Калькуляция - Борщ украинский - 05.03.2008.csv"_s);
    // Texts of several lines break the rows of the file, so rows are found by what they hold.
    auto rowWith = [](const QStringList &rows, const QString &text) {
        for (const QString &r : rows)
            if (r.contains(text))
                return r;
        return QString();
    };
    ASSERT_GE(cardRows.size(), 20);
    EXPECT_FALSE(rowWith(cardRows, u"Борщ украинский"_s).isEmpty());
    const QString date = rowWith(cardRows, u"марта"_s);
    // Day, month and year were written to three cells of row 5, so one CSV row has to hold them
    // all.
    EXPECT_TRUE(date.contains(u"05"_s) && date.contains(u"2008 г."_s)) << date.toStdString();
    // Column A gives the line number and column B the name.
    EXPECT_TRUE(rowWith(cardRows, u"Свёкла столовая"_s).startsWith(u"1,Свёкла столовая,"_s));
    EXPECT_TRUE(rowWith(cardRows, u"Выход в готовом виде"_s).contains(u"150/50"_s));
    EXPECT_FALSE(rowWith(cardRows, u"Зав. производством"_s).isEmpty());
    EXPECT_FALSE(rowWith(cardRows, u"УТВЕРЖДАЮ: Директор"_s).isEmpty());

    const QStringList menuRows = read(u"Меню - Основное меню - 05.03.2008.csv"_s);
    ASSERT_GE(menuRows.size(), 14);
    // Menu rows are found by index, unlike those of the card: row 10 of the sheet is menuRows[9].
    EXPECT_TRUE(menuRows[9].contains(u"Первые блюда"_s));
    EXPECT_TRUE(menuRows[10].startsWith(u"2/1,Суп гороховый,"_s)) << menuRows[10].toStdString();
    EXPECT_TRUE(menuRows[11].contains(u"250/10"_s));
    EXPECT_TRUE(menuRows[13].startsWith(u"1/2,Котлета,"_s)) << menuRows[13].toStdString();
    // The price contains the separator itself, so it can be looked for whole only because read()
    // splits into rows and not into cells.
    EXPECT_TRUE(menuRows[13].contains(u"20,10"_s));
}

TEST_F(WorkbookLibreOffice, ALegacyTemplateIsConvertedAndThenFilled)
{
    // An .xlt made from the shipped card stands in for a user's old binary template.
    QString log;
    // This run leaves out/calc.xlt, the input of convertToXltx() below.
    ASSERT_TRUE(convert({wbtest::defaultTemplateIn(dir, u"calc.xltx"_s)}, u"xlt:MS Excel 97 Vorlage/Template"_s, &log))
        << log.toStdString();
    const QString target = dir.filePath(u"Шаблоны/calc.xltx"_s);
    QString error;
    ASSERT_TRUE(platform::convertToXltx(dir.filePath(u"out/calc.xlt"_s), target, &error)) << error.toStdString();

    // The template LibreOffice wrote is filled like ours.
    Workbook wb;
    ASSERT_TRUE(wb.open(target)) << wb.lastError().toStdString();
    // A label from the shipped card shows that the content came through both conversions.
    EXPECT_EQ(wb.cellText(u"A4"), u"Наименование блюда:"_s);
    ASSERT_TRUE(wb.setString(u"F4", u"Рассольник"_s));
    // Two lines, in rows 8 and 9, the same rows that are selected for the frame below.
    for (int r = 8; r <= 9; ++r) {
        ASSERT_TRUE(wb.setNumber(r, 1, r - 7));
        ASSERT_TRUE(wb.setString(r, 2, u"Огурцы солёные"_s));
        ASSERT_TRUE(wb.setNumber(r, 12, 12.5));
    }
    ASSERT_TRUE(wb.select(u"A8:L9"));
    ASSERT_TRUE(wb.FrameSelection());
    ASSERT_TRUE(wb.InnerLinesSelection());
    ASSERT_TRUE(wb.setTextFormula(u"I13", u"200"_s));
    const QString card = dir.filePath(u"card.xlsx"_s);
    ASSERT_TRUE(wb.save(card)) << wb.lastError().toStdString();

    auto parts = wbtest::readParts(card);
    pugi::xml_document sheet;
    ASSERT_TRUE(wbtest::parsePart(parts, "xl/worksheets/sheet1.xml", sheet));
    // sheetFaults() gives a text that is empty when it finds nothing wrong, so a failure prints
    // what it found.
    EXPECT_EQ(wbtest::sheetFaults(sheet), "");
    Workbook back;
    ASSERT_TRUE(back.open(card));
    EXPECT_EQ(back.cellText(u"F4"), u"Рассольник"_s);
    EXPECT_EQ(back.cellNumber(u"L9"), 12.5);
    EXPECT_EQ(back.cellText(u"I13"), u"200"_s);
    // L9 is the lower right corner of the selection A8:L9, so its bottom edge belongs to the
    // frame.
    EXPECT_EQ(back.border(9, 12, platform::Edge::Bottom), platform::BorderLine::Medium);
    ASSERT_TRUE(convert({card}, u"pdf"_s, &log)) << log.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath(u"out/card.pdf"_s)));

    // A failed conversion leaves nothing behind.
    EXPECT_FALSE(platform::convertToXltx(dir.filePath(u"нет.xlt"_s), dir.filePath(u"нет.xltx"_s), &error));
    // A failed conversion has to give a reason as well as false.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"нет.xltx"_s)));
}

} // namespace

namespace {

TEST_F(WorkbookLibreOffice, PdfsLieBesideTheirWorkbooksAndReplaceNothing)
{
    const QString card = writeCard();
    const QString menu = writeMenu();
    // A PDF of the card's name is there already: it stays, the new one is numbered.
    const QString taken = dir.filePath(u"Калькуляция - Борщ украинский - 05.03.2008.pdf"_s);
    {
        QFile f(taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // This content marks the old file; it is compared after the conversion to show that the
        // file was not overwritten.
        f.write("старый");
    }
    // This book is never created. It stands between two good ones, so its failure must not stop
    // the menu after it.
    const QString missing = dir.filePath(u"Нет такой книги.xlsx"_s);
    const platform::PdfConversion result = platform::convertToPdf({card, missing, menu});
    EXPECT_FALSE(result.noLibreOffice);
    // Results come in the order of the input, without the missing book. The card gets " (2)"
    // because its plain name is taken, while the menu keeps its own.
    EXPECT_EQ(result.written, (QStringList{dir.filePath(u"Калькуляция - Борщ украинский - 05.03.2008 (2).pdf"_s),
                                           dir.filePath(u"Меню - Основное меню - 05.03.2008.pdf"_s)}));
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_TRUE(result.failures[0].contains(u"Нет такой книги.xlsx"_s)) << result.failures[0].toStdString();
    QFile old(taken);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("старый"));
    // A path reported as written has to be a file that starts like a PDF.
    for (const QString &pdf : result.written) {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(5).startsWith("%PDF-"));
    }
    // No scratch folder is left behind.
    EXPECT_TRUE(QDir(dir.path()).entryList({u".pdf-*"_s}, QDir::Dirs | QDir::Hidden).isEmpty());
}

TEST(WorkbookPdf, WithoutLibreOfficeEveryWorkbookIsNamed)
{
    // The environment belongs to the whole process, so the old value is kept, together with
    // whether there was one at all: qgetenv() alone cannot tell an unset variable from an empty
    // one.
    const QByteArray previous = qgetenv("SEBESTOY_SOFFICE");
    const bool wasSet = qEnvironmentVariableIsSet("SEBESTOY_SOFFICE");
    // This setting makes convertToPdf() report that there is no LibreOffice, even on a machine
    // that has it.
    qputenv("SEBESTOY_SOFFICE", QByteArray());
    const platform::PdfConversion result = platform::convertToPdf({u"/tmp/а.xlsx"_s, u"/tmp/б.xlsx"_s});
    // Put back before the first check, since a failed ASSERT would leave the test and let the
    // change reach later tests.
    if (wasSet)
        qputenv("SEBESTOY_SOFFICE", previous);
    else
        qunsetenv("SEBESTOY_SOFFICE");
    EXPECT_TRUE(result.noLibreOffice);
    EXPECT_TRUE(result.written.isEmpty());
    // One failure for each workbook, in the order given, each beginning with the path of its book.
    ASSERT_EQ(result.failures.size(), 2);
    EXPECT_TRUE(result.failures[1].startsWith(u"/tmp/б.xlsx: "_s)) << result.failures[1].toStdString();
    EXPECT_TRUE(result.failures[1].contains(u"LibreOffice"_s));
}

} // namespace
