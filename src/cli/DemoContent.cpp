/*
 * Holds the demo content as constant tables: units, suppliers, points of sale, products, their
 * mark-up, seasonal and loss figures, and two recipe bases. The tables refer to each other by the
 * numbers in the enums below: a product names its supplier and unit, while the rules and recipe
 * lines name products by code. A row that another table refers to must therefore not be removed on
 * its own. Each table is built on its first call and then only read; findProduct looks a product
 * up by code.
 */
#include "cli/DemoContent.h"

using namespace Qt::StringLiterals;

namespace cli::demo {

namespace {

// Units (ID of the units table).
enum : int { G = 1, Kg = 2, L = 3, Ml = 4, Pc = 5 };

// Suppliers (ID of the suppliers table).
enum : int { Vegetables = 1, Meat = 2, Dairy = 3, Grocery = 4, Fish = 5, Bakery = 6 };

// Product codes (Код), so that the recipes below read as names.
enum : int {
    // Codes count up by one from Potato = 1, in the order that the rows of products() follow:
    // Carrot is 2, Ginger 13, Beef 14.
    Potato = 1, Carrot, Beet, Onion, Cabbage, Cucumber, Tomato, Garlic, Parsley, Dill, Lemon, Apple,
    Ginger, Beef, Pork, Chicken, Pollock, Milk, SourCream, Butter, Cottage, Cheese, Eggs, SunOil,
    Flour, Sugar, Salt, Rice, Buckwheat, Pasta, TomatoPaste, BayLeaf, Pepper, Peas, Mayonnaise,
    DriedFruit, Tea, Cocoa, Pickles, Breadcrumbs, Starch, Cinnamon, Honey, Vanillin, Vinegar,
    // Loaf ends the list at 47. A new name belongs after it: put in higher up, it would shift the
    // codes behind it, and a demo root created earlier would then number the same products
    // differently.
    Bread, Loaf,
};

// Points of sale (ID of the points-of-sale table).
enum : int { Canteen = 1, Cafe = 2, Buffet = 3 };

// An absent value, which is not the same as a mark-up of 0.
constexpr std::nullopt_t NoNac = std::nullopt;

} // namespace

// The last figure is how much of the unit one gram, millilitre or piece makes. Recipe lines are in
// grams, so 50 g of cabbage are 50 * 0.001 = 0.05 kg. Litres have the same 0.001, so for liquids a
// gram counts as a millilitre: 150 g of milk are 0.15 l.
const QList<Unit> &units()
{
    // Built on the first call, not at program start, and kept until the program ends, so the
    // returned reference stays valid. The other tables follow the same pattern.
    static const QList<Unit> list = {
        {G, u"г"_s, 1.0},
        {Kg, u"кг"_s, 0.001},
        {L, u"л"_s, 0.001},
        {Ml, u"мл"_s, 1.0},
        {Pc, u"шт"_s, 1.0},
    };
    return list;
}

// The IDs are the ones in the supplier column of products(), so each ID used there needs a row
// here. Fish has a single product, the pollock, and Bakery has the bread and the loaf.
const QList<Supplier> &suppliers()
{
    static const QList<Supplier> list = {
        {Vegetables, u"ООО «Овощной двор»"_s, u"овощи, фрукты, зелень"_s},
        {Meat, u"ИП Смирнов А. В."_s, u"мясо и птица, охлаждённые"_s},
        {Dairy, u"АО «Молочный край»"_s, u"молочная продукция, яйцо"_s},
        {Grocery, u"ООО «Бакалея-Опт»"_s, u"крупы, специи, консервы, чай"_s},
        {Fish, u"ООО «Северная рыба»"_s, u"рыба мороженая"_s},
        {Bakery, u"ООО «Хлебозавод № 2»"_s, u"хлеб ежедневно до 7:00"_s},
    };
    return list;
}

const QList<PointOfSale> &pointsOfSale()
{
    static const QList<PointOfSale> list = {
        {Canteen, u"Столовая № 1"_s},
        {Cafe, u"Кафе «Уют»"_s},
        {Buffet, u"Буфет"_s},
    };
    return list;
}

// Price and quantity are in the row's own unit: vanillin costs 4.5 per gram, and vinegar 0.06 per
// millilitre, so its 5000 ml come to 300. The preservation figure is the share of the gross weight
// that is left as net: potatoes at 75 turn 80 g gross into 60 g net. The last column is an age in
// days, not a date, with 0 for the current day, so the rows fit whatever day the demo is made.
const QList<Product> &products()
{
    // code, short name, full name, preservation %, supplier, unit, price, quantity, mark-up, days ago
    static const QList<Product> list = {
        {Potato, u"Картофель"_s, u"Картофель продовольственный свежий"_s, 75, Vegetables, Kg, 32, 300, 5, 3},
        {Carrot, u"Морковь"_s, u"Морковь столовая свежая"_s, 80, Vegetables, Kg, 45, 50, 5, 3},
        {Beet, u"Свёкла"_s, u"Свёкла столовая свежая"_s, 80, Vegetables, Kg, 40, 50, 5, 3},
        {Onion, u"Лук репчатый"_s, u"Лук репчатый свежий"_s, 84, Vegetables, Kg, 38, 50, 5, 3},
        {Cabbage, u"Капуста б/к"_s, u"Капуста белокочанная свежая"_s, 80, Vegetables, Kg, 30, 80, 5, 3},
        {Cucumber, u"Огурцы"_s, u"Огурцы свежие грунтовые"_s, 95, Vegetables, Kg, 140, 20, 10, 3},
        {Tomato, u"Томаты"_s, u"Томаты (помидоры) свежие"_s, 95, Vegetables, Kg, 190, 20, 10, 3},
        {Garlic, u"Чеснок"_s, u"Чеснок свежий"_s, 78, Vegetables, Kg, 260, 3, NoNac, 10},
        {Parsley, u"Петрушка"_s, u"Зелень петрушки свежая"_s, 74, Vegetables, Kg, 450, 2, NoNac, 3},
        {Dill, u"Укроп"_s, u"Укроп свежий"_s, 74, Vegetables, Kg, 450, 2, NoNac, 3},
        {Lemon, u"Лимоны"_s, u"Лимоны свежие"_s, 87, Vegetables, Kg, 210, 5, 10, 10},
        {Apple, u"Яблоки"_s, u"Яблоки свежие"_s, 88, Vegetables, Kg, 115, 30, 5, 10},
        {Ginger, u"Имбирь"_s, u"Имбирь, корень свежий"_s, 80, Vegetables, Kg, 380, 2, NoNac, 10},

        {Beef, u"Говядина"_s, u"Говядина 1 категории на кости"_s, 74, Meat, Kg, 540, 40, 5, 2},
        {Pork, u"Свинина"_s, u"Свинина мясная на кости"_s, 86, Meat, Kg, 410, 30, 5, 2},
        {Chicken, u"Куры"_s, u"Куры потрошёные 1 категории"_s, 69, Meat, Kg, 255, 50, NoNac, 2},
        {Pollock, u"Минтай"_s, u"Минтай потрошёный без головы мороженый"_s, 67, Fish, Kg, 230, 30, NoNac, 7},

        {Milk, u"Молоко"_s, u"Молоко коровье пастеризованное 3,2 %"_s, 100, Dairy, L, 78, 60, 5, 1},
        {SourCream, u"Сметана"_s, u"Сметана 20 %"_s, 100, Dairy, Kg, 270, 15, 5, 1},
        {Butter, u"Масло сливочное"_s, u"Масло сливочное 72,5 %"_s, 100, Dairy, Kg, 760, 10, 5, 5},
        {Cottage, u"Творог"_s, u"Творог 9 %"_s, 100, Dairy, Kg, 390, 10, 5, 1},
        {Cheese, u"Сыр"_s, u"Сыр твёрдый «Российский» 50 %"_s, 100, Dairy, Kg, 680, 5, 5, 5},
        {Eggs, u"Яйца"_s, u"Яйца куриные столовые С1, на вес"_s, 88, Dairy, Kg, 175, 30, NoNac, 5},

        {SunOil, u"Масло подсолнечное"_s, u"Масло подсолнечное рафинированное дезодорированное"_s, 100, Grocery, L, 145, 20, NoNac, 14},
        {Flour, u"Мука"_s, u"Мука пшеничная хлебопекарная высшего сорта"_s, 100, Grocery, Kg, 48, 50, NoNac, 14},
        {Sugar, u"Сахар"_s, u"Сахар-песок"_s, 100, Grocery, Kg, 78, 50, NoNac, 14},
        {Salt, u"Соль"_s, u"Соль поваренная пищевая йодированная"_s, 100, Grocery, Kg, 22, 20, NoNac, 14},
        {Rice, u"Рис"_s, u"Крупа рисовая шлифованная"_s, 100, Grocery, Kg, 98, 25, NoNac, 14},
        {Buckwheat, u"Гречка"_s, u"Крупа гречневая ядрица"_s, 100, Grocery, Kg, 92, 25, NoNac, 14},
        {Pasta, u"Макароны"_s, u"Макаронные изделия группы А высшего сорта"_s, 100, Grocery, Kg, 85, 20, NoNac, 14},
        {TomatoPaste, u"Томатная паста"_s, u"Томатная паста 25 %"_s, 100, Grocery, Kg, 230, 5, NoNac, 14},
        {BayLeaf, u"Лавровый лист"_s, u"Лист лавровый сухой"_s, 100, Grocery, Kg, 950, 0.5, NoNac, 30},
        {Pepper, u"Перец чёрный"_s, u"Перец чёрный молотый"_s, 100, Grocery, Kg, 1150, 0.5, NoNac, 30},
        {Peas, u"Горошек"_s, u"Горошек зелёный консервированный"_s, 100, Grocery, Kg, 240, 10, 10, 14},
        {Mayonnaise, u"Майонез"_s, u"Майонез «Провансаль» 67 %"_s, 100, Grocery, Kg, 215, 10, 10, 14},
        {DriedFruit, u"Сухофрукты"_s, u"Смесь сухофруктов для компота"_s, 100, Grocery, Kg, 330, 5, NoNac, 30},
        {Tea, u"Чай"_s, u"Чай чёрный байховый листовой"_s, 100, Grocery, Kg, 1250, 1, NoNac, 30},
        {Cocoa, u"Какао"_s, u"Какао-порошок"_s, 100, Grocery, Kg, 950, 1, NoNac, 30},
        {Pickles, u"Огурцы солёные"_s, u"Огурцы солёные"_s, 100, Grocery, Kg, 210, 10, NoNac, 14},
        {Breadcrumbs, u"Сухари"_s, u"Сухари панировочные"_s, 100, Grocery, Kg, 160, 5, NoNac, 30},
        {Starch, u"Крахмал"_s, u"Крахмал картофельный"_s, 100, Grocery, Kg, 140, 5, NoNac, 30},
        {Cinnamon, u"Корица"_s, u"Корица молотая"_s, 100, Grocery, Kg, 1400, 0.2, NoNac, 30},
        {Honey, u"Мёд"_s, u"Мёд натуральный цветочный"_s, 100, Grocery, Kg, 650, 3, NoNac, 30},
        {Vanillin, u"Ванилин"_s, u"Ванилин кристаллический"_s, 100, Grocery, G, 4.5, 50, NoNac, 30},
        {Vinegar, u"Уксус"_s, u"Уксус столовый 9 %"_s, 100, Grocery, Ml, 0.06, 5000, NoNac, 30},

        {Bread, u"Хлеб пшеничный"_s, u"Хлеб пшеничный из муки высшего сорта"_s, 100, Bakery, Kg, 95, 20, NoNac, 0},
        {Loaf, u"Батон"_s, u"Батон нарезной 400 г"_s, 100, Bakery, Pc, 48, 40, NoNac, 0},
    };
    // The loaf is the one row counted in pieces. Its factor is 1, so a recipe line of 100 g would
    // read as 100 pieces; the recipes use Bread, which is in kilograms. Eggs are in kilograms as
    // well, so their lines work in grams: 114 g gross at 88 % give about 100 g net.
    return list;
}

// A mark-up for one product at one point of sale; each pair occurs once. Beef has 5 of its own, 5
// in the canteen and 15 in the cafe, and no rule for the buffet. A product may have rules without
// a mark-up of its own: chicken is NoNac in products(), yet has 5 in the canteen and 15 in the
// cafe.
const QList<MarkupRule> &markupRules()
{
    static const QList<MarkupRule> list = {
        {Beef, Canteen, 5},
        {Chicken, Canteen, 5},

        {Beef, Cafe, 15},
        {Pork, Cafe, 15},
        {Chicken, Cafe, 15},
        {Pollock, Cafe, 15},
        {Cheese, Cafe, 20},
        {Honey, Cafe, 20},

        {Milk, Buffet, 10},
        {SourCream, Buffet, 10},
        {Butter, Buffet, 10},
        {Cottage, Buffet, 10},
        {Tea, Buffet, 10},
        {Cocoa, Buffet, 10},
    };
    return list;
}

// Twelve preservation percentages per product, January first, so the order of the values matters.
// The figure in products() equals the September one: 75 for potatoes, 80 for carrots and beets.
// For 40 g net of potatoes that means 40 / 0.75 = 53 g gross in September, but 40 / 0.60 = 67 g in
// May.
const QList<SeasonalYield> &seasonalYields()
{
    // Waste of stored vegetables grows towards spring; young potatoes in July and August.
    static const QList<SeasonalYield> list = {
        {Potato, {65, 65, 60, 60, 60, 60, 80, 80, 75, 75, 70, 70}},
        {Carrot, {75, 75, 75, 75, 75, 75, 75, 75, 80, 80, 80, 80}},
        {Beet, {75, 75, 75, 75, 75, 75, 75, 75, 80, 80, 80, 80}},
    };
    return list;
}

// Ways of cleaning one product, each with its own preservation percentage. The number counts from
// 1 within the product, so product and number together identify a row. Variant 1 repeats the
// figure in products(), 67 for pollock and 80 for cabbage; change both together. For 105 g net of
// pollock, variant 1 needs about 157 g gross, variant 2 about 178 g and variant 3 about 124 g.
const QList<LossVariant> &lossVariants()
{
    static const QList<LossVariant> list = {
        {Pollock, 1, u"филе с кожей без костей"_s, 67},
        {Pollock, 2, u"филе без кожи и костей"_s, 59},
        {Pollock, 3, u"порционные куски с кожей и костями"_s, 85},
        {Cabbage, 1, u"зачистка"_s, 80},
        {Cabbage, 2, u"зачистка и удаление кочерыги"_s, 75},
    };
    return list;
}

// The output is text because it can have several parts: in 200/15/7 the 15 and the 7 match the net
// honey and lemon. Net weights need not add up to it, as water is no product here. Gross is often
// net divided by the product's preservation figure: 10 g of carrot at 80 % are 12.5 g. But pickles
// (25 to 20), cheese (11 to 10) and cottage cheese (152 to 150) lose weight at 100 %, so neither
// figure can be recomputed from products().
const QList<RecipeBase> &recipeBases()
{
    // Lines: product, gross grams, net grams, for the recipe's own output.
    static const QList<RecipeBase> list = {
        {u"Горячий цех"_s, u"bl001"_s, {
            // Soups
            {u"Борщ из свежей капусты с картофелем"_s, u"250/10"_s, {
                {Cabbage, 50, 40}, {Potato, 53, 40}, {Beet, 50, 40}, {Carrot, 12.5, 10},
                {Onion, 12, 10}, {TomatoPaste, 5, 5}, {SunOil, 5, 5}, {Sugar, 2.5, 2.5},
                {SourCream, 10, 10}, {Salt, 2, 2}, {Parsley, 2.7, 2}}},
            {u"Щи из свежей капусты с картофелем"_s, u"250/10"_s, {
                {Cabbage, 62.5, 50}, {Potato, 53, 40}, {Carrot, 12.5, 10}, {Onion, 12, 10},
                {TomatoPaste, 4, 4}, {SunOil, 5, 5}, {SourCream, 10, 10}, {Salt, 2, 2},
                {BayLeaf, 0.02, 0.02}, {Dill, 2.7, 2}}},
            {u"Рассольник ленинградский"_s, u"250/10"_s, {
                {Potato, 80, 60}, {Rice, 8, 8}, {Pickles, 25, 20}, {Carrot, 12.5, 10},
                {Onion, 12, 10}, {SunOil, 5, 5}, {SourCream, 10, 10}, {BayLeaf, 0.02, 0.02},
                {Salt, 1.5, 1.5}, {Parsley, 2.7, 2}}},
            {u"Суп картофельный с макаронными изделиями"_s, u"250"_s, {
                {Potato, 100, 75}, {Pasta, 10, 10}, {Carrot, 12.5, 10}, {Onion, 12, 10},
                {Butter, 5, 5}, {Parsley, 2.7, 2}, {Salt, 2, 2}}},
            {u"Суп куриный с рисом"_s, u"250/20"_s, {
                {Chicken, 55, 38}, {Rice, 10, 10}, {Potato, 50, 37.5}, {Carrot, 12.5, 10},
                {Onion, 12, 10}, {Butter, 3, 3}, {Dill, 2.7, 2}, {Salt, 2, 2},
                {BayLeaf, 0.02, 0.02}}},
            // Hot dishes
            {u"Котлеты рубленые из говядины"_s, u"100"_s, {
                {Beef, 74, 54}, {Bread, 18, 18}, {Milk, 24, 24}, {Breadcrumbs, 12, 12},
                {Onion, 12, 10}, {SunOil, 5, 5}, {Salt, 1.5, 1.5}, {Pepper, 0.05, 0.05}}},
            {u"Гуляш из говядины"_s, u"100/50"_s, {
                {Beef, 137, 101}, {SunOil, 7, 7}, {Onion, 24, 20}, {TomatoPaste, 10, 10},
                {Flour, 5, 5}, {Garlic, 1.3, 1}, {Salt, 2, 2}, {Pepper, 0.05, 0.05},
                {BayLeaf, 0.02, 0.02}}},
            {u"Плов из свинины"_s, u"250"_s, {
                {Pork, 134, 115}, {Rice, 55, 55}, {Carrot, 25, 20}, {Onion, 24, 20},
                {SunOil, 12, 12}, {TomatoPaste, 5, 5}, {Garlic, 3.2, 2.5}, {Salt, 2, 2},
                {Pepper, 0.1, 0.1}}},
            {u"Минтай жареный с лимоном"_s, u"100/10"_s, {
                {Pollock, 156, 105}, {Flour, 5, 5}, {SunOil, 6, 6}, {Salt, 1.5, 1.5},
                {Pepper, 0.05, 0.05}, {Lemon, 11.5, 10}}},
            {u"Курица, тушённая в сметанном соусе"_s, u"150/50"_s, {
                {Chicken, 217, 150}, {SourCream, 30, 30}, {Flour, 5, 5}, {Butter, 5, 5},
                {Onion, 12, 10}, {Salt, 2, 2}, {Pepper, 0.05, 0.05}, {Dill, 2.7, 2}}},
            {u"Тефтели из говядины в томатном соусе"_s, u"100/50"_s, {
                {Beef, 79, 58}, {Rice, 6, 6}, {Onion, 18, 15}, {Eggs, 5, 4.4}, {Flour, 6, 6},
                {TomatoPaste, 7, 7}, {SourCream, 10, 10}, {SunOil, 5, 5}, {Salt, 1.5, 1.5},
                {Pepper, 0.05, 0.05}}},
            {u"Омлет натуральный"_s, u"150"_s, {
                {Eggs, 114, 100}, {Milk, 40, 40}, {Butter, 5, 5}, {Salt, 1, 1}, {Dill, 2.7, 2}}},
            {u"Сырники из творога со сметаной"_s, u"150/20"_s, {
                {Cottage, 152, 150}, {Flour, 20, 20}, {Eggs, 6, 5.3}, {Sugar, 15, 15},
                {Vanillin, 0.1, 0.1}, {SunOil, 10, 10}, {SourCream, 20, 20}, {Salt, 1, 1}}},
            // Garnishes
            {u"Картофельное пюре"_s, u"150"_s, {
                {Potato, 172, 129}, {Milk, 23, 23}, {Butter, 5, 5}, {Salt, 1.5, 1.5},
                {Dill, 2.7, 2}}},
            {u"Каша гречневая рассыпчатая с луком и морковью"_s, u"150"_s, {
                {Buckwheat, 60, 60}, {Onion, 24, 20}, {Carrot, 25, 20}, {SunOil, 5, 5},
                {Butter, 5, 5}, {Salt, 1.5, 1.5}}},
            {u"Рис отварной с овощами"_s, u"150"_s, {
                {Rice, 52, 52}, {Carrot, 12.5, 10}, {Onion, 12, 10}, {Peas, 20, 20},
                {Butter, 5, 5}, {Salt, 1.5, 1.5}}},
            {u"Макароны отварные с сыром"_s, u"150/10"_s, {
                {Pasta, 52, 52}, {Butter, 7, 7}, {Cheese, 11, 10}, {Salt, 1.5, 1.5},
                {Parsley, 2.7, 2}}},
            {u"Капуста тушёная"_s, u"150"_s, {
                {Cabbage, 213, 170}, {Carrot, 12.5, 10}, {Onion, 12, 10}, {TomatoPaste, 10, 10},
                {SunOil, 7, 7}, {Sugar, 3, 3}, {Flour, 3, 3}, {Vinegar, 2, 2},
                {BayLeaf, 0.02, 0.02}, {Salt, 2, 2}}},
            {u"Рагу из овощей"_s, u"150"_s, {
                {Potato, 80, 60}, {Cabbage, 50, 40}, {Carrot, 25, 20}, {Onion, 12, 10},
                {TomatoPaste, 7, 7}, {SunOil, 7, 7}, {Salt, 2, 2}, {Dill, 2.7, 2}}},
        }},
        {u"Холодный цех и напитки"_s, u"bl002"_s, {
            // Salads
            {u"Салат из свежих огурцов и помидоров"_s, u"100"_s, {
                {Cucumber, 37, 35}, {Tomato, 42, 40}, {Onion, 12, 10}, {SunOil, 10, 10},
                {Dill, 2.7, 2}, {Salt, 1, 1}}},
            {u"Винегрет овощной"_s, u"100"_s, {
                {Beet, 25, 20}, {Potato, 27, 20}, {Carrot, 12.5, 10}, {Pickles, 19, 15},
                {Cabbage, 12.5, 10}, {Onion, 12, 10}, {SunOil, 10, 10}, {Salt, 1, 1}}},
            {u"Салат «Столичный»"_s, u"150"_s, {
                {Chicken, 54, 37}, {Potato, 48, 36}, {Carrot, 13, 10}, {Pickles, 25, 20},
                {Eggs, 23, 20}, {Peas, 20, 20}, {Mayonnaise, 30, 30}, {Dill, 2.7, 2},
                {Salt, 1, 1}}},
            {u"Салат из свёклы с сыром и чесноком"_s, u"100"_s, {
                {Beet, 94, 75}, {Cheese, 11, 10}, {Garlic, 3.2, 2.5}, {Mayonnaise, 20, 20},
                {Salt, 1, 1}}},
            {u"Салат из белокочанной капусты с морковью"_s, u"100"_s, {
                {Cabbage, 87.5, 70}, {Carrot, 25, 20}, {SunOil, 10, 10}, {Sugar, 3, 3},
                {Vinegar, 5, 5}, {Dill, 2.7, 2}, {Salt, 1, 1}}},
            {u"Салат «Витаминный»"_s, u"100"_s, {
                {Cabbage, 50, 40}, {Carrot, 25, 20}, {Apple, 23, 20}, {Cucumber, 16, 15},
                {SunOil, 10, 10}, {Sugar, 2, 2}, {Parsley, 2.7, 2}}},
            // Drinks
            {u"Компот из свежих яблок и сухофруктов"_s, u"200"_s, {
                {Apple, 25, 22}, {DriedFruit, 10, 10}, {Sugar, 15, 15}, {Lemon, 5, 4.4},
                {Cinnamon, 0.1, 0.1}}},
            {u"Какао с молоком"_s, u"200"_s, {
                {Cocoa, 5, 5}, {Milk, 150, 150}, {Sugar, 15, 15}, {Vanillin, 0.05, 0.05},
                {Cinnamon, 0.1, 0.1}}},
            {u"Чай с лимоном, мёдом и имбирём"_s, u"200/15/7"_s, {
                {Tea, 1, 1}, {Lemon, 8, 7}, {Honey, 15, 15}, {Ginger, 5, 4}, {Sugar, 5, 5}}},
            {u"Кисель из свежих яблок"_s, u"200"_s, {
                {Apple, 55, 48}, {Sugar, 20, 20}, {Starch, 8, 8}, {Lemon, 3.5, 3},
                {Cinnamon, 0.05, 0.05}}},
        }},
    };
    return list;
}

// Returns a pointer into the static list, so it stays valid until the program ends and must not be
// deleted. Codes are compared as the enum numbers them: 47 finds the loaf, while 0 or 48 gives
// nullptr, which the caller has to check for.
const Product *findProduct(int code)
{
    for (const Product &p : products()) {
        if (p.code == code)
            return &p;
    }
    return nullptr;
}

} // namespace cli::demo
