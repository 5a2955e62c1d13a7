#pragma once
// Who may do what on a server data root, enforced by the server itself: an economist edits the
// catalogue (products and their losses, prices and mark-up rules, suppliers, points of sale,
// recipe bases) and reads the menus; a kitchen reads all of that and composes, saves, loads and
// deletes the menus of its own points of sale only (a row-level policy on the menu table by
// ID_Real, table grants for the rest). The owner of the data root is bound by neither.

#include "shell/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace data {

class DataStore;

struct RoleGrant
{
    enum class Kind { Economist, Kitchen };
    Kind kind = Kind::Kitchen;
    QStringList pointsOfSale; // a kitchen's points of sale, by name (at least one)
};

// Sets up `role` on the server data root of `store` (opened by a role that may grant, such as
// its owner) as `grant` says, in place of whatever the role could do there before. The role is
// created (able to log in, without a password: the server's own ways of signing in apply) when
// it does not exist. One transaction; nothing changes on a failure.
shell::Status grantRole(DataStore &store, const QString &role, const RoleGrant &grant);

// What the connected role may do, so that the windows offer only that.
struct AccessRights
{
    QString role;              // the server's role; empty for a data root on disk
    bool editCatalogue = true; // products, prices, mark-up rules, losses, suppliers, points of sale, recipe bases
    bool saveMenus = true;     // save and delete menus
    bool everyPointOfSale = true;
    QList<int> pointsOfSale;   // without everyPointOfSale: the only points whose menus it works with

    bool mayUseMenusOf(int pointOfSaleId) const
    {
        return everyPointOfSale || pointsOfSale.contains(pointOfSaleId);
    }
};
shell::Result<AccessRights> accessRights(DataStore &store);

} // namespace data
