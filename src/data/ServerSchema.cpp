/*
 * Finds out whether a PostgreSQL database holds a data root's schemas, and creates them. The path
 * is to parse the URI, open one connection, count the schemas, and go on to creation only when the
 * count is zero. The Database objects used during creation all wrap that one connection, so
 * whatever they run joins the same transaction. The program's schema comes first because the menu
 * policies created later read its kitchen points table.
 */
#include "data/ServerSchema.h"

#include "data/Connection.h"
#include "data/Database.h"
#include "data/MainDatabaseColumns.h"

using namespace Qt::StringLiterals;

namespace data {

namespace {

QStringList allSchemas()
{
    return {programSchema(), serverSchema(DbFile::Main), serverSchema(DbFile::Products), serverSchema(DbFile::BlList)};
}

// The kitchen's own points of sale, as the menu table's policy reads them.
QString ownPointsCondition()
{
    // current_user is evaluated when a query runs, so one policy serves all kitchens. The subquery
    // runs with the rights of the querying role, which therefore needs SELECT on the kitchen
    // points table.
    return u"%1 IN (SELECT point_id FROM %2.%3 WHERE role_name = current_user)"_s.arg(
        quoteIdent(savedMenus::kPointOfSaleId), quoteIdent(programSchema()), quoteIdent(serverTables::kKitchenPoints));
}

} // namespace

// Opens no transaction itself: after a failure the earlier statements stay in effect unless the
// caller wrapped the call in inTransaction.
shell::Status runStatements(Database &db, const QStringList &statements)
{
    for (const QString &sql : statements) {
        if (auto s = db.run(sql); !s)
            return s;
    }
    return {};
}

shell::Result<ServerLook> lookAtServer(const DataRoot &root)
{
    auto connection = connectToServer(root);
    if (!connection)
        return connection.error();
    auto contents = serverContents(*connection);
    if (!contents)
        return contents.error();
    return ServerLook{*connection, *contents};
}

shell::Result<std::shared_ptr<Connection>> connectToServer(const DataRoot &root)
{
    auto address = parseServerAddress(root.serverUri);
    if (!address)
        return address.error();
    return Connection::openServer(*address);
}

shell::Result<ServerContents> serverContents(const std::shared_ptr<Connection> &connection)
{
    auto probe = Database::onSchema(connection, QString(), connection->label());
    // The names are bound as one comma-separated string that the server splits, so no schema name
    // may hold a comma. pg_namespace lists schemas even to a role with no rights on them.
    auto found = probe->scalar(u"SELECT count(*) FROM pg_catalog.pg_namespace WHERE nspname = ANY (string_to_array(?, ','))"_s,
                               {allSchemas().join(u',')});
    if (!found)
        return found.error();
    // Schema names are unique in a database, so of the four, 0 found gives None, 4 gives All and 1
    // to 3 give Some.
    const int n = found->toInt();
    return n == 0 ? ServerContents::None : n == int(allSchemas().size()) ? ServerContents::All : ServerContents::Some;
}

std::unique_ptr<Database> serverDatabase(const std::shared_ptr<Connection> &connection, const DataRoot &root,
                                         DbFile file)
{
    return Database::onSchema(connection, serverSchema(file), root.dbPath(file));
}

std::unique_ptr<Database> programDatabase(const std::shared_ptr<Connection> &connection, const DataRoot &root)
{
    return Database::onSchema(connection, programSchema(), root.serverUri + u", схема "_s + programSchema());
}

// CREATE SCHEMA fails on a name that exists, so the caller must have found none of the schemas.
shell::Status createServerSchemas(Database &program, const TableNames &names, const TemplateFiles &templates,
                                  int codeOffset)
{
    const std::shared_ptr<Connection> &connection = program.sharedConnection();
    return inTransaction(program, [&]() -> shell::Status {
        const QString own = quoteIdent(programSchema());
        if (auto s = runStatements(program,
                            {u"CREATE SCHEMA "_s + own,
                             u"CREATE TABLE %1.schema_version (schema_name text PRIMARY KEY, version integer NOT NULL)"_s
                                 .arg(own),
                             u"CREATE TABLE %1.%2 (name text PRIMARY KEY, content bytea NOT NULL)"_s.arg(
                                 own, quoteIdent(serverTables::kTemplates)),
                             u"CREATE TABLE %1.%2 (role_name text NOT NULL, point_id integer NOT NULL,"
                             " PRIMARY KEY (role_name, point_id))"_s.arg(own, quoteIdent(serverTables::kKitchenPoints))});
            !s)
            return s;
        DataRoot described;
        described.serverUri = connection->label();
        for (DbFile file : {DbFile::Main, DbFile::Products, DbFile::BlList}) {
            auto db = serverDatabase(connection, described, file);
            if (auto s = createSchema(*db, file, names); !s)
                return s;
            if (file == DbFile::BlList) {
                if (auto s = writeCodeOffset(*db, codeOffset); !s)
                    return s;
            }
            if (file == DbFile::Main) {
                // Kitchens see and write the menus of their own points of sale; every other role
                // that may read the table reads all of it. The owner is not bound by the policies.
                const QString menu = db->table(names.menu);
                // Policies on a table combine with OR. A role with point 3 passes the first for
                // rows of point 3 and fails the second; a role without points passes only the
                // second, which allows SELECT alone, so its inserts are refused and its updates
                // and deletes find no row. WITH CHECK keeps a kitchen from storing a menu under
                // another point.
                if (auto s = runStatements(*db, {u"ALTER TABLE %1 ENABLE ROW LEVEL SECURITY"_s.arg(menu),
                                          u"CREATE POLICY kitchen_menus ON %1 USING (%2) WITH CHECK (%2)"_s.arg(
                                              menu, ownPointsCondition()),
                                          u"CREATE POLICY reader_menus ON %1 FOR SELECT USING (NOT EXISTS"
                                          " (SELECT 1 FROM %2.%3 WHERE role_name = current_user))"_s.arg(
                                              menu, own, quoteIdent(serverTables::kKitchenPoints))});
                    !s)
                    return s;
            }
        }
        // These go through exec with bound values, since runStatements takes none and the content
        // is binary.
        for (auto it = templates.cbegin(); it != templates.cend(); ++it) {
            if (auto n = program.exec(u"INSERT INTO %1 (name, content) VALUES (?, ?)"_s.arg(
                                          program.table(serverTables::kTemplates)),
                                      {it.key(), it.value()});
                !n)
                return n.error();
        }
        return {};
    });
}

shell::Status createServerDataRoot(const DataRoot &root, const TemplateFiles &templates, int codeOffset)
{
    auto server = lookAtServer(root);
    if (!server)
        return server.error();
    // Some is refused like All: a partial set is never completed here, and nothing has been
    // written yet.
    if (server->contents != ServerContents::None)
        return shell::Error(u"В базе данных «%1» уже есть данные Себестоя (схемы %2): новые не созданы."_s.arg(
                                root.serverUri, allSchemas().join(u", "_s)),
                            root.serverUri);
    auto program = programDatabase(server->connection, root);
    return createServerSchemas(*program, root.tables, templates, codeOffset);
}

} // namespace data
