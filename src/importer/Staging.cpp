#include "importer/Staging.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace importer {

bool FileMover::rename(const QString &from, const QString &to, QString *error)
{
    // std::rename replaces the target in one step, which QFile::rename does not.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = u"не удалось переместить %1 в %2: %3"_s.arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to),
                                                        QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

FileMover &defaultFileMover()
{
    static FileMover mover;
    return mover;
}

QStringList sideFiles(const QString &databaseFile)
{
    return {databaseFile + u"-journal"_s, databaseFile + u"-wal"_s, databaseFile + u"-shm"_s};
}

bool commitFiles(const QString &stageDir, const QString &targetDir, const QStringList &names, FileMover &mover,
                 QString *error, bool *keepStage)
{
    *keepStage = false;
    const QString oldDir = stageDir + u"/old"_s;
    if (!QDir().mkpath(oldDir)) {
        *error = u"не удалось создать папку %1"_s.arg(QDir::toNativeSeparators(oldDir));
        return false;
    }
    const bool targetExisted = QFileInfo(targetDir).isDir();
    if (!targetExisted && !QDir().mkpath(targetDir)) {
        *error = u"не удалось создать папку %1"_s.arg(QDir::toNativeSeparators(targetDir));
        return false;
    }

    struct Move
    {
        QString from;
        QString to;
    };
    QList<Move> done;
    auto move = [&](const QString &from, const QString &to) {
        if (!mover.rename(from, to, error))
            return false;
        done.append({from, to});
        return true;
    };

    bool ok = true;
    for (const QString &name : names) {
        QStringList present{name};
        present += sideFiles(name);
        for (const QString &f : present) {
            if (ok && QFileInfo::exists(targetDir + u'/' + f))
                ok = move(targetDir + u'/' + f, oldDir + u'/' + f);
        }
    }
    for (const QString &name : names) {
        if (ok)
            ok = move(stageDir + u'/' + name, targetDir + u'/' + name);
    }
    if (ok)
        return true;

    // Back out in reverse order.
    QString undoError;
    bool undone = true;
    for (qsizetype i = done.size() - 1; i >= 0; --i) {
        QString e;
        if (!mover.rename(done.at(i).to, done.at(i).from, &e)) {
            undone = false;
            undoError = e;
        }
    }
    if (!targetExisted)
        QDir().rmdir(targetDir);
    if (!undone) {
        *keepStage = true;
        *error += u"; вернуть прежние файлы на место не удалось (%1), они сохранены в %2"_s.arg(
            undoError, QDir::toNativeSeparators(oldDir));
    }
    return false;
}

} // namespace importer
