#pragma once
// Menu variant names are told apart ignoring case and surrounding blanks: "Основное меню" and
// " ОСНОВНОЕ МЕНЮ" name one variant. A saved menu is found by its variant's name, so two
// variants named alike would overwrite each other's dishes.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace shell {

// True when the two names stand for the same variant.
bool sameVariantName(const QString &a, const QString &b);

// The names that stand for one variant, each group in the order of `names` (first occurrence
// first), the groups in the order of their first name. Blank names are not grouped.
QList<QStringList> duplicateVariantNames(const QStringList &names);

// Why `name` cannot be given to a variant when the others are `others`: blank, or the name of
// another one. Nothing when it can.
std::optional<QString> variantNameRefusal(const QString &name, const QStringList &others);

// «Основное меню» и «основное меню», «Диета» и «ДИЕТА » — every group, for a message.
QString duplicateVariantNamesText(const QList<QStringList> &groups);

} // namespace shell
