// The number box: what a keyboard sends (a point from the keypad, Delete as the character 127)
// and what a paste brings is taken as a person means it.

#include "fixtures/QStringPrinter.h"
#include "shell/widgets/DecimalInput.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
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
    b.box->selectAll();
    press(b.box, Qt::Key_C, u"\x03"_s, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"42,7"_s);
    press(b.box, Qt::Key_End, QString());
    press(b.box, Qt::Key_V, u"\x16"_s, Qt::ControlModifier);
    EXPECT_EQ(b.box->text(), u"42,742,7"_s);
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

} // namespace
