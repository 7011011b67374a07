// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Riservatezza.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

namespace Riservatezza {

namespace {

// Keeps data folders and files closed to group and others by Unix permission bits; under Q_OS_WIN
// only the folder making and the path test do any work. creaCartella() and rendiRiservato() act on
// what they are given, while proteggiDati() goes through an existing data folder and uses aperto()
// to pick the entries that still carry group or other bits. dentro() changes nothing: it compares
// two paths after reale() has resolved them.
constexpr QFileDevice::Permissions kProprietario =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kAltri = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;

// Called only from the non-Windows branch of proteggiDati(), hence the attribute. Links are ruled
// out first because permissions() would report those of their target.
[[maybe_unused]] bool aperto(const QFileInfo &info)
{
    return !info.isSymLink() && (info.permissions() & kAltri);
}

// The path as it really lies: the deepest part that exists with its links resolved, and
// the rest as written.
QString reale(const QString &percorso)
{
    QString esistente = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(percorso)).absoluteFilePath());
    QString resto;
    // With only /a existing, /a/b/c ends as esistente "/a" and resto "/b/c". The root is its own
    // parent, which ends the climb.
    while (!QFileInfo::exists(esistente)) {
        const QFileInfo info(esistente);
        const QString su = info.absolutePath();
        if (su == esistente)
            break;
        resto.prepend(u'/' + info.fileName());
        esistente = su;
    }
    // canonicalFilePath() is empty for a path that does not exist; the cleaned path then stands
    // in.
    const QString canonico = QFileInfo(esistente).canonicalFilePath();
    return (canonico.isEmpty() ? esistente : canonico) + resto;
}

} // namespace

bool creaCartella(const QString &cartella)
{
    const QString pulita =
        QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(cartella)).absoluteFilePath());
    QStringList mancanti;
    // Missing parents are put in front, so the loop below makes the outermost first: mkdir() makes
    // one level only.
    for (QString p = pulita; !QFileInfo::exists(p);) {
        mancanti.prepend(p);
        const QString su = QFileInfo(p).absolutePath();
        if (su == p)
            break;
        p = su;
    }
    for (const QString &c : std::as_const(mancanti)) {
#ifdef Q_OS_WIN
        QDir().mkdir(c);
#else
        QDir().mkdir(c, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
    }
    // The mkdir() results are not used: the disk gives the answer, so a folder that was already
    // there counts too.
    return QFileInfo(pulita).isDir();
}

void rendiRiservato(QFileDevice &file)
{
#ifdef Q_OS_WIN
    Q_UNUSED(file);
#else
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

void rendiRiservato(const QString &percorso)
{
#ifdef Q_OS_WIN
    Q_UNUSED(percorso);
#else
    const QFileInfo info(percorso);
    // setPermissions() follows links and would change the target.
    if (info.isSymLink() || !info.exists())
        return;
    // The owner keeps what it had; a folder or file of someone else stays as it is.
    QFile::setPermissions(percorso, info.permissions() & kProprietario);
#endif
}

void proteggiDati(const QString &cartellaDati)
{
#ifdef Q_OS_WIN
    Q_UNUSED(cartellaDati);
#else
    const QDir dati(cartellaDati);
    for (const QString &nome : {QStringLiteral("Data"), QStringLiteral("Fatture")}) {
        const QFileInfo cartella(dati.filePath(nome));
        if (!cartella.isDir() || !aperto(cartella))
            continue;
        rendiRiservato(cartella.filePath());
        // Without the FollowSymlinks flag the walk does not enter linked folders.
        QDirIterator it(cartella.filePath(),
                        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (aperto(it.fileInfo()))
                rendiRiservato(it.filePath());
        }
    }
    const QFileInfoList sciolti =
        dati.entryInfoList({QStringLiteral("MailText.txt"), QStringLiteral("Exp*.pdf")},
                           QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : sciolti)
        if (aperto(file))
            rendiRiservato(file.filePath());
#endif
}

bool dentro(const QString &percorso, const QString &cartella)
{
    if (percorso.isEmpty() || cartella.isEmpty())
        return false;
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity maiuscole = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity maiuscole = Qt::CaseSensitive;
#endif
    const QString p = reale(percorso);
    QString c = reale(cartella);
    if (p.compare(c, maiuscole) == 0)
        return true;
    // The closing slash keeps a sibling out: "/dati2/x" starts with "/dati" but not with "/dati/".
    // The root already ends in one.
    if (!c.endsWith(u'/'))
        c += u'/';
    return p.startsWith(c, maiuscole);
}

} // namespace Riservatezza
