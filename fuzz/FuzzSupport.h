#pragma once
// What the fuzz targets share: the Qt application some code needs, dialogs that answer at once,
// the fuzzer's bytes as text, and a property check that stops the run like a crash.

#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "sebestoy-fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // lives until the process ends
}

// Answers every question with `answer`, every message with Ok; keeps nothing.
class AnsweringDialogs : public platform::Dialogs
{
public:
    explicit AnsweringDialogs(platform::Answer answer = platform::Answer::Yes) : m_answer(answer) {}
    platform::Answer message(const QString &, const QString &, platform::Icon, platform::Buttons buttons,
                             std::optional<platform::Answer>) override
    {
        ++count;
        return buttons == platform::Buttons::Ok ? platform::Answer::Ok : m_answer;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &, platform::InputKind) override
    {
        return std::nullopt;
    }
    int count = 0;

private:
    platform::Answer m_answer;
};

inline QString utf8Text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// A property that must hold for every input; a failure ends the run as a crash would.
#define FUZZ_CHECK(cond, what)                                                                     \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", what, __FILE__, __LINE__);       \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// The same for two texts that must be equal; both are shown.
#define FUZZ_CHECK_TEXT(actual, expected, what)                                                    \
    do {                                                                                           \
        const QString a_ = (actual), e_ = (expected);                                              \
        if (a_ != e_) {                                                                            \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n  got:      %s\n  expected: %s\n", what, \
                         __FILE__, __LINE__, qPrintable(a_), qPrintable(e_));                      \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

} // namespace fuzz
