#include "menu/TreeKeys.h"

#include "shell/Helpers.h"

namespace menu {

namespace {

QString key(const char16_t *prefix, std::initializer_list<int> groups)
{
    QString k = QString::fromUtf16(prefix);
    for (int g : groups)
        k += shell::Pad4(g);
    return k;
}

bool hasPrefix(const QString &key, const char16_t *prefix)
{
    return key.startsWith(QString::fromUtf16(prefix));
}

int groupNumber(const QString &digits)
{
    bool ok = false;
    const int v = digits.toInt(&ok);
    return ok ? v : 0;
}

} // namespace

QString rootKey() { return key(u"mbl", {1}); }
QString baseKey(int b) { return key(u"bbl", {1, b}); }
QString recipeKey(int b, int r) { return key(u"blu", {b, r}); }
QString productKey(int b, int r, int k) { return key(u"pro", {b, r, k}); }
QString variantKey(int m) { return key(u"mmn", {m}); }
QString groupKey(int m, int g) { return key(u"smn", {m, g}); }
QString dishKey(int m, int s) { return key(u"blu", {m, s}); }

bool isMBase(const QString &key) { return hasPrefix(key, u"mbl"); }
bool isBB(const QString &key) { return hasPrefix(key, u"bbl"); }
bool isBl(const QString &key) { return hasPrefix(key, u"blu"); }
bool isPro(const QString &key) { return hasPrefix(key, u"pro"); }
bool isMMenu(const QString &key) { return hasPrefix(key, u"mmn"); }
bool isSMenu(const QString &key) { return hasPrefix(key, u"smn"); }

int FIndex(const QString &key) { return groupNumber(key.mid(3, 4)); }
int SIndex(const QString &key) { return key.size() < 4 ? 0 : groupNumber(key.right(4)); }

QString recipeNameOfNodeText(const QString &text)
{
    const qsizetype at = text.indexOf(QString::fromUtf16(kOutSeparator));
    return at < 0 ? text : text.left(at);
}

QString outputOfNodeText(const QString &text)
{
    const qsizetype open = text.indexOf(u'[');
    if (open < 0)
        return QString();
    const qsizetype close = text.indexOf(u']', open + 1);
    return close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
}

} // namespace menu
