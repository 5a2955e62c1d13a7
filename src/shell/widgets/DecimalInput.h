#pragma once
// A text box for a number with a fraction, as people type and paste one: digits and one
// decimal comma, a "." taken as the comma and shown as one, a leading minus sign where the
// number may be negative. Anything else is refused, whether typed or pasted; blanks (a group separator, the
// line end a copied spreadsheet cell brings) are dropped. Editing keys are the box's own, so
// Delete, Backspace, the arrows, Home/End, copy and paste work as in any text box.

#include <QValidator>

class QLineEdit;

namespace widgets {

enum class NumberSign { NonNegative, Any };

class DecimalValidator : public QValidator
{
    Q_OBJECT
public:
    explicit DecimalValidator(NumberSign sign, QObject *parent = nullptr);

    // Rewrites the text into its accepted form (cursor kept at the same character) or refuses it.
    State validate(QString &input, int &pos) const override;

private:
    NumberSign m_sign;
};

// Gives `box` a DecimalValidator of its own and returns it.
DecimalValidator *makeDecimalInput(QLineEdit *box, NumberSign sign = NumberSign::NonNegative);

} // namespace widgets
