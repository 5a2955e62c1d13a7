#pragma once
// Typing any text, Cyrillic included, as key presses (QTest::keyClicks takes ASCII only).

#include <QString>
#include <QTest>
#include <QWidget>

namespace cattest {

inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        const auto key = static_cast<Qt::Key>(ch.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, w, key, QString(ch), Qt::NoModifier);
    }
}

} // namespace cattest
