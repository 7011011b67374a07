// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Velbora.h"

#include "app/FormAnteprimaFattura.h"
#include "app/Guida.h"
#include "app/PaginaBenvenuto.h"
#include "app/RecuperoAvvio.h"
#include "archive/ModuloArchivio.h"
#include "document/DocumentoFattura.h"
#include "document/FatturaMostrata.h"
#include "mail/ModuloMail.h"
#include "mail/ModuloPec.h"
#include "summary/ModuloRiepilogo.h"
#include "wizard/ModuloAutocomposizione.h"
#include "masterdata/TFormDatiArticoli.h"
#include "masterdata/TFormDatiClienti.h"
#include "platform/FiltroCp1252.h"
#include "platform/Interazione.h"
#include "platform/RapportoErrori.h"
#include "platform/Riservatezza.h"
#include "platform/Registro.h"

#include <QDir>
#include <QEventLoop>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QTimer>
#include <QWindow>

namespace {

// Ends a local event loop once the window it watches has been exposed and has drawn itself.
class FiltroEsposizione : public QObject
{
  public:
    explicit FiltroEsposizione(QEventLoop &attesa) : m_attesa(attesa) {}

  protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        // The event is handled (the window drawn) before the loop sees that it must end.
        if (evento->type() == QEvent::Expose && static_cast<QWindow *>(oggetto)->isExposed())
            m_attesa.quit();
        return false;
    }

  private:
    QEventLoop &m_attesa;
};

} // namespace

Velbora::Velbora(const QString &cartellaProgramma, Registro &reg, Interazione &ui)
    : Velbora(CartellaDati::Cartelle{cartellaProgramma, cartellaProgramma, cartellaProgramma, {}, {}}, reg, ui)
{
}

Velbora::Velbora(const CartellaDati::Cartelle &cartelle, Registro &reg, Interazione &ui)
    : CartellaProgramma(cartelle.dati), CartellaModelli(cartelle.modelli),
      CartellaDatiPredefinita(cartelle.predefinita), registro(reg), interazione(ui),
      TitoloApplicazione(RapportoErrori::kTitoloApplicazione), DC(cartelle.dati)
{
    // Every text field of every window, now and later, keeps to what the files can hold.
    FiltroCp1252::installa();

    // Working silently in another folder would look like lost invoices: say so first.
    if (!cartelle.sceltaMancante.isEmpty())
        interazione.messaggio(nullptr, QStringLiteral("Attenzione"),
                              QStringLiteral("La cartella dati scelta non è disponibile:\n%1\n"
                                             "Velbora usa per ora la cartella:\n%2")
                                  .arg(QDir::toNativeSeparators(cartelle.sceltaMancante),
                                       QDir::toNativeSeparators(cartelle.dati)),
                              QMessageBox::Warning, QMessageBox::Ok);
    if (!cartelle.sceltaNonScrivibile.isEmpty())
        interazione.messaggio(nullptr, QStringLiteral("Attenzione"),
                              QString::fromUtf8("Non è possibile scrivere nella cartella dati scelta:\n%1\n"
                                                "Velbora usa per ora la cartella:\n%2")
                                  .arg(QDir::toNativeSeparators(cartelle.sceltaNonScrivibile),
                                       QDir::toNativeSeparators(cartelle.dati)),
                              QMessageBox::Warning, QMessageBox::Ok);

    // An interrupted deletion or restore is finished before any file is read.
    QStringList rapportoAvvio;
    RecuperoAvvio::Resto resto;
    passo([&] { resto = RecuperoAvvio::recuperaLavori(CartellaProgramma, rapportoAvvio); });

    // The main window first, with what it shows at once: the company data decides whether
    // the first steps are shown. Everything else waits until the window is on the screen.
    passo([this] { DC.DataModuleCreate(); });
    Fattura = std::make_unique<FatturaMostrata>(DC, interazione, CartellaProgramma, CartellaModelli);
    FormAnteprimaFattura = std::make_unique<TFormAnteprimaFattura>(*this);
    // Nothing is read until the guide is first opened.
    Guida = std::make_unique<ModuloGuida>(interazione, FormAnteprimaFattura.get());
    passo([this] { Generali = Impostazioni::leggiGenerali(registro); });
    // The first start leads the way; a later one finds the invoice it left.
    PaginaBenvenuto *benvenuto = nullptr;
    if (PaginaBenvenuto::serve(*FormAnteprimaFattura))
        benvenuto = new PaginaBenvenuto(*FormAnteprimaFattura);
    FormAnteprimaFattura->showMaximized();
    attendiPrimoDisegno();
    // The menus' items were not needed to draw the window: they come now, before any input.
    FormAnteprimaFattura->completaMenu();
    // Its pictures are read only now: the window shows without waiting for them.
    QIcon icona;
    for (int lato : {16, 22, 24, 32, 48, 64, 128, 256})
        icona.addFile(QStringLiteral(":/icone/velbora-%1.png").arg(lato), QSize(lato, lato));
    QApplication::setWindowIcon(icona);

    // The rest of the start-up runs before any input of the user is handled: the mouse and
    // the keys wait in the queue until the program is whole.
    // A commit interrupted before its index row: its files go aside before any invoice is read.
    passo([&] { RecuperoAvvio::recuperaOrfane(CartellaProgramma, resto, rapportoAvvio); });
    // What an older version left readable by every user of the computer is closed.
    Riservatezza::proteggiDati(CartellaProgramma);

    // The dialogs exist even when their register file is unreadable: the error is
    // reported and they go on with an empty register.
    FormDatiArticoli = std::make_unique<TFormDatiArticoli>(DC, interazione, registro, finestraPrincipale());
    passo([this] { FormDatiArticoli->FormCreate(); });
    FormDatiClienti = std::make_unique<TFormDatiClienti>(DC, interazione, registro, finestraPrincipale());
    passo([this] { FormDatiClienti->FormCreate(); });
    // FormCaricaFattura; FormAnteprimaRiepilogo and FormSceltaRiepilogo; FormMailTo and
    // FormServerSmtp, in this order.
    QWidget *finestra = finestraPrincipale();
    Autocomposizione = std::make_unique<ModuloAutocomposizione>(DC, interazione, registro, CartellaProgramma, *Fattura,
                                                                Generali.ValutaPredefinita, finestra);
    Autocomposizione->salvaClienti = [this] {
        if (FormDatiClienti)
            FormDatiClienti->salvaArchivio();
    };
    Archivio = std::make_unique<ModuloArchivio>(DC, interazione, registro, CartellaProgramma, *Fattura, finestra);
    Archivio->ricaricaRegistri = [this] {
        FormDatiArticoli->FormCreate();
        FormDatiClienti->FormCreate();
    };
    passo([this] { Archivio->avvio(); });
    Riepilogo = std::make_unique<ModuloRiepilogo>(DC, interazione, registro, CartellaProgramma, CartellaModelli,
                                                  FormAnteprimaFattura->Documento->stampante,
                                                  Generali.ValutaPredefinita, finestra);
    passo([this] { Riepilogo->avvio(); });
    Mail = std::make_unique<ModuloMail>(DC, registro, interazione, CartellaProgramma, Generali, *Fattura, finestra);
    // The send reports its progress in the main window's status bar.
    QObject::connect(Mail.get(), &ModuloMail::statoInvio, FormAnteprimaFattura.get(),
                     &TFormAnteprimaFattura::mostraStatoMail);
    const auto luce = [this](ModuloMail::Colore colore) {
        // One light at a time; Nessuno hides all three.
        TFormAnteprimaFattura &f = *FormAnteprimaFattura;
        f.LedGreen->hide();
        f.LedRed->hide();
        f.LedYellow->hide();
        if (colore == ModuloMail::Colore::Rosso)
            f.LedRed->show();
        else if (colore == ModuloMail::Colore::Verde)
            f.LedGreen->show();
        else if (colore == ModuloMail::Colore::Giallo)
            f.LedYellow->show();
    };
    QObject::connect(Mail.get(), &ModuloMail::luceInvio, FormAnteprimaFattura.get(), luce);
    passo([this] { Mail->avvio(); });
    // The electronic invoice sent to SdI by PEC shows its progress in the same place.
    Pec = std::make_unique<ModuloPec>(DC, registro, interazione, CartellaProgramma, *Fattura, finestra);
    QObject::connect(Pec.get(), &ModuloPec::statoInvio, FormAnteprimaFattura.get(),
                     &TFormAnteprimaFattura::mostraStatoMail);
    QObject::connect(Pec.get(), &ModuloPec::luceInvio, FormAnteprimaFattura.get(), luce);
    passo([this] { Pec->avvio(); });
    // The registers are read now: the steps shown mark what they find.
    if (benvenuto)
        benvenuto->aggiorna();
    Avviato = true;

    if (!rapportoAvvio.isEmpty())
        interazione.messaggio(finestraPrincipale(), QStringLiteral("Attenzione"),
                              RecuperoAvvio::testoRapporto(rapportoAvvio), QMessageBox::Information, QMessageBox::Ok);

    // Reading and preparing an invoice does not delay the start either.
    QTimer::singleShot(0, FormAnteprimaFattura.get(), [this] { passo([this] { Archivio->riapriUltimaFattura(); }); });
}

void Velbora::attendiPrimoDisegno()
{
    QWindow *finestra = FormAnteprimaFattura->windowHandle();
    if (!finestra || finestra->isExposed())
        return;
    // The window draws itself when the window system first exposes it; that event ends the
    // wait once it has been handled. A window never exposed (started minimised) waits a
    // second at most.
    QEventLoop attesa;
    FiltroEsposizione filtro(attesa);
    finestra->installEventFilter(&filtro);
    QTimer::singleShot(1000, &attesa, &QEventLoop::quit);
    attesa.exec(QEventLoop::ExcludeUserInputEvents);
    finestra->removeEventFilter(&filtro);
    // The drawing leaves for the screen now, not when the event loop next waits.
    QApplication::sync();
}

// The dialogs go before the main window, their parent, and the data module last.
Velbora::~Velbora()
{
    Guida.reset();
    Pec.reset();
    Mail.reset();
    Riepilogo.reset();
    Archivio.reset();
    Autocomposizione.reset();
    FormDatiClienti.reset();
    FormDatiArticoli.reset();
    FormAnteprimaFattura.reset();
    Fattura.reset();
}

void Velbora::passo(const std::function<void()> &azione)
{
    RapportoErrori::protetto(interazione, finestraPrincipale(), azione);
}

QWidget *Velbora::finestraPrincipale() const
{
    return FormAnteprimaFattura.get();
}

bool Velbora::chiudiFinestre()
{
    if (FormDatiArticoli && !FormDatiArticoli->chiudi())
        return false;
    if (FormDatiClienti && !FormDatiClienti->chiudi())
        return false;
    if (Archivio && !Archivio->chiudi())
        return false;
    return true;
}

