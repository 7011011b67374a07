// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QString>

class Interazione;

// One copy of the program per data folder: two copies on one folder would overwrite each
// other's registers and indexes. The lock is a file in Data/ that lives as long as this
// object; a lock left by a copy whose process is gone (a crash, a power cut) is taken over.
class BloccoCartella
{
  public:
    // The lock file in Data/; never archived, extracted or moved with the data.
    static inline const QString kNomeFile = QStringLiteral("Velbora.lock");
    // True for the lock file and the helper file the lock makes while it takes over a stale one.
    static bool fileDelBlocco(const QString &nome);

    explicit BloccoCartella(const QString &cartellaDati);
    ~BloccoCartella();
    BloccoCartella(const BloccoCartella &) = delete;
    BloccoCartella &operator=(const BloccoCartella &) = delete;

    enum class Esito { Preso, GiaAperto, NonDisponibile };
    // Takes the lock without waiting. NonDisponibile when no lock can be made (a folder that
    // cannot be written): the program then runs as before and the folder's own errors speak.
    Esito prendi();

    // Takes the lock; when another copy holds it, says so and gives false: the program
    // must end without opening anything.
    bool prendiOAvvisa(Interazione &interazione);

    static QString testoGiaAperto(const QString &cartellaDati);

  private:
    QString m_cartella;
    QLockFile m_blocco;
};
