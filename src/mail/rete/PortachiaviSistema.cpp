// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/rete/PortachiaviSistema.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

// Runs a job to its end; the event loop keeps the program alive meanwhile, as a modal
// dialog would.
void esegui(QKeychain::Job &job)
{
    // Set by the handler so that a job finishing inside start() is noticed: quit() on a loop not
    // yet running has no effect, and exec() would then wait for a signal already gone.
    bool finito = false;
    QEventLoop ciclo;
    QObject::connect(&job, &QKeychain::Job::finished, &ciclo, [&] {
        finito = true;
        ciclo.quit();
    });
    // The callers keep the job on the stack and read its error afterwards, so it must not delete
    // itself when finished.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.start();
    if (!finito)
        ciclo.exec();
}

} // namespace

PortachiaviSistema::PortachiaviSistema(QString servizio) : m_servizio(std::move(servizio)) {}

Portachiavi::Esito PortachiaviSistema::leggi(const QString &chiave, QString &password)
{
    QKeychain::ReadPasswordJob job(m_servizio);
    job.setKey(chiave);
    esegui(job);
    // `password` is written only on success; a missing entry is told apart from every other
    // failure.
    switch (job.error()) {
    case QKeychain::NoError:
        password = job.textData();
        return Esito::Ok;
    case QKeychain::EntryNotFound:
        return Esito::NonTrovata;
    default:
        return Esito::NonDisponibile;
    }
}

bool PortachiaviSistema::scrivi(const QString &chiave, const QString &password)
{
    QKeychain::WritePasswordJob job(m_servizio);
    job.setKey(chiave);
    job.setTextData(password);
    esegui(job);
    return job.error() == QKeychain::NoError;
}

bool PortachiaviSistema::elimina(const QString &chiave)
{
    QKeychain::DeletePasswordJob job(m_servizio);
    job.setKey(chiave);
    esegui(job);
    // An entry that is already absent counts as deleted, so deleting twice succeeds.
    return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}
