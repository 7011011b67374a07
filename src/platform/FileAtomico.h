// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSaveFile>

// The file every save of the program writes through: a QSaveFile that is always opened
// unbuffered and whose writes go on until every byte is on disk. QSaveFile alone keeps the
// last bytes in its buffer until commit(), and a failure there (a full disk) is not reported,
// so a short file would replace the good one. Here a short or failed write of any part makes
// conferma() fail and leaves the previous file exactly as it was.
class FileAtomico : public QSaveFile
{
public:
    // Who may read the file written.
    enum class Accesso {
        // The user alone (Riservatezza): every file of the data folder.
        Riservato,
        // As the system makes new files; a file replaced keeps its own permissions. For files
        // the user saves where they choose, outside the data folder.
        Comune,
    };

    explicit FileAtomico(const QString &percorso, Accesso accesso = Accesso::Riservato)
        : QSaveFile(percorso), m_accesso(accesso)
    {
    }

    // Riservato for a file that lies in the data folder, else Comune.
    static Accesso accessoIn(const QString &percorso, const QString &cartellaDati);

    // Opens for writing (always unbuffered); false when the file cannot be created.
    bool apri() { return open(QIODevice::WriteOnly); }
    bool open(OpenMode modo) override;

    // Renames the written file over the old one only when every write succeeded. After a
    // failure the temporary file is removed and the old file stays; scritturaFallita() tells
    // a refused write apart from a failed rename.
    bool conferma();
    bool scritturaFallita() const { return m_fallita; }

protected:
    qint64 writeData(const char *dati, qint64 lunghezza) override;

private:
    Accesso m_accesso;
    bool m_fallita = false;
};
