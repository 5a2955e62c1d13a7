// The number box: what a keyboard sends (a point from the keypad, Delete as the character 127)
// and what a paste brings is taken as a person means it.

#include "fixtures/QStringPrinter.h"
#include "platform/ui/QtDialogs.h"
#include "shell/widgets/DecimalInput.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A key as a real keyboard sends it: the key and the text it carries.
void press(QLineEdit *box, Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::sendKeyEvent(QTest::Click, box, key, text, modifiers);
}

void type(QLineEdit *box, const QString &text)
{
    for (const QChar c : text)
        press(box, c == u'.' ? Qt::Key_Period : static_cast<Qt::Key>(c.toUpper().unicode()), QString(c));
}

struct Box
{
    QWidget window;
    QLineEdit *box = new QLineEdit(&window);
    explicit Box(widgets::NumberSign sign = widgets::NumberSign::NonNegative)
    {
        widgets::makeDecimalInput(box, sign);
        window.show();
        box->setFocus();
    }
};

TEST(DecimalInput, APointIsTheDecimalCommaAndOtherCharactersAreDropped)
{
    const struct
    {
        const char16_t *typed;
        widgets::NumberSign sign;
        const char16_t *shown;
    } cases[] = {
        {u"14.8", widgets::NumberSign::NonNegative, u"14,8"},
        {u"12,5", widgets::NumberSign::NonNegative, u"12,5"},
        {u"-1x5 %", widgets::NumberSign::NonNegative, u"15"},
        {u"-5.5", widgets::NumberSign::Any, u"-5,5"},
        {u"1е5", widgets::NumberSign::Any, u"15"},
        {u"1.2.3", widgets::NumberSign::NonNegative, u"1,23"}, // one decimal comma
        {u"5-3", widgets::NumberSign::Any, u"53"},             // the minus leads
    };
    for (const auto &c : cases) {
        Box b(c.sign);
        type(b.box, QString::fromUtf16(c.typed));
        EXPECT_EQ(b.box->text(), QString::fromUtf16(c.shown)) << QString::fromUtf16(c.typed).toStdString();
    }
}

TEST(DecimalInput, EditingKeysWorkAsInAnyTextBox)
{
    Box b;
    type(b.box, u"14.8"_s);
    press(b.box, Qt::Key_Home, QString());
    press(b.box, Qt::Key_Delete, u"\x7f"_s); // what X11 sends
    EXPECT_EQ(b.box->text(), u"4,8"_s);
    press(b.box, Qt::Key_End, QString());
    press(b.box, Qt::Key_Backspace, u"\b"_s);
    EXPECT_EQ(b.box->text(), u"4,"_s);
    press(b.box, Qt::Key_Left, QString());
    type(b.box, u"2"_s);
    EXPECT_EQ(b.box->text(), u"42,"_s);
    EXPECT_EQ(b.box->cursorPosition(), 2);
    press(b.box, Qt::Key_Right, QString());
    type(b.box, u"7"_s);
    EXPECT_EQ(b.box->text(), u"42,7"_s);

    // Copy and paste with the keys, which carry control characters.
    b.box->setSelection(0, 2);
    press(b.box, Qt::Key_C, u"\x03"_s, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"42"_s);
    press(b.box, Qt::Key_End, QString());
    press(b.box, Qt::Key_V, u"\x16"_s, Qt::ControlModifier);
    EXPECT_EQ(b.box->text(), u"42,742"_s);
}

TEST(DecimalInput, APastedTextIsCheckedLikeATypedOne)
{
    const struct
    {
        const char16_t *pasted;
        const char16_t *shown;
    } cases[] = {
        {u"14.8", u"14,8"},
        {u"1 234,50\n", u"1234,50"},        // a group separator, the line end of a spreadsheet cell
        {u"1\u00a0234.5", u"1234,5"},
        {u"12 руб.", u"7"},                 // refused: the box keeps what it had
        {u"-3", u"7"},
        {u"1,234.50", u"7"},                // two separators: no number
    };
    for (const auto &c : cases) {
        Box b;
        type(b.box, u"7"_s);
        b.box->selectAll();
        QApplication::clipboard()->setText(QString::fromUtf16(c.pasted));
        press(b.box, Qt::Key_V, u"\x16"_s, Qt::ControlModifier);
        EXPECT_EQ(b.box->text(), QString::fromUtf16(c.shown)) << QString::fromUtf16(c.pasted).toStdString();
    }
}

// The price correction asks through the program's input box: the same number box.
TEST(DecimalInput, TheInputBoxForANumberTakesAPointAsTheComma)
{
    platform::QtDialogs dialogs;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto *edit = box->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), u"12,00"_s);
        edit->selectAll();
        press(edit, Qt::Key_Delete, u"\x7f"_s);
        type(edit, u"14.8р"_s);
        shown = edit->text();
        box->accept();
    });
    EXPECT_EQ(dialogs.input(u"Корректировка цены"_s, u"Введите стоимость готового изделия:"_s, u"12,00"_s,
                            platform::InputKind::Decimal),
              u"14,8"_s);
    EXPECT_EQ(shown, u"14,8"_s);

    // Any other text is taken as typed.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        type(box->findChild<QLineEdit *>(), u".A"_s);
        box->accept();
    });
    EXPECT_EQ(dialogs.input(u"Меню"_s, u"Введите наименование:"_s, QString()), u".A"_s);
}

} // namespace
