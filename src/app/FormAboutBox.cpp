// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FormAboutBox.h"

#include "app/Disegni.h"
#include "app/Versione.h"
#include "masterdata/Comuni.h"
#include "platform/Interazione.h"
#include "platform/Posizionamento.h"

#include <QDir>
#include <QFrame>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the dialog that presents the program and the small panel in it that scrolls the credits.
// The panel's timer calls avanza(), which moves a single offset by one pixel and asks for a
// repaint; paintEvent() then places the lines from that offset alone. The timer is started by
// showEvent() and stopped by hideEvent(), so a hidden panel costs nothing. The dialog is put
// together once, top to bottom, in its constructor, so the version and data folder it shows are
// those of that moment.
const QString TFormAboutBox::kLicenza = QStringLiteral("Licenza: GNU GPL, versione 3 o successiva");

namespace {

// One pixel per step, so 40 ms gives a scroll of about 25 pixels a second.
constexpr int kPassoMs = 40;

// The label belongs to `parent`, which deletes it. Plain text is forced because a QLabel otherwise
// guesses the format, and a text that looks like markup would be rendered as such.
QLabel *centrata(QWidget *parent, const char *nome, const QString &testo)
{
    auto *l = new QLabel(testo, parent);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignCenter);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

// --- PannelloCrediti -------------------------------------------------------------------

PannelloCrediti::PannelloCrediti(const QStringList &righe, QWidget *parent) : QWidget(parent), m_righe(righe)
{
    // Without its own fill the panel would show the dialog's background; Base is the role that
    // pairs with the Text colour used in paintEvent().
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_timer.setInterval(kPassoMs);
    // The timer is only prepared here; showEvent() starts it.
    connect(&m_timer, &QTimer::timeout, this, &PannelloCrediti::avanza);
}

int PannelloCrediti::altezzaRiga() const
{
    return fontMetrics().height();
}

// The list's height plus the panel's: the last line has to cross the whole panel before the cycle
// closes. With 8 lines of 16 pixels in a panel 113 high it is 8 * 16 + 113 = 241 steps, a little
// under 10 seconds.
int PannelloCrediti::lunghezzaCiclo() const
{
    return int(m_righe.size()) * altezzaRiga() + height();
}

void PannelloCrediti::avanza()
{
    // Wraps to 0 at the end of the cycle. The qMax keeps the divisor from being 0 when there are
    // no lines and the panel has no height.
    m_scostamento = (m_scostamento + 1) % qMax(1, lunghezzaCiclo());
    update();
}

void PannelloCrediti::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Text));
    const int h = altezzaRiga();
    // The first line starts just below the bottom edge and moves up.
    int y = height() - m_scostamento;
    for (const QString &riga : m_righe) {
        // Lines wholly above or below the panel are not drawn, but y still advances past them, so
        // an empty string in the list leaves a blank row.
        if (y + h > 0 && y < height())
            p.drawText(QRect(0, y, width(), h), Qt::AlignHCenter | Qt::AlignVCenter, riga);
        y += h;
    }
}

// The offset is not reset, so a panel hidden and shown again goes on from where it stopped.
void PannelloCrediti::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void PannelloCrediti::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

// --- TFormAboutBox ---------------------------------------------------------------------

TFormAboutBox::TFormAboutBox(Interazione &ui, Registro &reg, const QString &cartellaDati, QWidget *parent)
    : QDialog(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("FormAboutBox"));
    setWindowTitle(QStringLiteral("Autore"));
    setFixedSize(288, 389);

    auto *colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(8, 8, 8, 8);
    colonna->setSpacing(6);

    QFont piccolo = font();
    // One and a half points smaller, never under 6: 9 becomes 7.5, 7 becomes 6. A font sized in
    // pixels reports -1 here and also ends at 6.
    piccolo.setPointSizeF(qMax(6.0, piccolo.pointSizeF() - 1.5));

    // The invitation on a grey shadowed panel.
    auto *pannello = new QFrame(this);
    pannello->setObjectName(QStringLiteral("PannelloContributi"));
    pannello->setFrameShape(QFrame::Panel);
    pannello->setFrameShadow(QFrame::Sunken);
    pannello->setBackgroundRole(QPalette::Mid);
    pannello->setAutoFillBackground(true);
    auto *dentro = new QVBoxLayout(pannello);
    dentro->setContentsMargins(2, 2, 2, 2);
    Contributi = new QPlainTextEdit(pannello);
    Contributi->setObjectName(QStringLiteral("Contributi"));
    Contributi->setPlainText(
        QStringList{QString::fromUtf8("Velbora è un programma gratuito, ma ogni contributo "),
                    QString::fromUtf8("al suo sviluppo è bene accetto."),
                    QString::fromUtf8("Si può contribuire segnalando errori, o suggerendo "),
                    QString::fromUtf8("migliorie e nuove funzioni, o si può incentivare il progetto "),
                    QStringLiteral("effettuanto una donazione.")}
            .join(u'\n'));
    Contributi->setReadOnly(true);
    // Disabled as well as read-only, so the text takes no focus and no selection and reads as part
    // of the panel.
    Contributi->setEnabled(false);
    Contributi->setFont(piccolo);
    Contributi->setFrameShape(QFrame::NoFrame);
    Contributi->setBackgroundRole(QPalette::Window);
    Contributi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Contributi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Anagrafiche::adattaAlTesto(Contributi);
    dentro->addWidget(Contributi);
    // The 4 are the layout's margins, 2 above and 2 below. A text needing 120 pixels gives a panel
    // of 124; one needing 90 stays at 110.
    pannello->setFixedHeight(std::max(110, Contributi->minimumHeight() + 4));
    colonna->addWidget(pannello);

    auto *centro = new QHBoxLayout;
    centro->setSpacing(6);
    Immagine = new QLabel(this);
    Immagine->setObjectName(QStringLiteral("Immagine"));
    Immagine->setPixmap(Disegni::logo());
    Immagine->setFixedSize(131, 113);
    centro->addWidget(Immagine);
    // The empty strings are the blank rows between the groups of lines.
    Crediti =
        new PannelloCrediti({QStringLiteral("Velbora"), QStringLiteral("Versione ") + versioneProgramma(), QString(),
                             QStringLiteral("Ultima modifica "), QStringLiteral("29/04/2005"), QString(),
                             QStringLiteral("Scritto e curato da"), QStringLiteral("il gruppo Velbora")},
                            this);
    Crediti->setObjectName(QStringLiteral("Crediti"));
    // As high as the picture beside it; this height also enters the length of the scroll cycle.
    Crediti->setFixedHeight(113);
    centro->addWidget(Crediti, 1);
    colonna->addLayout(centro);

    LabelLicenza = centrata(this, "LabelLicenza", kLicenza);
    LabelLicenza->setFont(piccolo);
    colonna->addWidget(LabelLicenza);

    // No contact or donation address is named: the program has none that is real.

    // Where this run keeps its data: it moves with the install, so the user can look it up.
    LabelCartellaDati = centrata(this, "LabelCartellaDati", QStringLiteral("Cartella dati in uso:"));
    LabelCartellaDati->setFont(piccolo);
    colonna->addWidget(LabelCartellaDati);
    EditCartellaDati = new QLineEdit(QDir::toNativeSeparators(cartellaDati), this);
    EditCartellaDati->setObjectName(QStringLiteral("EditCartellaDati"));
    EditCartellaDati->setReadOnly(true);
    EditCartellaDati->setFont(piccolo);
    // A line edit leaves the cursor after the text it is given, so a long path would show only its
    // end; from position 0 its beginning is seen.
    EditCartellaDati->setCursorPosition(0);
    LabelCartellaDati->setBuddy(EditCartellaDati);
    colonna->addWidget(EditCartellaDati);

    colonna->addStretch(1);
    PulsanteOK = new QPushButton(QStringLiteral("&OK"), this);
    PulsanteOK->setObjectName(QStringLiteral("PulsanteOK"));
    PulsanteOK->setDefault(true);
    PulsanteOK->setFixedWidth(75);
    connect(PulsanteOK, &QPushButton::clicked, this, &QDialog::accept);
    colonna->addWidget(PulsanteOK, 0, Qt::AlignHCenter);

    // The size as designed, or more where the texts need it to read whole.
    setFixedSize(QSize(288, 389).expandedTo(minimumSizeHint()));

    new Posizionamento(this, reg, QStringLiteral("AboutBox"));
}
