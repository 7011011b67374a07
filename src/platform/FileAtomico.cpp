// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileAtomico.h"

#include "platform/Riservatezza.h"

FileAtomico::Accesso FileAtomico::accessoIn(const QString &percorso, const QString &cartellaDati)
{
    return Riservatezza::dentro(percorso, cartellaDati) ? Accesso::Riservato : Accesso::Comune;
}

bool FileAtomico::open(OpenMode modo)
{
    if (!QSaveFile::open(modo | QIODevice::Unbuffered))
        return false;
    // Before the first byte, and over what a replaced file had: the temporary file is the
    // one that becomes the file.
    if (m_accesso == Accesso::Riservato)
        Riservatezza::rendiRiservato(*this);
    return true;
}

qint64 FileAtomico::writeData(const char *dati, qint64 lunghezza)
{
    if (m_fallita)
        return -1;
    // A write may take only part of the bytes (the disk fills up in the middle); the rest is
    // tried again, which then reports the cause.
    qint64 scritti = 0;
    while (scritti < lunghezza) {
        const qint64 n = QSaveFile::writeData(dati + scritti, lunghezza - scritti);
        if (n <= 0) {
            m_fallita = true;
            return -1;
        }
        scritti += n;
    }
    return scritti;
}

bool FileAtomico::conferma()
{
    if (!isOpen())
        return false;
    if (!m_fallita && (!flush() || error() != QFileDevice::NoError))
        m_fallita = true;
    if (m_fallita)
        cancelWriting(); // commit() then removes the temporary file
    return commit() && !m_fallita;
}
