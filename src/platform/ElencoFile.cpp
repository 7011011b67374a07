// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ElencoFile.h"

#include <QDirIterator>
#include <QFile>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace ElencoFile {

QStringList nomi(const QString &cartella, const QString &prefisso)
{
    QStringList elenco;
#ifdef Q_OS_UNIX
    // Names are compared as the bytes the file system holds; only those that match are
    // decoded, and only entries of unknown kind or links cost a stat().
    const QByteArray percorso = QFile::encodeName(cartella);
    const QByteArray inizio = QFile::encodeName(prefisso);
    DIR *dir = opendir(percorso.constData());
    if (!dir)
        return elenco;
    while (const dirent *voce = readdir(dir)) {
        const char *nome = voce->d_name;
        if (qstrncmp(nome, inizio.constData(), size_t(inizio.size())) != 0 || nome[0] == '.')
            continue;
        bool file = voce->d_type == DT_REG;
        if (voce->d_type == DT_LNK || voce->d_type == DT_UNKNOWN) {
            struct stat info;
            const QByteArray completo = percorso + '/' + nome;
            file = ::stat(completo.constData(), &info) == 0 && S_ISREG(info.st_mode);
        }
        if (file)
            elenco << QFile::decodeName(nome);
    }
    closedir(dir);
#else
    QDirIterator it(cartella, {prefisso + u'*'}, QDir::Files | QDir::CaseSensitive);
    while (it.hasNext()) {
        it.next();
        elenco << it.fileName();
    }
#endif
    return elenco;
}

} // namespace ElencoFile
