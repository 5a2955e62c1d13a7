#pragma once
// Drops the typed characters a field does not accept (keys without text always pass).

#include <QObject>

#include <functional>

class QWidget;

namespace widgets {

class CharFilter : public QObject
{
    Q_OBJECT
public:
    // `accepts` gets the character code; a rejected character is swallowed.
    CharFilter(QWidget *field, std::function<bool(int code)> accepts);
    void setAccepts(std::function<bool(int code)> accepts) { m_accepts = std::move(accepts); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<bool(int)> m_accepts;
};

// Control codes below 27 and the characters of `allowed`.
std::function<bool(int)> acceptsOnly(const QString &allowed);

} // namespace widgets
