/*
 * Sets what a PostgreSQL role may do on a server data root, and reads back what the connected role
 * can do. Granting resolves point names to ids before anything changes; then one transaction
 * strips the role, gives it reading everywhere and adds the writing rights of its kind. Rows in
 * the kitchen points table tie a role to its points, and both the menu table's policies and
 * accessRights read them. Without a program database, granting is refused and reading back returns
 * the full default rights.
 */
#include "data/ServerRoles.h"

#include "data/Connection.h"
#include "data/DataStore.h"
#include "data/ServerSchema.h"

using namespace Qt::StringLiterals;

namespace data {

namespace {

// Quoted and comma-separated, ready for IN SCHEMA. The program's own schema is left out: the
// economist's wide write grant uses this list and must not reach the kitchen points.
QString dataSchemas()
{
    return QStringList{quoteIdent(serverSchema(DbFile::Main)), quoteIdent(serverSchema(DbFile::Products)),
                       quoteIdent(serverSchema(DbFile::BlList))}
        .join(u", "_s);
}

shell::Result<QList<int>> pointIds(DataStore &store, const QStringList &names)
{
    QList<int> ids;
    for (const QString &name : names) {
        auto id = store.pointsOfSale().idByName(name);
        if (!id)
            return id.error();
        if (!*id)
            return shell::Error(u"Точки реализации «%1» нет в данных «%2»."_s.arg(name, store.root().location()), name);
        // A name given twice would otherwise insert the same (role_name, point_id) twice and break
        // the primary key: ids 3, 5, 3 become 3, 5.
        if (!ids.contains(**id))
            ids << **id;
    }
    return ids;
}

} // namespace

shell::Status grantRole(DataStore &store, const QString &role, const RoleGrant &grant)
{
    Database *program = store.programDatabase();
    if (!program)
        return shell::Error(u"Роли есть только у данных на сервере; «%1» — папка на диске."_s.arg(store.root().location()));
    if (role.trimmed().isEmpty())
        return shell::Error(u"Не задано имя роли."_s);
    const bool kitchen = grant.kind == RoleGrant::Kind::Kitchen;
    if (kitchen && grant.pointsOfSale.isEmpty())
        return shell::Error(u"Для роли кухни нужна хотя бы одна точка реализации."_s);
    auto points = pointIds(store, grant.pointsOfSale);
    if (!points)
        return points.error();

    // Statements such as CREATE ROLE and GRANT take no bound values, so the name enters them
    // quoted; the catalogue and kitchen points queries bind the plain name instead.
    const QString r = quoteIdent(role);
    const QString own = quoteIdent(programSchema());
    const QString menu = store.mainDatabase().table(store.tables().menu);
    const QString recipes = quoteIdent(serverSchema(DbFile::BlList));
    const QString kitchenPoints = program->table(serverTables::kKitchenPoints);
    const shell::Status done = inTransaction(*program, [&]() -> shell::Status {
        auto exists = program->scalar(u"SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = ?"_s, {role});
        if (!exists)
            return exists.error();
        // No row in pg_roles means the role is new. One that exists is kept as it is, login
        // setting and password included.
        if (!exists->isValid()) {
            if (auto s = program->run(u"CREATE ROLE %1 LOGIN"_s.arg(r)); !s)
                return s;
        }
        // What the role could do before goes first.
        if (auto s = runStatements(*program,
                            {u"REVOKE ALL ON ALL TABLES IN SCHEMA %1, %2 FROM %3"_s.arg(dataSchemas(), own, r),
                             u"ALTER DEFAULT PRIVILEGES IN SCHEMA %1 REVOKE ALL ON TABLES FROM %2"_s.arg(recipes, r),
                             u"GRANT USAGE ON SCHEMA %1, %2 TO %3"_s.arg(dataSchemas(), own, r),
                             u"GRANT SELECT ON ALL TABLES IN SCHEMA %1, %2 TO %3"_s.arg(dataSchemas(), own, r)});
            !s)
            return s;
        // Rows left from an earlier grant would keep a former kitchen bound to its old points, and
        // could clash with the inserts below.
        if (auto n = program->exec(u"DELETE FROM %1 WHERE role_name = ?"_s.arg(kitchenPoints), {role}); !n)
            return n.error();
        // Whoever writes a costing card gives it its number.
        QStringList statements{u"GRANT INSERT ON %1 TO %2"_s.arg(
            store.mainDatabase().table(cardNumbersTable()), r)};
        // GRANT on all tables covers only those that exist now; ALTER DEFAULT PRIVILEGES covers
        // those this same connected role creates later. A kitchen's write grant spans the whole
        // menu table, and the row-level policy narrows it to its own points.
        if (kitchen) {
            statements << u"GRANT INSERT, UPDATE, DELETE ON %1 TO %2"_s.arg(menu, r)
                       << u"ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT ON TABLES TO %2"_s.arg(recipes, r);
        } else {
            // Recipe tables added later (an import by the owner) are the economist's as well.
            statements << u"GRANT INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2"_s.arg(dataSchemas(), r)
                       << u"REVOKE INSERT, UPDATE, DELETE ON %1 FROM %2"_s.arg(menu, r)
                       << u"REVOKE UPDATE, DELETE ON %1 FROM %2"_s.arg(store.mainDatabase().table(cardNumbersTable()), r)
                       << u"GRANT INSERT, UPDATE, DELETE ON %1 TO %2"_s.arg(program->table(serverTables::kTemplates), r)
                       << u"ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %2"_s
                              .arg(recipes, r);
        }
        // The economist's statements depend on their order: the wide grant first, then the revokes
        // that take back the menu table and leave card numbers with INSERT alone. Reversed, the
        // wide grant would restore what was revoked.
        if (auto s = runStatements(*program, statements); !s)
            return s;
        for (int id : std::as_const(*points)) {
            if (auto n = program->exec(u"INSERT INTO %1 (role_name, point_id) VALUES (?, ?)"_s.arg(kitchenPoints),
                                       {role, id});
                !n)
                return n.error();
        }
        return {};
    });
    return done;
}

shell::Result<AccessRights> accessRights(DataStore &store)
{
    AccessRights rights;
    Database *program = store.programDatabase();
    if (!program)
        return rights;
    Connection &connection = *program->sharedConnection();
    rights.role = connection.role();
    auto may = [&](DbFile file, const QString &table, bool TablePrivileges::*right) {
        const std::optional<TablePrivileges> p = connection.privileges(serverSchema(file), table);
        return p && (*p).*right;
    };
    const TableNames &t = store.tables();
    rights.editCatalogue = true;
    for (const auto &[file, table] : QList<QPair<DbFile, QString>>{{DbFile::Main, t.suppliers},
                                                                  {DbFile::Main, t.price},
                                                                  {DbFile::Main, t.real},
                                                                  {DbFile::Products, t.products},
                                                                  {DbFile::BlList, t.blBases}}) {
        rights.editCatalogue = rights.editCatalogue && may(file, table, &TablePrivileges::insert)
            && may(file, table, &TablePrivileges::update) && may(file, table, &TablePrivileges::remove);
    }
    rights.saveMenus = may(DbFile::Main, t.menu, &TablePrivileges::insert)
        && may(DbFile::Main, t.menu, &TablePrivileges::remove);

    // The owner of the menu table and a role above the policies work with every menu.
    Database &main = store.mainDatabase();
    // USAGE on the owner covers the owner itself and roles that inherit from it. The join with
    // pg_roles is narrowed to current_user, so the result is a single value for the one table.
    auto unbound = main.scalar(u"SELECT pg_has_role(c.relowner, 'USAGE') OR r.rolsuper OR r.rolbypassrls"
                               " FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace,"
                               " pg_catalog.pg_roles r WHERE n.nspname = ? AND c.relname = ? AND r.rolname = current_user"_s,
                               {main.schema(), t.menu});
    if (!unbound)
        return unbound.error();
    // Only the limit by point is skipped; the catalogue and menu flags found above still stand.
    if (unbound->toBool())
        return rights;
    QList<int> points;
    if (auto s = program->select(u"SELECT point_id FROM %1 WHERE role_name = current_user ORDER BY point_id"_s.arg(
                                     program->table(serverTables::kKitchenPoints)),
                                 {}, [&](const Database::Row &r) { points << r.value(0).toInt(); });
        !s)
        return s.error();
    // No rows means the role is not a kitchen, and the reader policy shows it every menu, so
    // everyPointOfSale stays true.
    if (!points.isEmpty()) {
        rights.everyPointOfSale = false;
        rights.pointsOfSale = points;
    }
    return rights;
}

} // namespace data
