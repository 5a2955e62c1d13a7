#pragma once
// The menu's add, save and load as the menu window runs them over one data root: the notices,
// questions and failures go through the dialogs, so that a test sees the boxes a user would.

#include "catalogue/UnitPriceLookup.h"
#include "data/DataStore.h"
#include "menu/AddDish.h"
#include "menu/MenuStore.h"
#include "platform/Dialogs.h"
#include "shell/SettingsStore.h"

#include <QDate>

namespace reliability {

class MenuCalls
{
public:
    explicit MenuCalls(data::DataStore &store)
        : m_store(store), m_prices(store, m_settings)
    {
    }

    // The slot of the new dish; `out` becomes the output used.
    std::optional<int> addDish(model::Composition &c, const QString &name, const QString &recipeTable, double &out,
                               int variant, int pointOfSaleId, const QDate &today, const QString &nodeOutput = {})
    {
        const menu::DishRequest request{name, recipeTable, out, variant, pointOfSaleId, today, nodeOutput};
        const menu::AddedDish added
            = menu::addDish(c, menu::dishSources(m_store.recipes(), m_store.products(), m_prices), request);
        show(added.notices);
        if (added)
            out = added.output;
        return added.slot;
    }

    enum class Saved { Saved, Declined, Failed };
    Saved saveVariant(const model::Composition &c, const QDate &date, int pointOfSaleId, int variant)
    {
        const auto r = menu::saveVariant(m_store.savedMenus(), c, date, pointOfSaleId, variant, &askReplace);
        if (!r) {
            platform::showMessage(QStringLiteral("Себестой"), r.error().text);
            return Saved::Failed;
        }
        return *r == menu::SaveOutcome::Saved ? Saved::Saved : Saved::Declined;
    }
    // The number of variants saved.
    int saveMenu(const model::Composition &c, const QDate &date, int pointOfSaleId)
    {
        return menu::saveMenu(m_store.savedMenus(), c, date, pointOfSaleId, &askReplace,
                              [](const menu::Notice &n) { platform::showMessage(n.title, n.text, n.icon); });
    }
    // True when a saved menu replaced `c`.
    bool loadMenu(model::Composition &c, const QDate &date, int pointOfSaleId)
    {
        const auto r = menu::loadMenu(m_store.savedMenus(), c, date, pointOfSaleId);
        if (!r) {
            platform::showMessage(QStringLiteral("Себестой"), r.error().text);
            return false;
        }
        show(r->warnings);
        return r->loaded;
    }

private:
    static bool askReplace(const QString &question)
    {
        return platform::askYesNo(QStringLiteral("Удаление меню"), question);
    }
    static void show(const menu::Notices &notices)
    {
        for (const menu::Notice &n : notices)
            platform::showMessage(n.title, n.text, n.icon);
    }

    data::DataStore &m_store;
    shell::SettingsStore m_settings;
    catalogue::UnitPriceLookup m_prices;
};

} // namespace reliability
