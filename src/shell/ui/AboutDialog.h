#pragma once
// The about box: the program icon, its version and build, and the credits scrolling upward.

#include <QDialog>

class QLabel;
class QTimer;
class QWidget;

namespace shell {

class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);

    // "Версия 1.0.0" and "Сборка 7" of this build.
    static QString versionText();
    static QString buildText();

    // One step of the credits (what every tick of the timer does).
    void scrollCredits();
    QWidget *creditsPanel() const { return m_credits; }
    QTimer *timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_viewport = nullptr; // the area below the header the credits move in
    QWidget *m_credits = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace shell
