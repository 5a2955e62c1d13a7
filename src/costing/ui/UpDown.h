#pragma once
// An up-down spinner beside a text box: two arrow buttons that ask for a step of +1 or -1.
// The window decides what the step does to its box; the buttons never take the focus, so the
// box keeps it while the user clicks.

#include <QWidget>

class QToolButton;

namespace costing {

class UpDown : public QWidget
{
    Q_OBJECT
public:
    explicit UpDown(QWidget *parent = nullptr);

    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setRange(int min, int max);
    // The whole number one step away from `value` in direction `delta`, within the range: a
    // fraction first goes to the next whole number (12,5 up gives 13, down gives 12).
    int stepFrom(double value, int delta) const;

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

signals:
    void stepped(int delta);

private:
    QToolButton *m_up;
    QToolButton *m_down;
    int m_min = 0;
    int m_max = 100;
};

} // namespace costing
