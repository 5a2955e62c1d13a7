#include "menu/TreeKeys.h"

#include "shell/TextHelpers.h"

using namespace Qt::StringLiterals;

namespace menu {

namespace {

// A number beyond four digits cannot be keyed (the trees never give one, see kMaxSlots and the
// recipe tree's check); it is written out whole rather than lost.
QString key(const QString &prefix, std::initializer_list<int> groups)
{
    QString k = prefix;
    for (int g : groups)
        k += shell::pad4(g).valueOr(QString::number(g));
    return k;
}

int groupNumber(const QString &digits)
{
    bool ok = false;
    const int v = digits.toInt(&ok);
    return ok ? v : 0;
}

} // namespace

QString rootKey() { return key(u"mbl"_s, {1}); }
QString baseKey(int b) { return key(u"bbl"_s, {1, b}); }
QString recipeKey(int b, int r) { return key(u"blu"_s, {b, r}); }
QString productKey(int b, int r, int k) { return key(u"pro"_s, {b, r, k}); }
QString variantKey(int m) { return key(u"mmn"_s, {m}); }
QString groupKey(int m, int g) { return key(u"smn"_s, {m, g}); }
QString dishKey(int m, int s) { return key(u"blu"_s, {m, s}); }

bool isRootKey(const QString &key) { return key.startsWith(u"mbl"); }
bool isBaseKey(const QString &key) { return key.startsWith(u"bbl"); }
bool isDishKey(const QString &key) { return key.startsWith(u"blu"); }
bool isProductKey(const QString &key) { return key.startsWith(u"pro"); }
bool isVariantKey(const QString &key) { return key.startsWith(u"mmn"); }
bool isGroupKey(const QString &key) { return key.startsWith(u"smn"); }

int firstGroupOfKey(const QString &key) { return groupNumber(key.mid(3, 4)); }
int lastGroupOfKey(const QString &key) { return key.size() < 4 ? 0 : groupNumber(key.right(4)); }

} // namespace menu
