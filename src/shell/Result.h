#pragma once
// What core functions give back instead of showing boxes: a value, or an error with its text and
// what it concerns (a file, a table, a product...). The window shows the text in its box, the
// command line prints it; the core never decides how a failure reaches the user.

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace shell {

struct Error
{
    QString text;    // the whole message, in the user's words
    QString subject; // what it concerns (a file path, a table name...); may be empty

    Error() = default;
    explicit Error(QString t, QString s = QString()) : text(std::move(t)), subject(std::move(s)) {}
};

template <class T>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    T &value() & { return *m_value; }
    const T &value() const & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    T *operator->() { return &*m_value; }
    const T *operator->() const { return &*m_value; }
    T &operator*() & { return *m_value; }
    const T &operator*() const & { return *m_value; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

    const Error &error() const { return m_error; }

private:
    std::optional<T> m_value;
    Error m_error;
};

template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Error error) : m_failed(true), m_error(std::move(error)) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error &error() const { return m_error; }

private:
    bool m_failed = false;
    Error m_error;
};

using Status = Result<void>;

// Messages that do not stop an operation (a product without a yield for the month, a line
// without a price): collected and shown or printed by the caller once it is done.
struct Warnings
{
    QStringList texts;
    void add(const QString &text) { texts.append(text); }
    bool isEmpty() const { return texts.isEmpty(); }
};

} // namespace shell
