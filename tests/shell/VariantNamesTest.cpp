// Menu variant names told apart ignoring case and surrounding blanks.
#include "QStringPrinter.h"
#include "shell/VariantNames.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(VariantNames, NamesAlikeIgnoringCaseAndBlanksAreGroupedInTheirOrder)
{
    const QStringList names{u"Меню"_s, u"Диета"_s, u" МЕНЮ "_s, u"Банкет"_s, u"диета"_s, u"меню"_s, u"  "_s, u""_s};
    const QList<QStringList> groups = shell::duplicateVariantNames(names);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0], (QStringList{u"Меню"_s, u" МЕНЮ "_s, u"меню"_s}));
    EXPECT_EQ(groups[1], (QStringList{u"Диета"_s, u"диета"_s}));
    EXPECT_EQ(shell::duplicateVariantNamesText(groups), u"«Меню» и « МЕНЮ » и «меню», «Диета» и «диета»");
    EXPECT_TRUE(shell::duplicateVariantNames({u"Основное меню"_s, u"Основное  меню"_s}).isEmpty())
        << "blanks inside a name count";
    EXPECT_TRUE(shell::sameVariantName(u"Ёлка"_s, u" ёЛКА"_s));
}
