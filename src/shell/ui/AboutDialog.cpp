/*
 * Builds an about box of fixed size whose credits scroll by moving a label inside a frame that
 * clips it. The constructor puts the label just under the visible area and starts the timer; each
 * tick runs scrollCredits(), which lifts the label and sends it back to the bottom once it has
 * left at the top. Showing the box centres it on the primary screen.
 */
#include "shell/ui/AboutDialog.h"

#include "shell/ui/MainWindow.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

constexpr int kStepPixels = 1;
constexpr int kTickMs = 30;

const char16_t kCredits[] =
    u"Себестой\n"
    u"\n"
    u"Калькуляция себестоимости блюд\n"
    u"для предприятий общественного питания\n"
    u"\n"
    u"База продуктов и цен поставок\n"
    u"Меню по датам и точкам реализации\n"
    u"Калькуляционные карточки\n"
    u"\n"
    u"Разработка: команда «Себестой»\n"
    u"\n"
    u"Спасибо заведующим производством,\n"
    u"экономистам и технологам,\n"
    u"чьи рецептуры и советы\n"
    u"вошли в эту программу.";

} // namespace

QString AboutDialog::versionText()
{
    // Each arg() fills the lowest-numbered marker still left, so the calls must stay in the order
    // major, minor, patch.
    return u"Версия %1.%2.%3"_s.arg(SEBESTOY_VERSION_MAJOR).arg(SEBESTOY_VERSION_MINOR).arg(SEBESTOY_VERSION_PATCH);
}

QString AboutDialog::buildText()
{
    return u"Сборка %1"_s.arg(SEBESTOY_BUILD_NUMBER);
}

// CustomizeWindowHint switches off the default title-bar hints, which leaves just the title and
// the close button named here.
AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmAbout"_s);
    setWindowTitle(u"О программе"_s);
    setWindowIcon(programIcon());

    auto *icon = new QLabel(this);
    icon->setObjectName(u"picIcon"_s);
    icon->setPixmap(programIcon().pixmap(48, 48));

    auto *title = new QLabel(u"Себестой"_s, this);
    title->setObjectName(u"lblTitle"_s);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    auto *version = new QLabel(versionText(), this);
    version->setObjectName(u"lblVersion"_s);
    auto *build = new QLabel(buildText(), this);
    build->setObjectName(u"lblBuild"_s);

    auto *texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(version);
    texts->addWidget(build);
    texts->addStretch();
    auto *header = new QHBoxLayout;
    header->addWidget(icon, 0, Qt::AlignTop);
    header->addLayout(texts, 1);

    auto *viewport = new QFrame(this);
    viewport->setObjectName(u"picCredits"_s);
    viewport->setFrameShape(QFrame::StyledPanel);
    viewport->setFixedSize(300, 140);
    m_viewport = viewport;
    // The parent is the frame, not the dialog: Qt clips a child to its parent, and the label's y
    // counts from the top of the frame.
    auto *credits = new QLabel(QString::fromUtf16(kCredits), viewport);
    credits->setObjectName(u"lblCredits"_s);
    credits->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The width is fixed before adjustSize(), so the height is that of the whole text;
    // scrollCredits() relies on it to know when the last line has gone.
    credits->setFixedWidth(viewport->width());
    credits->adjustSize();
    // Starts at y = 140, just below the visible part, the same place scrollCredits() returns it
    // to.
    credits->move(0, viewport->height());
    m_credits = credits;

    auto *ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"cmdOK"_s);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Esc closes through QDialog::reject: OK is the cancel button too.

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(viewport, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    // The dialog takes the size its layout asks for and the user cannot change it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_timer = new QTimer(this);
    m_timer->setObjectName(u"tmrCredits"_s);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &AboutDialog::scrollCredits);
    m_timer->start();
}

// With a label 200 pixels high, the step from y = -199 gives -200; the lower edge is then at 0,
// nothing is visible, and y becomes 140 again.
void AboutDialog::scrollCredits()
{
    int y = m_credits->y() - kStepPixels;
    // Gone past the top of its area (the lower edge of the header): again from the bottom.
    if (y + m_credits->height() <= 0)
        y = m_viewport->height();
    m_credits->move(m_credits->x(), y);
}

void AboutDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        // rect().center() is half the dialog's own size, so the difference is its top left corner:
        // centre (959, 519) less (169, 149) gives (790, 370). Without a primary screen the
        // position is left as it was.
        move(r.center() - rect().center());
    }
}

} // namespace shell
