// How the catalogue windows look when they open: the product card, the suppliers and the points
// of sale at their first size on the demo data, every caption and visible cell whole (measured
// with the views' own elision), and the grids' columns sharing the width they have.

#include "CardHarness.h"
#include "ElisionCheck.h"

#include "catalogue/PointsOfSaleWindow.h"
#include "catalogue/PriceListImportWindow.h"
#include "catalogue/PriceListPreviewModel.h"
#include "catalogue/SuppliersWindow.h"
#include "catalogue/DeliveryPriceChart.h"
#include "cli/DataRootCommands.h"
#include "cli/DemoContent.h"
#include "data/DataStore.h"
#include "fixtures/TestEnv.h"
#include "shell/Numbers.h"
#include "shell/SettingsStore.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The demo data root, and a main window's desktop as large as a 1366 × 900 screen leaves it.
class DemoLookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testenv::resetProcess();
        ASSERT_TRUE(m_folder.isValid());
        const data::DataRoot root = data::DataRoot::at(m_folder.path() + u"/demo"_s);
        const cli::WriteResult written = cli::createDemoDataRoot(root, cli::demo::kDefaultCodeOffset, QDate(2026, 3, 1));
        ASSERT_TRUE(written.ok) << written.message.toStdString();
        auto opened = data::DataStore::open(root);
        ASSERT_TRUE(opened.ok()) << opened.error().text.toStdString();
        store = std::move(opened.value());
        settings = std::make_unique<shell::SettingsStore>();
        area.resize(1366, 840);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
    void TearDown() override
    {
        area.closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settings.reset();
        store.reset();
        testenv::resetProcess();
    }

    // Opens `window` in the desktop as the main window does and waits until it is painted.
    QMdiSubWindow *open(QWidget *window)
    {
        QMdiSubWindow *frame = area.addSubWindow(window);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        QCoreApplication::processEvents();
        return frame;
    }
    // Renders the frame as the screen shows it, next to the test binary, for a person to look at.
    static void saveShot(QWidget *frame, const QString &name)
    {
        EXPECT_TRUE(frame->grab().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/") + name));
    }
    static void expectWhole(const QTableView *grid, const QString &what)
    {
        EXPECT_EQ(cattest::elidedTexts(grid), QStringList()) << what.toStdString() << ' '
                                                             << grid->objectName().toStdString();
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << what.toStdString() << ' '
                                                               << grid->objectName().toStdString();
    }

    QTemporaryDir m_folder;
    std::unique_ptr<data::DataStore> store;
    std::unique_ptr<shell::SettingsStore> settings;
    QMdiArea area;
};

TEST_F(DemoLookTest, ProductCardOpensAtTheSizeOfItsGridsAndShowsEveryProductWhole)
{
    auto *card = new catalogue::ProductCardWindow(*store, *settings);
    QMdiSubWindow *frame = open(card);
    // No placement stored: the size the card asks for, which fits the desktop.
    EXPECT_EQ(frame->size(), frame->sizeHint());
    EXPECT_GE(frame->width(), 800);
    saveShot(frame, u"card-default.png"_s);

    const auto grids = card->findChildren<widgets::EditGrid *>();
    ASSERT_EQ(grids.size(), 3);
    auto *losses = card->findChild<widgets::EditGrid *>(u"sgrMeh"_s);
    int shown = 0;
    int previous = -1;
    while (card->currentProductCode() != previous) {
        const QString what = card->windowTitle();
        QCoreApplication::processEvents();
        for (const widgets::EditGrid *grid : grids)
            expectWhole(grid, what);
        // The twelve months of a seasonal product without scrolling.
        EXPECT_FALSE(losses->verticalScrollBar()->isVisible()) << what.toStdString();
        ++shown;
        previous = card->currentProductCode();
        card->moveTo(catalogue::ProductMove::Next);
    }
    EXPECT_EQ(shown, int(cli::demo::products().size()));
    // The seasonal potato, at the start, had its twelve months.
    card->moveTo(catalogue::ProductMove::First);
    EXPECT_EQ(losses->rows(), 12);
    // The placement is stored at once: the next opening takes it.
    EXPECT_TRUE(settings->contains(u"Продукты"_s, u"Width"_s));
}

TEST_F(DemoLookTest, SuppliersAndPointsOfSaleOpenAtASizeThatShowsThemWhole)
{
    auto *suppliers = new catalogue::SuppliersWindow(*store, *settings);
    QMdiSubWindow *frame = open(suppliers);
    saveShot(frame, u"suppliers-default.png"_s);
    ASSERT_EQ(suppliers->grid()->rows(), int(cli::demo::suppliers().size()));
    expectWhole(suppliers->grid(), u"Поставщики"_s);
    EXPECT_FALSE(suppliers->grid()->verticalScrollBar()->isVisible());

    auto *points = new catalogue::PointsOfSaleWindow(store->pointsOfSale());
    frame = open(points);
    saveShot(frame, u"points-of-sale-default.png"_s);
    QListWidget *list = points->list();
    ASSERT_EQ(list->count(), int(cli::demo::pointsOfSale().size()));
    for (int i = 0; i < list->count(); ++i) {
        const QModelIndex index = list->model()->index(i, 0);
        EXPECT_GE(list->visualRect(index).width(), list->sizeHintForIndex(index).width()) << i;
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(index))) << i;
    }
}

TEST_F(DemoLookTest, PriceListImportShowsTheNamesOfTheDemoProductsWhole)
{
    // A supplier's list of every demo product by its full name.
    QFile list(m_folder.filePath(u"prices.csv"_s));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    QTextStream out(&list);
    for (const cli::demo::Product &p : cli::demo::products())
        out << p.fullName << u';' << shell::formatAmount(p.price) << u'\n';
    out.flush();
    list.close();

    auto *import = new catalogue::PriceListImportWindow(*store, *settings);
    QMdiSubWindow *frame = open(import);
    import->findChild<QLineEdit *>(u"txtFile"_s)->setText(list.fileName());
    auto *preview = import->findChild<QPushButton *>(u"cmdPreview"_s);
    QTest::mouseClick(preview, Qt::LeftButton);
    ASSERT_NE(import->currentImport(), nullptr);
    QCoreApplication::processEvents();
    saveShot(frame, u"price-list-import.png"_s);
    auto *grid = import->findChild<QTableView *>(u"grdLines"_s);
    ASSERT_EQ(grid->model()->rowCount(), int(cli::demo::products().size()));
    expectWhole(grid, u"Импорт прайс-листа"_s);

    // A width the user dragged is kept by the next preview.
    grid->horizontalHeader()->resizeSection(catalogue::PriceListPreviewModel::Name, 120);
    QTest::mouseClick(preview, Qt::LeftButton);
    EXPECT_EQ(grid->columnWidth(catalogue::PriceListPreviewModel::Name), 120);
}

class ColumnsTest : public cattest::CardTest
{
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        const int supplier = addSupplier(u"Молочный комбинат «Заречье» и партнёры"_s);
        addUnit(1, u"кг"_s, 1);
        addProduct(1, u"Молоко"_s);
        addDelivery(1, supplier, 42.5, 10, 1, 12.5, u"03.04.2024"_s);
    }
    static int visibleWidth(const widgets::EditGrid *g)
    {
        int sum = 0;
        for (int c = 0; c < g->columnCount(); ++c) {
            if (!g->isColumnHidden(c))
                sum += g->columnWidth(c);
        }
        return sum;
    }
};

TEST_F(ColumnsTest, NamesTakeTheFreeWidthAndNoCaptionOrNumberIsEverCut)
{
    openCard();
    widgets::EditGrid *prices = grid(u"sgrPrice"_s);
    for (const QSize size : {QSize(1300, 700), QSize(1000, 500), QSize(560, 320)}) {
        SCOPED_TRACE(size.width());
        card->resize(size);
        QCoreApplication::processEvents();
        for (const char16_t *name : {u"sgrPrice", u"sgrNac", u"sgrMeh"}) {
            widgets::EditGrid *g = grid(QString::fromUtf16(name));
            // Wide enough: the columns fill the grid; too narrow: it scrolls, nothing is cut.
            if (!g->horizontalScrollBar()->isVisible()) {
                EXPECT_EQ(visibleWidth(g), g->viewport()->width()) << g->objectName().toStdString();
            }
            QStringList cut = cattest::elidedTexts(g);
            // Only a name may give way, with its whole text as the tooltip.
            cut.removeIf([](const QString &c) { return c.contains(u"Заречье"_s); });
            EXPECT_EQ(cut, QStringList()) << g->objectName().toStdString();
        }
    }
    // A wider card gives its free width to the supplier's name and to the price chart beside
    // the grid.
    card->resize(1000, 700);
    QCoreApplication::processEvents();
    const int name = prices->colWidth(1);
    const int chart = card->priceChart()->width();
    card->resize(1600, 700);
    QCoreApplication::processEvents();
    EXPECT_GT(prices->colWidth(1), name + 150);
    EXPECT_GT(card->priceChart()->width(), chart + 150);
    EXPECT_LT(prices->colWidth(3), 150);
    EXPECT_EQ(cattest::elidedTexts(prices), QStringList());
}

TEST_F(ColumnsTest, AWidthTheUserDraggedIsKeptButNeverNarrowerThanItsCaption)
{
    settings->setText(u"Продукты"_s, u"col1"_s, u"180"_s); // supplier
    settings->setText(u"Продукты"_s, u"col5"_s, u"20"_s);  // "Дата поступления": too narrow
    openCard();
    widgets::EditGrid *prices = grid(u"sgrPrice"_s);
    EXPECT_EQ(prices->colWidth(1), 180);
    EXPECT_GE(prices->colWidth(5), prices->horizontalHeader()->sectionSizeHint(4));
    card->resize(1300, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(prices->colWidth(1), 180);

    // A drag is kept from then on, and stored; the other names take what is left.
    widgets::EditGrid *losses = grid(u"sgrMeh"_s);
    losses->horizontalHeader()->resizeSection(1, 120);
    EXPECT_EQ(settings->text(u"Продукты"_s, u"pcl2"_s, QString()), u"120"_s);
    card->resize(1100, 650);
    QCoreApplication::processEvents();
    EXPECT_EQ(losses->colWidth(2), 120);
    EXPECT_EQ(losses->colWidth(1) + 120, losses->viewport()->width());
    EXPECT_EQ(cattest::elidedTexts(losses), QStringList());
}

} // namespace
