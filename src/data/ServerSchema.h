#pragma once
// A data root on a PostgreSQL server: the three schemas db101, db011 and bl_base with the tables
// of the three files, and the program's own schema with the schema versions, the workbook
// templates every kitchen prints with, and the points of sale of each kitchen role.

#include "data/DataRoot.h"
#include "shell/Result.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>

namespace data {

class Connection;
class Database;

// The workbook templates by file name ("calc.xltx" -> its bytes).
using TemplateFiles = QMap<QString, QByteArray>;

// Connects to the server of `root` (a URI without a password).
shell::Result<std::shared_ptr<Connection>> connectToServer(const DataRoot &root);

// Which of the schemas of a server data root the database holds.
enum class ServerContents { None, Some, All };
shell::Result<ServerContents> serverContents(const std::shared_ptr<Connection> &connection);

// A connection to the server of `root` and what its database holds.
struct ServerLook
{
    std::shared_ptr<Connection> connection;
    ServerContents contents = ServerContents::None;
};
shell::Result<ServerLook> lookAtServer(const DataRoot &root);

// Statements without values, one after the other; the first failure stops them.
shell::Status runStatements(Database &db, const QStringList &statements);

// Creates a whole server data root in a database that holds none of its schemas, in one
// transaction (joining one that runs): the schemas, tables, indexes and the row-level policy of
// the menu table, the installation offset and the templates.
shell::Status createServerSchemas(Database &program, const TableNames &names, const TemplateFiles &templates,
                                  int codeOffset);
// The same on the server of `root`, refusing a database that already holds any of the schemas.
shell::Status createServerDataRoot(const DataRoot &root, const TemplateFiles &templates, int codeOffset = 0);

// The Database of one schema of a server connection; `root` names it in messages.
std::unique_ptr<Database> serverDatabase(const std::shared_ptr<Connection> &connection, const DataRoot &root,
                                         DbFile file);
// The program's own schema of a server connection.
std::unique_ptr<Database> programDatabase(const std::shared_ptr<Connection> &connection, const DataRoot &root);

// Names of the program's tables on the server.
namespace serverTables {
inline const QString kTemplates = QStringLiteral("templates");          // name text key, content bytea
inline const QString kKitchenPoints = QStringLiteral("kitchen_points"); // role_name text, point_id integer
} // namespace serverTables

} // namespace data
