// The card commands: the selected dish's or variant's cards and all cards of the menu tree, each
// card a workbook of its own or all of them sheets of one book.
#include "costing/CostingCommands.h"

#include "costing/CardSettings.h"
#include "costing/CostingCard.h"
#include "costing/DocumentError.h"
#include "costing/ExportProgress.h"
#include "costing/ExportRun.h"
#include "costing/RecipeOutput.h"
#include "data/CardNumberRepository.h"
#include "data/DataStore.h"
#include "menu/TreeKeys.h"
#include "shell/SettingsStore.h"

#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

namespace costing {

namespace {

menu::Notice needSelection()
{
    return {u"Меню"_s, u"Необходимо выделить рецептуры"_s, platform::Icon::Information};
}

menu::Notice missingCardTemplate()
{
    return menu::errorBoxNotice(u"Нет шаблона калькуляции"_s, u"frmMenu"_s, u"Preview_Calc"_s);
}

CardRequest requestOf(const model::MenuDish &dish)
{
    return {dish.slot, dish.markupPercent, dish.name};
}

// The cards of one command: the settings read once, the numbers given in the main database,
// the outputs as their recipes write them.
class CardMaker
{
public:
    // Both ctx and run are kept by reference and must outlive the maker. A template folder that
    // cannot be had is not reported here: m_template holds the error until templateFound() says
    // it.
    CardMaker(const MenuExportContext &ctx, ExportRun &run)
        : m_ctx(ctx), m_run(run), m_settings(readCardSettings(ctx.settings, ctx.store.units())),
          m_template(templateFile(ctx.store, u"calc.xltx"_s)), m_numbers(ctx.store.mainDatabase()),
          // Its own reader, asking no question: an output that cannot be read is the menu's.
          m_recipes(ctx.store.recipeDatabase(), ctx.store.recipes().tableName(), ctx.store.recipes().codeOffset())
    {
    }

    // Every card a workbook of its own, or all of them in one book.
    void make(const QList<CardRequest> &cards)
    {
        // A single card goes to makeEach even with oneBook on, and so does an empty list.
        if (m_ctx.oneBook && cards.size() > 1)
            makeBook(cards);
        else
            makeEach(cards);
        m_run.addPdfs();
    }

private:
    // Tells two failures apart: the folder could not be had, or it is there without the file.
    // Callers ask before any number is given, so a missing template uses none up.
    bool templateFound()
    {
        if (!m_template) {
            m_run.say(documentError(m_template.error().text));
            return false;
        }
        if (QFileInfo::exists(*m_template))
            return true;
        m_run.say(missingCardTemplate());
        return false;
    }

    void sayProblems(const shell::Warnings &problems)
    {
        for (const QString &why : problems.texts)
            m_run.say(documentError(why));
    }

    // What one card holds besides the settings: its lines, the output as printed, its number.
    // A number the database cannot give is said once per command.
    CardInput inputFor(const CardRequest &card)
    {
        CardInput in;
        in.lines = m_ctx.composition.lines(card.slot);
        in.date = m_ctx.menuDate;
        in.markupPercent = card.markupPercent;
        in.pointOfSale = m_ctx.pointOfSale;
        in.settings = m_settings;
        // cardDishName() is handed the half-filled card, so the fields it may look at have to be
        // set above this line.
        in.dishName = card.dishName.isEmpty() ? cardDishName(in) : card.dishName;
        // The first line supplies the recipe to look up and the dish name of the number's key, so
        // a card without lines leaves here with neither output nor number.
        if (in.lines.isEmpty())
            return in;
        const model::DishLine &first = in.lines.first();
        in.output = printedOutput(first.output, recipeOutputText(m_recipes, first.recipeBaseName, first.dishName));
        // The key takes the output as the line holds it, not the printed text made above, so a
        // change in the recipe's wording alone does not ask for a different number.
        const shell::Result<int> number = m_numbers.numberOf({first.dishName, first.output, m_ctx.pointOfSaleId, m_ctx.menuDate});
        if (number)
            in.number = *number;
        else
            m_run.sayOnce(u"number"_s, documentError(u"номер калькуляции не получен, оставлена строка для номера: "_s
                                                     + number.error().text));
        return in;
    }

    void makeEach(const QList<CardRequest> &cards)
    {
        if (m_ctx.progress)
            m_ctx.progress->begin(int(cards.size()));
        for (int i = 0; i < cards.size(); ++i) {
            // A false step stops the run between two cards; the cards already written stay, and
            // end() below is still reached.
            if (m_ctx.progress && !m_ctx.progress->step(i, cards[i].dishName))
                break;
            makeOne(cards[i]);
        }
        if (m_ctx.progress)
            m_ctx.progress->end();
    }

    void makeOne(const CardRequest &card)
    {
        if (!templateFound())
            return;
        // A card that could not be written takes no number.
        data::Transaction numbers(m_numbers.database());
        // Has to come after the transaction is opened, because inputFor() may give the number.
        // Leaving without commit() gives that number up.
        const CardInput in = inputFor(card);
        const QString path = m_run.session().reservePath(cardFileName(in.dishName, m_ctx.menuDate));
        shell::Warnings problems;
        const shell::Status written = writeCostingCard(in, *m_template, path, problems);
        // Said before the result is looked at, since a card may be written and still have problems
        // to report.
        sayProblems(problems);
        if (!written) {
            m_run.say(documentError(written.error().text));
            return;
        }
        (void)numbers.commit();
        m_run.wrote(path);
    }

    // One transaction covers the whole book, so the numbers of its cards are kept together or not
    // at all. The inputs are gathered in the order of the cards, one for each, which lets the
    // index passed to the progress callback serve for both lists.
    void makeBook(const QList<CardRequest> &cards)
    {
        if (!templateFound())
            return;
        data::Transaction numbers(m_numbers.database());
        QList<CardInput> inputs;
        for (const CardRequest &card : cards)
            inputs << inputFor(card);
        const QString path = m_run.session().reservePath(cardsBookFileName(m_ctx.pointOfSale, m_ctx.menuDate));
        if (m_ctx.progress)
            m_ctx.progress->begin(int(cards.size()));
        shell::Warnings problems;
        const shell::Result<BookOutcome> book = writeCostingBook(inputs, *m_template, path, problems, [&](int i) {
            return !m_ctx.progress || m_ctx.progress->step(i, cards[i].dishName);
        });
        if (m_ctx.progress)
            m_ctx.progress->end();
        sayProblems(problems);
        if (!book) {
            m_run.say(documentError(book.error().text));
            return;
        }
        // Any other outcome is no error: nothing is said, no file is reported as written, and the
        // numbers are not committed.
        if (*book == BookOutcome::Saved) {
            (void)numbers.commit();
            m_run.wrote(path, int(inputs.size()));
        }
    }

    const MenuExportContext &m_ctx;
    ExportRun &m_run;
    const CardSettings m_settings;
    const shell::Result<QString> m_template;
    data::CardNumberRepository m_numbers;
    data::RecipeRepository m_recipes;
};

} // namespace

QString calcTemplatePath(const data::DataRoot &root)
{
    return root.templatesPath() + u"/calc.xltx"_s;
}

QString menuTemplatePath(const data::DataRoot &root)
{
    return root.templatesPath() + u"/menucalc.xltx"_s;
}

// Fails only when the store cannot give its template folder; whether the file exists in it is left
// to the caller to check.
shell::Result<QString> templateFile(data::DataStore &store, const QString &name)
{
    auto folder = store.templates().localFolder();
    if (!folder)
        return folder.error();
    return *folder + u'/' + name;
}

// The layout and the one-book choice are read here, at construction, so one command keeps to the
// same values from start to end.
MenuExportContext::MenuExportContext(shell::SettingsStore &settings, data::DataStore &store,
                                     const model::Composition &composition)
    : settings(settings), store(store), composition(composition), layout(settings.menuLayout()),
      oneBook(settings.oneBook())
{
}

// Gives the cards in the order of the tree's nodes. A dish node is passed over when its variant is
// not in the composition or holds no dish under that key.
QList<CardRequest> cardsOfTree(const model::Composition &c, const MenuTreeView &tree)
{
    // Each node's parent and each variant's dishes by key, looked up once: a menu of a thousand
    // dishes costs a thousand lookups, not a walk of the tree and the variant per dish.
    QHash<QString, QString> parents;
    parents.reserve(tree.nodes.size());
    for (const menu::TreeNode &node : tree.nodes) {
        // With a repeated key the first node wins; a plain insert would keep the last one's
        // parent.
        if (!parents.contains(node.key))
            parents.insert(node.key, node.parentKey);
    }
    auto parentOf = [&parents](const QString &key) { return key.isEmpty() ? QString() : parents.value(key); };
    QHash<QString, QHash<QString, const model::MenuDish *>> dishesOfVariant;
    QList<CardRequest> cards;
    for (const menu::TreeNode &node : tree.nodes) {
        if (!menu::isDishKey(node.key))
            continue;
        // Two steps up: from the dish to its group, from the group to the variant. An unknown key
        // gives an empty parent, so a broken chain ends in an empty key.
        const QString variant = parentOf(parentOf(node.key));
        const int m = menu::firstGroupOfKey(variant);
        if (!c.hasVariant(m))
            continue;
        auto known = dishesOfVariant.find(variant);
        if (known == dishesOfVariant.end()) {
            known = dishesOfVariant.insert(variant, {});
            // Keys are rebuilt in the form the tree nodes carry, to be matched by text. The map
            // stores addresses, not copies, so the composition must not change until the loop over
            // the nodes ends.
            for (const model::MenuDish &dish : c.dishes(m))
                known->insert(menu::dishKey(menu::lastGroupOfKey(variant), dish.slot), &dish);
        }
        if (const model::MenuDish *dish = known->value(node.key))
            cards << requestOf(*dish);
    }
    return cards;
}

// The returned rule refers to settings and units, which must outlive it, and reads the unit anew
// on each call. In grams, a line of gross 50 and cost 10 has norm 5000 and price 0.2, so 1000 for
// 100 dishes; a mark-up of 50 % adds 500, and one dish sells for 15.00.
model::Composition::PriceRule cardPriceRule(const shell::SettingsStore &settings, data::UnitRepository &units)
{
    return [&settings, &units](const QList<model::DishLine> &lines, double markupPercent) {
        return cardFigures(lines, markupPercent, readCardUnit(settings, units)).sellingPrice;
    };
}

// The kind of the selected key decides: a dish gives one card, a variant the cards of its dishes,
// a group only a notice. Every path ends in run.finish(), including those that never call begin().
ExportReport exportSelectedCards(const MenuExportContext &ctx)
{
    const QString key = ctx.tree.selectedKey;
    ExportRun run(ctx, ExportedDocuments::Cards);
    if (key.isEmpty()) {
        run.say(needSelection());
        return run.finish();
    }
    const model::Composition &c = ctx.composition;
    if (menu::isDishKey(key)) {
        if (run.begin()) {
            const int m = menu::firstGroupOfKey(key);
            const int position = c.findDishBySlot(m, menu::lastGroupOfKey(key));
            // Positions count from 1 and 0 means the slot was not found, hence the minus one
            // below: position 1 is element 0 of the list.
            if (position == 0)
                run.say(needSelection());
            else
                CardMaker(ctx, run).make({requestOf(c.dishes(m)[position - 1])});
        }
    } else if (menu::isGroupKey(key)) {
        run.say(menu::programNotice(u"Просмотр группы недоступен"_s));
    } else if (menu::isVariantKey(key) && run.begin()) {
        QList<CardRequest> cards;
        for (const model::MenuDish &dish : c.dishes(menu::firstGroupOfKey(key)))
            cards << requestOf(dish);
        CardMaker(ctx, run).make(cards);
    }
    return run.finish();
}

ExportReport exportAllCards(const MenuExportContext &ctx)
{
    ExportRun run(ctx, ExportedDocuments::Cards);
    if (run.begin())
        CardMaker(ctx, run).make(cardsOfTree(ctx.composition, ctx.tree));
    return run.finish();
}

} // namespace costing
