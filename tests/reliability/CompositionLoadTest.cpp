// The composed menu under load: dishes added and removed in random order, through the same
// calls the menu window makes (addDish, removeDish with the dish node's key),
// against a model of what each variant holds. After every step the composition must keep its
// invariants: at least one slot; one empty slot when there is no dish; otherwise exactly one
// slot per dish and one dish per slot; every slot holding its own dish's lines, their gross and
// net masses scaled to its output; every dish node key leading back to its dish.
//
// The suite runs a fixed seed; scripts/run-fuzz runs many more steps with a fresh seed
// (SEBESTOY_LOAD_STEPS, SEBESTOY_LOAD_SEED).

#include "Kitchen.h"

#include "menu/AddDish.h"
#include "menu/MenuCommands.h"
#include "menu/MenuStore.h"
#include "menu/TreeKeys.h"
#include "model/Composition.h"
#include "platform/Dialogs.h"
#include "shell/TextHelpers.h"
#include "shell/Numbers.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace reliability;

namespace {

struct ModelDish
{
    int recipe = 0;       // index into Kitchen::recipes
    double output = 0;    // the output used
};

qint64 envNumber(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 v = qEnvironmentVariable(name).toLongLong(&ok);
    return ok && v > 0 ? v : fallback;
}

class CompositionLoad : public ::testing::Test
{
protected:
    void SetUp() override { kitchen.addStandardRecipes(); }

    // What must hold after every step. Returns a description of the first violation.
    std::string violation() const
    {
        const int k = c.slotCount();
        if (k < 1)
            return "no slot";
        const int dishes = c.dishCount();
        int modelDishes = 0;
        for (const QList<ModelDish> &v : model)
            modelDishes += int(v.size());
        if (dishes != modelDishes)
            return "dish count " + std::to_string(dishes) + ", model " + std::to_string(modelDishes);
        if (dishes == 0)
            return k == 1 && c.lines(1).isEmpty() ? std::string() : "an empty menu keeps one empty slot";
        if (k != dishes)
            return "slots " + std::to_string(k) + " for " + std::to_string(dishes) + " dishes";
        std::set<int> seen;
        for (int m = 1; m <= c.variantCount(); ++m) {
            const QList<model::MenuDish> &list = c.dishes(m);
            const QList<ModelDish> &expected = model[m - 1];
            if (list.size() != expected.size())
                return "variant " + std::to_string(m) + " holds the wrong number of dishes";
            for (int p = 1; p <= list.size(); ++p) {
                const model::MenuDish &dish = list[p - 1];
                const ModelDish &want = expected[p - 1];
                const Recipe &recipe = kitchen.recipes[want.recipe];
                const int s = dish.slot;
                const std::string where = "variant " + std::to_string(m) + " dish " + std::to_string(p) + ": ";
                if (!c.hasSlot(s))
                    return where + "slot " + std::to_string(s) + " out of range";
                if (!seen.insert(s).second)
                    return where + "slot " + std::to_string(s) + " shared";
                if (dish.name != recipe.name || dish.output != shell::formatNumber(want.output))
                    return where + "wrong dish or output";
                // The dish node's key leads back to this dish.
                const QString key = menu::dishKey(m, s);
                if (menu::firstGroupOfKey(key) != m || shell::lastNumberOfKey(key) != s || c.findDishBySlot(m, s) != p)
                    return where + "its key does not lead back to it";
                const QList<model::DishLine> &lines = c.lines(s);
                if (lines.size() != recipe.lines.size())
                    return where + "slot holds " + std::to_string(lines.size()) + " lines";
                // The masses as the recipe gives them for its own output, times the share of it
                // the model asked for.
                const double scale = want.output / recipe.outValue;
                for (int i = 1; i <= lines.size(); ++i) {
                    const model::DishLine &line = lines[i - 1];
                    const RecipeLine &rl = recipe.lines[i - 1];
                    const double brutto = rl.brutto * scale;
                    const double netto = rl.netto * scale;
                    if (line.dishName != recipe.name || line.productCode != QString::number(rl.code)
                        || std::abs(line.gross - brutto) > 1e-9 * brutto
                        || std::abs(line.net - netto) > 1e-9 * netto
                        || std::abs(line.cost - pricePerGram(rl.code) * brutto) > 1e-9 * line.cost + 1e-12)
                        return where + "line " + std::to_string(i) + " is not its recipe's";
                }
            }
        }
        return std::string();
    }

    void add(int m, int recipe, double requested)
    {
        double out = requested;
        const std::optional<int> s =
            kitchen.menu().addDish(c, kitchen.recipes[recipe].name, kBaseTable, out, m, 2, QDate(2024, 6, 14));
        ASSERT_TRUE(s.has_value()) << messagesOf(dialogs);
        ASSERT_EQ(*s, c.slotCount()) << "a new dish takes the last slot";
        model[m - 1].append({recipe, requested != 0 ? requested : kitchen.recipes[recipe].outValue});
    }

    void remove(int m, int position)
    {
        const int s = c.dishes(m)[position - 1].slot;
        ASSERT_TRUE(menu::removeDish(c, menu::dishKey(m, s), kVariants[m - 1].toUpper()).ok());
        model[m - 1].removeAt(position - 1);
    }

    Kitchen kitchen;
    platform::ScopedRecordingDialogs dialogs;
    model::Composition c{kVariants};
    QList<QList<ModelDish>> model{{}, {}, {}};
};

} // namespace

TEST_F(CompositionLoad, RandomAddsAndRemovesKeepTheSlotsAndKeysWhole)
{
    const qint64 steps = envNumber("SEBESTOY_LOAD_STEPS", 10000);
    const auto seed = static_cast<std::mt19937::result_type>(envNumber("SEBESTOY_LOAD_SEED", 20240614));
    std::mt19937 rng(seed);
    auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    const double outputs[] = {0, 100, 250, 1.5, 1000};

    // A random walk of the menu's size between empty and 60 dishes; at the end the menu is
    // emptied one dish at a time.
    for (qint64 step = 1; step <= steps || c.dishCount() > 0; ++step) {
        const int dishes = c.dishCount();
        const bool adding = step <= steps && (dishes == 0 || (dishes < 60 && below(2) == 0));
        const int m = 1 + below(c.variantCount());
        if (adding) {
            add(m, below(int(kitchen.recipes.size())), outputs[below(int(std::size(outputs)))]);
        } else {
            int from = m;
            while (c.dishes(from).isEmpty())
                from = from % c.variantCount() + 1;
            remove(from, 1 + below(int(c.dishes(from).size())));
        }
        if (HasFatalFailure())
            return;
        const std::string broken = violation();
        ASSERT_TRUE(broken.empty()) << "step " << step << " (seed " << seed << "): " << broken;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << messagesOf(dialogs);
    EXPECT_EQ(c.slotCount(), 1);
}

TEST_F(CompositionLoad, ASavedMenuUnderLoadComesBackWhole)
{
    // A few hundred dishes in all variants, saved and loaded into a fresh composition.
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i)
        add(1 + int(rng() % 3), int(rng() % 3), (rng() % 2) ? 0 : 120);
    for (int i = 0; i < 100; ++i) {
        const int m = 1 + int(rng() % 3);
        if (!c.dishes(m).isEmpty())
            remove(m, 1 + int(rng() % c.dishes(m).size()));
    }
    ASSERT_EQ(violation(), std::string());
    const QDate date(2024, 6, 14);
    EXPECT_EQ(kitchen.menu().saveMenu(c, date, 2), 3);

    model::Composition loaded{kVariants};
    ASSERT_TRUE(kitchen.menu().loadMenu(loaded, date, 2));
    ASSERT_EQ(loaded.dishCount(), c.dishCount());
    ASSERT_EQ(loaded.slotCount(), c.slotCount());
    for (int m = 1; m <= 3; ++m) {
        // Dishes come back grouped by base and name; compare what each variant holds.
        QMap<QString, int> want, got;
        QMap<QString, double> wantCost, gotCost;
        for (const model::MenuDish &d : c.dishes(m)) {
            const QString key = d.name + u'|' + d.output;
            ++want[key];
            wantCost[key] += c.dishCost(d.slot);
        }
        for (const model::MenuDish &d : loaded.dishes(m)) {
            const QString key = d.name + u'|' + d.output;
            ++got[key];
            gotCost[key] += loaded.dishCost(d.slot);
        }
        EXPECT_EQ(got, want) << "variant " << m;
        for (auto it = want.cbegin(); it != want.cend(); ++it)
            EXPECT_NEAR(gotCost.value(it.key()), wantCost.value(it.key()), 1e-6) << it.key().toStdString();
    }
}
