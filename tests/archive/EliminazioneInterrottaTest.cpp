// SPDX-License-Identifier: GPL-3.0-or-later
// A deletion killed at any moment: a real child process is ended with SIGKILL at a named
// point, then the start-up recovery reads the folder. The archive must be either as before
// the deletion or as after it, every index row with its pair and every pair with its row.
#include "AmbienteArchivio.h"

#include "app/RecuperoAvvio.h"
#include "archive/EliminazioneFattura.h"

#include <QProcess>

namespace {

class EliminazioneInterrotta : public AmbienteArchivio
{
protected:
    const int anno = QDate::currentDate().year();

    // 50 invoices; most of one customer on few dates, so that a new name is often the old
    // name of the invoice before it.
    QList<Voce> cinquanta() const
    {
        QList<Voce> voci;
        for (int n = 1; n <= 50; ++n)
            voci.append({n, n % 7 == 0 ? QStringLiteral("Beta srl") : QStringLiteral("Alfa snc"),
                         QDate(anno, 1, 1 + n / 10)});
        return voci;
    }

    enum class Stato { Prima, DopoRinumerate, DopoSenzaRinumerare, Altro };

    // The invariant, and which state the folder is in. Each invoice's lines carry "Art<n>"
    // with its first number, so the test sees which pair each row leads to.
    Stato stato()
    {
        EXPECT_FALSE(QFileInfo::exists(EliminazioneFattura::percorsoGiornale(cartella())));
        const QString indice = IndiceAnno::percorsoIndice(cartella(), QString::number(anno));
        Table t(QStringLiteral("Indice"));
        t.loadFromFile(indice);
        QStringList attesi, numeri, originali;
        for (int i = 0; i < t.rowCount(); ++i) {
            t.moveTo(i);
            const int n = t.fieldByName(QStringLiteral("Fattura")).asInteger();
            const QString b = IndiceAnno::nomeFileFattura(n, t.fieldByName(QStringLiteral("Denominazione")).asString(),
                                                         t.fieldByName(QStringLiteral("Data")).asDate());
            attesi << b + QStringLiteral(".aft") << b + QStringLiteral(".cft");
            Table righe(QStringLiteral("Righe"));
            if (QFileInfo::exists(percorso(QStringLiteral("Fatture/") + b + QStringLiteral(".aft"))))
                righe.loadFromFile(percorso(QStringLiteral("Fatture/") + b + QStringLiteral(".aft")));
            numeri << QString::number(n);
            originali << (righe.isEmpty() ? QStringLiteral("?") : righe.fieldByName(QStringLiteral("Nome")).asString().mid(3));
        }
        attesi.sort();
        QStringList presenti = QDir(percorso(QStringLiteral("Fatture"))).entryList(QDir::Files);
        presenti.sort();
        EXPECT_EQ(presenti, attesi) << "every row with its pair, every file with its row";

        QStringList da1a50, da2a50, da1a49;
        for (int n = 1; n <= 50; ++n) {
            da1a50 << QString::number(n);
            if (n > 1)
                da2a50 << QString::number(n);
            if (n < 50)
                da1a49 << QString::number(n);
        }
        if (numeri == da1a50 && originali == da1a50)
            return Stato::Prima;
        if (numeri == da1a49 && originali == da2a50)
            return Stato::DopoRinumerate;
        if (numeri == da2a50 && originali == da2a50)
            return Stato::DopoSenzaRinumerare;
        ADD_FAILURE() << "numbers " << numeri.join(u' ').toStdString() << "\nfiles of "
                      << originali.join(u' ').toStdString();
        return Stato::Altro;
    }

    // Deletes invoice 1 in a child process killed at `momento` (the `volte`-th time).
    void uccisaA(const QString &momento, int volte, bool rinumera)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(VELBORA_BINARY_DIR "/tests/velbora_eliminazione_interrotta"),
                {cartella(), QString::number(anno), QStringLiteral("1"),
                 rinumera ? QStringLiteral("si") : QStringLiteral("no"), momento, QString::number(volte)});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << "not killed, exit code " << p.exitCode();
    }
};

TEST_F(EliminazioneInterrotta, OgniMomentoLasciaPrimaODopo)
{
    // Deleting invoice 1 of 50 with renumbering: 2 files moved away, then 49 pairs through a
    // temporary name each (renames 1-98) and to their new names (99-196).
    const struct
    {
        const char *momento;
        int volte;
        bool rinumera;
        Stato atteso;
    } casi[] = {
        {"domanda", 1, true, Stato::Prima},
        {"giornale", 1, true, Stato::DopoRinumerate},
        {"rimossa", 1, true, Stato::DopoRinumerate},
        {"rinomina", 1, true, Stato::DopoRinumerate},
        {"rinomina", 2, true, Stato::DopoRinumerate},
        {"rinomina", 57, true, Stato::DopoRinumerate},
        {"rinomina", 98, true, Stato::DopoRinumerate},
        {"fase 2", 1, true, Stato::DopoRinumerate},
        {"rinomina", 99, true, Stato::DopoRinumerate},
        {"rinomina", 150, true, Stato::DopoRinumerate},
        {"rinomina", 196, true, Stato::DopoRinumerate},
        {"prima del salvataggio", 1, true, Stato::DopoRinumerate},
        {"dopo il salvataggio", 1, true, Stato::DopoRinumerate},
        {"domanda", 1, false, Stato::Prima},
        {"rimossa", 1, false, Stato::DopoSenzaRinumerare},
        {"prima del salvataggio", 1, false, Stato::DopoSenzaRinumerare},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.momento) + " " + std::to_string(c.volte) + (c.rinumera ? " si" : " no"));
        QDir(percorso(QStringLiteral("Data"))).removeRecursively();
        QDir(percorso(QStringLiteral("Fatture"))).removeRecursively();
        scriviAnno(anno, cinquanta());
        uccisaA(QString::fromUtf8(c.momento), c.volte, c.rinumera);
        if (c.atteso != Stato::Prima)
            EXPECT_TRUE(QFileInfo::exists(EliminazioneFattura::percorsoGiornale(cartella())));

        QStringList rapporto;
        RecuperoAvvio::esegui(cartella(), rapporto);
        EXPECT_EQ(stato(), c.atteso);
        EXPECT_EQ(rapporto.size(), c.atteso == Stato::Prima ? 0 : 1) << s(rapporto.join(u'\n'));
        for (const QString &riga : rapporto)
            EXPECT_TRUE(riga.contains(QStringLiteral("«Fattura1 - Alfa snc (1-1-%1)»").arg(anno))) << s(riga);
    }
}

// The whole program started on a folder left by a kill finishes the deletion before its
// window shows, and says so in one message.
TEST_F(EliminazioneInterrotta, LAvvioCompletaEDice)
{
    scriviAnno(anno, cinquanta());
    uccisaA(QStringLiteral("rinomina"), 120, true);
    ui.attendiMessaggio(RecuperoAvvio::testoRapporto(
        {QStringLiteral("L'eliminazione della fattura «Fattura1 - Alfa snc (1-1-%1)» era stata interrotta: ora è "
                        "completata, con i nuovi numeri delle fatture successive del %1.")
             .arg(anno)}));
    avvia();
    ui.verifica();
    EXPECT_EQ(ui.messaggi.last().didascalia, QStringLiteral("Attenzione"));
    EXPECT_EQ(stato(), Stato::DopoRinumerate);
}

// When the next start cannot finish (a new name was taken meanwhile), every file goes back:
// the deletion did not happen.
TEST_F(EliminazioneInterrotta, UnaRipresaImpossibileRimetteTuttoComePrima)
{
    scriviAnno(anno, cinquanta());
    uccisaA(QStringLiteral("fase 2"), 1, true);
    // Invoice 10 (of 2 January) is to become number 9, a name no invoice had.
    const QString occupato = base(9, QStringLiteral("Alfa snc"), QDate(anno, 1, 2)) + QStringLiteral(".cft");
    ASSERT_FALSE(QFileInfo::exists(occupato));
    scriviFile(QDir(cartella()).relativeFilePath(occupato), "di un altro");

    QStringList rapporto;
    RecuperoAvvio::esegui(cartella(), rapporto);
    ASSERT_EQ(rapporto.size(), 2) << s(rapporto.join(u'\n'));
    EXPECT_TRUE(rapporto[0].contains(QStringLiteral("è stata annullata"))) << s(rapporto[0]);
    // The file in the way has no row either: it goes aside too.
    EXPECT_TRUE(rapporto[1].contains(QFileInfo(occupato).completeBaseName())) << s(rapporto[1]);
    EXPECT_TRUE(QFileInfo::exists(percorso(QStringLiteral("Fatture/Recuperate/")) + QFileInfo(occupato).fileName()));
    EXPECT_EQ(stato(), Stato::Prima);
}

// A commit killed between an invoice's files and its index row leaves a pair without a row:
// the start moves the current year's such files aside, never deletes them, and names them.
TEST_F(EliminazioneInterrotta, LAvvioSpostaDaParteLeCoppieSenzaRiga)
{
    const QList<Voce> voci{{1, QStringLiteral("Alfa snc"), QDate(anno, 1, 2)}, {2, QStringLiteral("Beta"), QDate(anno, 1, 3)}};
    scriviAnno(anno, voci);
    const Voce gamma{3, QStringLiteral("Gamma"), QDate(anno, 1, 4)};
    const Voce delta{3, QStringLiteral("Delta"), QDate(anno, 1, 5)};
    const Voce vecchia{7, QStringLiteral("Omega"), QDate(anno - 1, 6, 1)};
    scriviFattura(gamma);
    scriviFattura(delta);
    QFile::remove(base(delta) + QStringLiteral(".aft")); // only half of it was written
    scriviFattura(vecchia);                              // another year: not this start's business
    const QString gammaNome = IndiceAnno::nomeFileFattura(3, gamma.denominazione, gamma.data);
    scriviFile(QStringLiteral("Fatture/Recuperate/") + gammaNome + QStringLiteral(".cft"), "recuperata prima");
    const QByteArray gammaCft = [&] {
        QFile f(base(gamma) + QStringLiteral(".cft"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const QString dove = QDir::toNativeSeparators(percorso(QStringLiteral("Fatture/Recuperate/")));
    const auto riga = [&](const Voce &v) {
        return QStringLiteral("La fattura «%1» non era nell'elenco delle fatture del %2: i suoi file sono stati "
                              "spostati nella cartella %3.")
            .arg(IndiceAnno::nomeFileFattura(v.numero, v.denominazione, v.data))
            .arg(anno)
            .arg(dove);
    };
    QStringList righe{riga(gamma), riga(delta)};
    righe.sort(); // in the order the folder lists them
    ui.attendiMessaggio(RecuperoAvvio::testoRapporto(righe));
    avvia();
    ui.verifica();

    QStringList restano = QDir(percorso(QStringLiteral("Fatture"))).entryList(QDir::Files);
    restano.sort();
    QStringList attese;
    for (const Voce &v : voci + QList<Voce>{vecchia})
        attese << IndiceAnno::nomeFileFattura(v.numero, v.denominazione, v.data) + QStringLiteral(".aft")
               << IndiceAnno::nomeFileFattura(v.numero, v.denominazione, v.data) + QStringLiteral(".cft");
    attese.sort();
    EXPECT_EQ(restano, attese);
    QStringList recuperate = QDir(percorso(QStringLiteral("Fatture/Recuperate"))).entryList(QDir::Files);
    recuperate.sort();
    const QString deltaNome = IndiceAnno::nomeFileFattura(3, delta.denominazione, delta.data);
    EXPECT_EQ(recuperate, (QStringList{deltaNome + QStringLiteral(".cft"), gammaNome + QStringLiteral(" (2).aft"),
                                       gammaNome + QStringLiteral(" (2).cft"), gammaNome + QStringLiteral(".cft")}));
    QFile spostata(percorso(QStringLiteral("Fatture/Recuperate/") + gammaNome + QStringLiteral(" (2).cft")));
    ASSERT_TRUE(spostata.open(QIODevice::ReadOnly));
    EXPECT_EQ(spostata.readAll(), gammaCft);
}

} // namespace
