// Choosing the code page of Jet 3 text and the installation offset of the recipe encoding.
#include "importer/CodePage.h"
#include "importer/OffsetDetector.h"
#include "shell/Cp1251.h"
#include "shell/RecipeText.h"

#include <gtest/gtest.h>

using namespace importer;
using namespace Qt::StringLiterals;

namespace {

TextStats statsOf(const QByteArray &bytes)
{
    TextStats s;
    s.add(reinterpret_cast<const unsigned char *>(bytes.constData()), static_cast<size_t>(bytes.size()));
    return s;
}

QByteArray latin1(const QString &text)
{
    return text.toLatin1();
}

} // namespace

TEST(Jet3CodePage, TheHeaderOrCyrillicWordsDecide)
{
    struct Case
    {
        const char *what;
        int header;
        QByteArray text;
        int expected;
    };
    const QList<Case> cases = {
        {"header 1251", 1251, latin1(u"plain"_s), 1251},
        {"Russian under a 1252 header", 1252, shell::toCp1251(u"Сахар, Соль, Мука ржаная, кг"_s), 1251},
        {"Russian with Latin codes", 1252, shell::toCp1251(u"Масло сливочное ГОСТ R-52969, 0,5 kg"_s), 1251},
        {"French", 1252, latin1(u"Crème brûlée à la française, déjà vu"_s), 1252},
        {"German", 1252, latin1(u"Größe, Käse, Müsli, Brötchen"_s), 1252},
        {"a pound sign", 1252, latin1(u"£ 20"_s), 1252},
        {"no text", 1252, QByteArray(), 1252},
        // One accented letter between Latin ones is no Cyrillic word.
        {"accents amid Latin", 1252, latin1(u"aàa aÀa aéa"_s), 1252},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chooseJet3CodePage(c.header, statsOf(c.text)), c.expected) << c.what;
}

TEST(Jet3CodePage, FewRussianWordsAmongManyWesternHighBytesKeepTheHeader)
{
    TextStats s;
    const QByteArray russian = shell::toCp1251(u"Сахар Соль"_s);
    s.add(reinterpret_cast<const unsigned char *>(russian.constData()), static_cast<size_t>(russian.size()));
    for (int i = 0; i < 20; ++i) {
        const QByteArray western = latin1(u"café à côté"_s);
        s.add(reinterpret_cast<const unsigned char *>(western.constData()), static_cast<size_t>(western.size()));
    }
    EXPECT_EQ(chooseJet3CodePage(1252, s), 1252);
}

namespace {

// A header row, a dish row and product rows of one recipe, encoded with offset `k`.
void addRecipe(OffsetDetector &d, int k, const QString &output = u"150/50"_s)
{
    const QString l2 = shell::encodeRecipeText(output, k);
    d.addRow(l2, shell::encodeRecipeText(u"0"_s, k), shell::encodeRecipeText(u"bld"_s, k));
    // Product rows: their l13 may hold anything, they are not header rows.
    d.addRow(l2, shell::encodeRecipeText(u"1"_s, k), shell::encodeRecipeText(u"pro0001"_s, k));
    d.addRow(QVariant(), shell::encodeRecipeText(u"0"_s, k + 5), shell::encodeRecipeText(u"pro"_s, k));
}

} // namespace

TEST(OffsetDetection, AgreeingDisagreeingAndNoHeaderRows)
{
    OffsetDetector agreeing;
    addRecipe(agreeing, 17);
    addRecipe(agreeing, 17, u"200"_s);
    EXPECT_EQ(agreeing.outcome(), OffsetDetector::Outcome::Agreeing);
    EXPECT_EQ(agreeing.offset(), 17);
    EXPECT_EQ(agreeing.headerRows(), 2);

    OffsetDetector disagreeing;
    addRecipe(disagreeing, 17);
    addRecipe(disagreeing, 300);
    EXPECT_EQ(disagreeing.outcome(), OffsetDetector::Outcome::Disagreeing);
    EXPECT_EQ(disagreeing.votes(), (QMap<int, qint64>{{17, 1}, {300, 1}}));

    OffsetDetector none;
    // Rows without an output, and l13 values that cannot be the encoding of "0".
    none.addRow(QVariant(), shell::encodeRecipeText(u"0"_s, 3), QVariant());
    none.addRow(u""_s, shell::encodeRecipeText(u"0"_s, 3), QVariant());
    none.addRow(u"0150"_s, u"0047"_s, QVariant());       // below the code of "0"
    none.addRow(u"0150"_s, u"1048"_s, QVariant());       // offset 1000
    none.addRow(u"0150"_s, u"00480048"_s, QVariant());   // the encoding of "00"
    none.addRow(u"0150"_s, u"x048"_s, QVariant());
    EXPECT_EQ(none.outcome(), OffsetDetector::Outcome::None);

    OffsetDetector extremes;
    addRecipe(extremes, 0);
    addRecipe(extremes, 999);
    EXPECT_EQ(extremes.votes().keys(), (QList<int>{0, 999}));
}
