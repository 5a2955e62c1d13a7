#include "data/ServerAddress.h"

#include <libpq-fe.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace data {

namespace {

// A server that does not answer should not hold the program for ever (libpq waits without end
// unless told).
constexpr int kDefaultConnectTimeoutSeconds = 15;

QString passwordRefusal()
{
    return u"В адресе сервера базы данных указан пароль. Себестой не принимает пароли в адресе: "
           "они попали бы в настройки и в сообщения.\n"
           "Уберите пароль из адреса и сохраните его одним из способов PostgreSQL:\n"
           "• в файле ~/.pgpass (строка «сервер:порт:база:пользователь:пароль», права доступа 0600);\n"
           "• в файле, путь к которому задан переменной окружения PGPASSFILE;\n"
           "• в файле служб ~/.pg_service.conf (адрес вида postgresql:///?service=ИМЯ);\n"
           "или войдите без пароля (peer, Kerberos, сертификат)."_s;
}

} // namespace

bool isServerLocation(const QString &location)
{
    const QString t = location.trimmed();
    return t.startsWith(u"postgresql://"_s, Qt::CaseInsensitive) || t.startsWith(u"postgres://"_s, Qt::CaseInsensitive);
}

QString ServerAddress::driverOptions() const
{
    QStringList parts;
    for (const auto &[key, value] : options) {
        QString quoted = value;
        quoted.replace(u'\\', u"\\\\"_s);
        quoted.replace(u'\'', u"\\'"_s);
        parts << key + u"='"_s + quoted + u'\'';
    }
    return parts.join(u';');
}

shell::Result<ServerAddress> parseServerAddress(const QString &uri)
{
    const QString given = uri.trimmed();
    if (!isServerLocation(given))
        return shell::Error(u"«%1» — не адрес сервера базы данных (ожидается postgresql://…)."_s.arg(given), given);
    char *error = nullptr;
    const QByteArray utf8 = given.toUtf8();
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> parsed(PQconninfoParse(utf8.constData(), &error),
                                                                         &PQconninfoFree);
    if (!parsed) {
        const QString reason = error ? QString::fromUtf8(error).trimmed() : u"недостаточно памяти"_s;
        PQfreemem(error);
        // libpq's message may quote the URI; a URI with a password is refused before it is shown.
        return shell::Error(u"Не удаётся прочитать адрес сервера базы данных:\n%1"_s.arg(reason), QString());
    }
    ServerAddress a;
    a.uri = given;
    bool timeoutGiven = false;
    for (const PQconninfoOption *o = parsed.get(); o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString key = QString::fromUtf8(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (key == u"password")
            return shell::Error(passwordRefusal(), QString());
        if (key == u"host")
            a.host = value;
        else if (key == u"port" && !value.contains(u','))
            a.port = value.toInt();
        else if (key == u"dbname")
            a.database = value;
        else if (key == u"user")
            a.user = value;
        else {
            // The driver passes these on as they are (a list of ports of several hosts among
            // them). It splits its options at ";". splits its options at ";".
            if (value.contains(u';'))
                return shell::Error(u"Параметр «%1» адреса сервера содержит «;», который не удаётся передать."_s.arg(key),
                                    given);
            timeoutGiven = timeoutGiven || key == u"connect_timeout";
            a.options.append({key, value});
        }
    }
    if (!timeoutGiven)
        a.options.append({u"connect_timeout"_s, QString::number(kDefaultConnectTimeoutSeconds)});
    // What the server's administrator sees in pg_stat_activity.
    a.options.append({u"fallback_application_name"_s, u"sebestoy"_s});
    return a;
}

} // namespace data
