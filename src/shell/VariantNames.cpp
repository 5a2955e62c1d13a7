/*
 * Compares menu variant names through a single key, so the check of a new name and the search for
 * duplicates agree on what counts as the same. The texts for the user are built from the names as
 * typed, not from the key.
 */
#include "shell/VariantNames.h"

using namespace Qt::StringLiterals;

namespace shell {

namespace {

QString comparable(const QString &name)
{
    // Only the ends are trimmed: names that differ in the number of blanks between words stay
    // different.
    return name.trimmed().toCaseFolded();
}

QString quoted(const QString &name)
{
    return u'«' + name + u'»';
}

} // namespace

bool sameVariantName(const QString &a, const QString &b)
{
    return comparable(a) == comparable(b);
}

QList<QStringList> duplicateVariantNames(const QStringList &names)
{
    QList<QStringList> groups;
    // keys[i] is the key of groups[i], so both lists must grow together. For "A", "b", " a " the
    // groups are {"A", " a "} and {"b"}, and only the first is returned.
    QStringList keys;
    for (const QString &name : names) {
        const QString key = comparable(name);
        if (key.isEmpty())
            continue;
        const qsizetype at = keys.indexOf(key);
        if (at < 0) {
            keys.append(key);
            groups.append({name});
        } else {
            groups[at].append(name);
        }
    }
    QList<QStringList> duplicates;
    for (const QStringList &group : std::as_const(groups)) {
        if (group.size() > 1)
            duplicates.append(group);
    }
    return duplicates;
}

std::optional<QString> variantNameRefusal(const QString &name, const QStringList &others)
{
    if (name.trimmed().isEmpty())
        return u"Название варианта меню не может быть пустым."_s;
    // The caller must leave the variant's own current name out of `others`, or keeping it
    // unchanged would be refused.
    for (const QString &other : others) {
        if (sameVariantName(name, other))
            return u"Вариант меню "_s + quoted(other.trimmed()) + u" уже есть."_s + u'\n'
                + u"Названия вариантов не должны повторяться (без учета регистра букв и пробелов по краям)."_s;
    }
    return std::nullopt;
}

QString duplicateVariantNamesText(const QList<QStringList> &groups)
{
    QStringList parts;
    for (const QStringList &group : groups) {
        QStringList names;
        for (const QString &name : group)
            names.append(quoted(name));
        parts.append(names.join(u" и "_s));
    }
    return parts.join(u", "_s);
}

} // namespace shell
