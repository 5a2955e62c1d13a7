/*
 * Drives a product card through real mouse and key events, finding its controls by object name.
 * openCard() has to run first, since the lookups search the card it creates. Grid helpers count
 * rows and columns from 1 and send their clicks to the viewport, and cell edits go through
 * whichever editor takes the focus.
 */
#pragma once
// The product card opened as a user opens it, and the controls it is driven through.

#include "CatalogueFixture.h"
#include "TypeText.h"

#include "catalogue/ProductCardWindow.h"
#include "shell/widgets/EditGrid.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace cattest {

class CardTest : public CatalogueTest
{
protected:
    void TearDown() override
    {
        // The card was built on the store and settings, so it goes before the base class tears
        // down.
        card.reset();
        CatalogueTest::TearDown();
    }

    catalogue::ProductCardWindow *openCard()
    {
        // On a second call the new card is constructed while the old one still exists; the
        // assignment then destroys the old one.
        card = std::make_unique<catalogue::ProductCardWindow>(*store, *settings);
        card->resize(900, 600);
        card->show();
        // startEdit() relies on the application's focus widget, which needs an active window.
        card->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(card.get()));
        return card.get();
    }

    template<class T>
    T *child(const QString &name) const
    {
        // Both type and object name must match, at any depth. A miss fails the test but still
        // returns null.
        T *w = card->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QAbstractButton *button(const QString &name) const { return child<QAbstractButton>(name); }
    void click(const QString &name) const { QTest::mouseClick(button(name), Qt::LeftButton); }
    QLineEdit *box(const QString &name) const { return child<QLineEdit>(name); }
    QString fullName() const { return box(QStringLiteral("txtFullName"))->text(); }
    widgets::EditGrid *grid(const QString &name) const { return child<widgets::EditGrid>(name); }

    // Which of "<<", "<", ">", ">>", "-", "#" are enabled, as a text like "<< < > >> - #".
    QString buttonStates() const
    {
        // Order follows the table below: with just cmdNext and cmdLast enabled the result is ">
        // >>", with none enabled it is empty.
        QStringList on;
        const std::pair<const char16_t *, const char16_t *> all[] = {
            {u"cmdFirst", u"<<"}, {u"cmdPrev", u"<"}, {u"cmdNext", u">"},
            {u"cmdLast", u">>"},  {u"cmdDel", u"-"},  {u"cmdSave", u"#"}};
        for (const auto &[name, caption] : all) {
            if (button(QString::fromUtf16(name))->isEnabled())
                on.append(QString::fromUtf16(caption));
        }
        return on.join(u' ');
    }

    static QPoint cellCenter(widgets::EditGrid *g, int row, int col)
    {
        // The model counts from 0, so cell (1, 1) is index (0, 0).
        return g->visualRect(g->model()->index(row - 1, col - 1)).center();
    }
    // Double-clicks a cell as a user starts an edit; the editor that got the focus.
    static QWidget *startEdit(widgets::EditGrid *g, int row, int col)
    {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCenter(g, row, col));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cellCenter(g, row, col));
        return g->isEditing() ? QApplication::focusWidget() : nullptr;
    }
    // Types `text` over the whole cell text and presses Enter.
    static void typeIntoCell(widgets::EditGrid *g, int row, int col, const QString &text)
    {
        QWidget *editor = startEdit(g, row, col);
        // ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(editor, nullptr);
        auto *line = qobject_cast<QLineEdit *>(editor);
        ASSERT_NE(line, nullptr);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        typeText(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    }
    static void rightClick(widgets::EditGrid *g, int row, int col)
    {
        // Row 0 means the viewport's bottom left corner, and col is then ignored.
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, row > 0 ? cellCenter(g, row, col) : QPoint(5, g->viewport()->height() - 5));
    }

    std::unique_ptr<catalogue::ProductCardWindow> card;
};

} // namespace cattest
