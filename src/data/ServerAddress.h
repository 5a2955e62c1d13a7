#pragma once
// A data root on a PostgreSQL server, named by a libpq connection URI
// (postgresql://[user@]host[:port]/dbname[?param=value&...]) wherever a data root is given.
// The URI is read by libpq's own parser, so every form libpq accepts works (a socket folder as
// host, several hosts, service=..., sslmode=...). A password is never taken from the URI:
// libpq finds it in ~/.pgpass, the file PGPASSFILE names, or a service file.

#include "shell/Result.h"

#include <QList>
#include <QPair>
#include <QString>

namespace data {

// True when `location` names a server data root rather than a folder.
bool isServerLocation(const QString &location);

struct ServerAddress
{
    QString uri;      // as given (it holds no password)
    QString host;     // empty: libpq's default (the local socket, PGHOST)
    int port = -1;    // -1: libpq's default
    QString database; // empty: libpq's default (the user name, PGDATABASE)
    QString user;     // empty: libpq's default (the login name, PGUSER)
    // Every other parameter given (sslmode, service, connect_timeout, ...), for the driver.
    QList<QPair<QString, QString>> options;

    // The driver's connection options: key=value pairs separated by ";".
    QString driverOptions() const;
};

// Reads a server URI. Refuses one with a password (the message says where to keep it), one
// libpq cannot read, and a parameter value the driver cannot pass on.
shell::Result<ServerAddress> parseServerAddress(const QString &uri);

} // namespace data
