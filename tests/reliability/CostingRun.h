#pragma once
// The costing as these tests drive it: the data root opened as a store of its own, the settings,
// and the export commands run as the menu window runs them, their messages shown through the
// dialogs in force.

#include "costing/CostingCommands.h"
#include "data/DataStore.h"
#include "fixtures/FixtureDb.h"
#include "menu/MenuTreeLayout.h"
#include "menu/NoticeBox.h"
#include "shell/SettingsStore.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

namespace reliability {

struct CostingRun
{
    // Fails the test when the root cannot be opened (store stays empty).
    explicit CostingRun(const data::DataRoot &root)
    {
        auto opened = data::DataStore::open(root);
        if (opened)
            store = std::move(opened.value());
        else
            ADD_FAILURE() << "cannot open the data root: " << opened.error().text.toStdString();
    }

    std::unique_ptr<data::DataStore> store;
    std::unique_ptr<shell::SettingsStore> settings = std::make_unique<shell::SettingsStore>();

    costing::MenuExportContext contextOf(const model::Composition &c, const QDate &date,
                                         const QString &selected = QString()) const
    {
        costing::MenuExportContext ctx(*settings, *store, c);
        ctx.tree = costing::MenuTreeView{menu::buildMenuTree(c).nodes, selected};
        ctx.menuDate = date;
        return ctx;
    }
    QString calcTemplate() const { return costing::calcTemplatePath(store->root()); }
    QString menuTemplate() const { return costing::menuTemplatePath(store->root()); }
};

// The files the command wrote; what it says is shown as the window shows it.
inline QStringList exportAndShow(costing::ExportReport (*command)(const costing::MenuExportContext &),
                                 const costing::MenuExportContext &ctx)
{
    const costing::ExportReport report = command(ctx);
    menu::showNotices(report.notices);
    return report.written;
}

} // namespace reliability
