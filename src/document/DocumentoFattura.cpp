// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/DocumentoFattura.h"

#include "modulodati/TDC.h"
#include "document/ValoriFattura.h"
#include "platform/Errore.h"
#include "platform/Interazione.h"
#include "report/AnteprimaReport.h"
#include "report/Esportazione.h"
#include "report/Stampa.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRegularExpression>

const QString DocumentoFattura::kTitolo = QStringLiteral("Velbora Print");

bool DocumentoFattura::haEstensione(const QString &nomeFile)
{
    // Two to five letters or digits, from a letter: "fattura.pdf", "copia.html". The one
    // letter after a company form's last dot (S.p.A, S.r.l) is part of the name.
    static const QRegularExpression estensione(QStringLiteral("^[A-Za-z][A-Za-z0-9]{1,4}$"));
    return estensione.match(QFileInfo(nomeFile).suffix()).hasMatch();
}

DocumentoFattura::DocumentoFattura(TDC &dc, Interazione &ui, QWidget *finestra)
    : QObject(finestra), m_ui(ui), m_finestra(finestra), m_cartellaDati(dc.cartellaProgramma()), m_anteprima(new AnteprimaReport)
{
    m_anteprima->setObjectName(QStringLiteral("ReportPreview"));
    Report.titolo = kTitolo;
    Report.impostaSorgenti(ValoriFattura::sorgenti(dc));
    Report.impostaRichiestaValore(
        [&dc](const QString &nome, QVariant &valore) { ValoriFattura::ReportGetValue(dc, nome, valore); });
}

DocumentoFattura::~DocumentoFattura() = default;

QStringList DocumentoFattura::filtriEsportazione()
{
    return {QStringLiteral("File PDF (*.pdf)"), QStringLiteral("File RTF (*.rtf)"), QStringLiteral("File TXT (*.txt)"),
            QStringLiteral("File HTML (*.html)"), QStringLiteral("File CSV (*.csv)")};
}

bool DocumentoFattura::caricaModello(const QString &percorso)
{
    if (!QFileInfo::exists(percorso))
        return false;
    QString errore;
    if (!Report.caricaModello(percorso, &errore))
        throw Errore(errore);
    return true;
}

Report::ReportPreparato DocumentoFattura::prepara() const { return Report.prepara(); }

void DocumentoFattura::preparaEMostra()
{
    const Report::ReportPreparato p = Report.prepara();
    if (!p.isEmpty())
        m_anteprima->impostaReport(p);
}

void DocumentoFattura::svuota()
{
    m_anteprima->svuota();
}

void DocumentoFattura::zoomAvanti() { m_anteprima->zoomAvanti(); }
void DocumentoFattura::zoomIndietro() { m_anteprima->zoomIndietro(); }
void DocumentoFattura::larghezzaPagina() { m_anteprima->larghezzaPagina(); }
void DocumentoFattura::zoomFisso(int percento) { m_anteprima->zoomFisso(percento); }
void DocumentoFattura::paginaPrecedente() { m_anteprima->paginaPrecedente(); }
void DocumentoFattura::paginaSuccessiva() { m_anteprima->paginaSuccessiva(); }

void DocumentoFattura::stampa()
{
    Report::stampaAnteprima(*m_anteprima, m_ui, m_finestra, stampante,
                            QStringLiteral("Impossibile stampare la fattura"));
}

void DocumentoFattura::impostaStampante() { m_ui.impostaStampante(m_finestra, &stampante.printer()); }

QString DocumentoFattura::esporta(const QString &cartella, const QString &nomeFattura)
{
    const QStringList filtri = filtriEsportazione();
    QString filtro = filtri.value(indiceTipoEsportazione - 1, filtri.first());
    // The invoice's whole name plus the type's extension: the name's own dots (S.p.A.) are
    // no extension, and the dialog swaps only the one added here when the type changes.
    const QString aggiunta =
        nomeFattura.isEmpty() ? QString() : Report::estensione(Report::FormatoEsportazione(indiceTipoEsportazione));
    const QString proposto = cartella + nomeFattura + aggiunta;
    QString nome = m_ui.fileDaSalvare(m_finestra, QStringLiteral("Esporta Fattura"), proposto,
                                      filtri.join(QStringLiteral(";;")), &filtro);
    if (nome.isEmpty())
        return {};
    const int i = filtri.indexOf(filtro);
    if (i >= 0)
        indiceTipoEsportazione = i + 1;
    const auto formato = Report::FormatoEsportazione(indiceTipoEsportazione);
    if (!aggiunta.isEmpty() && QDir::cleanPath(QDir::fromNativeSeparators(nome)) == QDir::cleanPath(proposto)) {
        // The name as proposed: its extension is the program's and follows the chosen type.
        nome.chop(aggiunta.size());
        nome += Report::estensione(formato);
    } else if (!haEstensione(nome)) {
        // A name without an extension gets the chosen type's; a name with another one keeps
        // it, and the content still follows the chosen type.
        nome += Report::estensione(formato);
    }

    QProgressDialog progresso(QStringLiteral("Esportazione della fattura in corso..."), QString(), 0, 2, m_finestra);
    progresso.setWindowTitle(QStringLiteral("Esporta Fattura"));
    progresso.setMinimumDuration(0);
    progresso.setValue(0);
    const Report::ReportPreparato p = prepara();
    progresso.setValue(1);
    QString errore;
    const bool ok = Report::esporta(formato, p, nome, &errore, FileAtomico::accessoIn(nome, m_cartellaDati));
    progresso.setValue(2);
    if (!ok)
        throw Errore(errore);
    return nome;
}
