/*
 * Filters the text of a line edit down to digits, one comma and an optional minus, rebuilding the
 * string on each validation.
 */
#include "shell/widgets/DecimalInput.h"

#include <QLineEdit>

namespace widgets {

DecimalValidator::DecimalValidator(NumberSign sign, QObject *parent) : QValidator(parent), m_sign(sign) {}

QValidator::State DecimalValidator::validate(QString &input, int &pos) const
{
    QString accepted;
    accepted.reserve(input.size());
    int cursor = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (c >= u'0' && c <= u'9')
            accepted += c;
        else if ((c == u',' || c == u'.') && !accepted.contains(u','))
            accepted += u',';
        else if ((c == u'-' || c == u'\u2212') && m_sign == NumberSign::Any && accepted.isEmpty())
            accepted += u'-';
        else if (c.isSpace()) {
            // A blank dropped before the cursor pulls it one place left: "1 234" with pos 3
            // becomes "1234" with pos 2.
            if (i < pos)
                --cursor;
        } else
            return Invalid;
    }
    input = accepted;
    pos = cursor;
    // An empty text, a lone "-" and a lone "," get here too, so Acceptable does not promise a
    // number.
    return Acceptable;
}

DecimalValidator *makeDecimalInput(QLineEdit *box, NumberSign sign)
{
    auto *validator = new DecimalValidator(sign, box);
    box->setValidator(validator);
    return validator;
}

} // namespace widgets
