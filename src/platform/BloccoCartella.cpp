// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BloccoCartella.h"
#include "platform/Riservatezza.h"

#include "platform/Interazione.h"

#include <QDir>

BloccoCartella::BloccoCartella(const QString &cartellaDati)
    : m_cartella(cartellaDati), m_blocco(QDir(cartellaDati).filePath(QStringLiteral("Data/") + kNomeFile))
{
    // A copy left open for days still holds its folder: the lock is stale only when its
    // process is gone, never because of its age.
    m_blocco.setStaleLockTime(0);
}

BloccoCartella::~BloccoCartella() = default;

bool BloccoCartella::fileDelBlocco(const QString &nome)
{
    return nome.startsWith(kNomeFile, Qt::CaseInsensitive);
}

BloccoCartella::Esito BloccoCartella::prendi()
{
    if (!Riservatezza::creaCartella(QDir(m_cartella).filePath(QStringLiteral("Data"))))
        return Esito::NonDisponibile;
    // tryLock removes a lock whose process is gone by itself; it is asked again here in
    // case the lock file was left unreadable (a crash while it was being written).
    if (m_blocco.tryLock(0))
        return Esito::Preso;
    if (m_blocco.error() != QLockFile::LockFailedError)
        return Esito::NonDisponibile;
    qint64 pid = 0;
    QString host, applicazione;
    if (!m_blocco.getLockInfo(&pid, &host, &applicazione) && m_blocco.removeStaleLockFile() && m_blocco.tryLock(0))
        return Esito::Preso;
    return Esito::GiaAperto;
}

bool BloccoCartella::prendiOAvvisa(Interazione &interazione)
{
    if (prendi() != Esito::GiaAperto)
        return true;
    interazione.messaggio(nullptr, QStringLiteral("Attenzione"), testoGiaAperto(m_cartella), QMessageBox::Warning,
                          QMessageBox::Ok);
    return false;
}

QString BloccoCartella::testoGiaAperto(const QString &cartellaDati)
{
    return QString::fromUtf8("Velbora è già aperto su questa cartella dati:\n%1\n"
                             "Usare la copia già aperta, oppure chiuderla e avviare di nuovo Velbora.")
        .arg(QDir::toNativeSeparators(cartellaDati));
}
