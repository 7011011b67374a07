// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatturaelettronica/AvvisoCampo.h"

#include "fatturaelettronica/Identificativi.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>

// Shows a warning icon at the trailing end of a line edit while its text fails a check. Each text
// change, and the construction itself, runs aggiorna, which sets both icon and tip; testo reads
// them back. The object is a child of the field and dies with it. A change elsewhere, such as the
// nation, needs an explicit call to aggiorna.
AvvisoCampo::AvvisoCampo(QLineEdit *campo, const QString &cosa, QString (*controllo)(const QString &),
                         std::function<bool()> applicabile)
    : QObject(campo), m_campo(campo), m_cosa(cosa), m_controllo(controllo), m_applicabile(std::move(applicabile))
{
    m_azione = new QAction(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning), QString(), campo);
    m_azione->setObjectName(QStringLiteral("Avviso") + campo->objectName());
    campo->addAction(m_azione, QLineEdit::TrailingPosition);
    connect(campo, &QLineEdit::textChanged, this, &AvvisoCampo::aggiorna);
    aggiorna();
}

QString AvvisoCampo::testo() const { return m_azione->isVisible() ? m_azione->toolTip() : QString(); }

void AvvisoCampo::aggiorna()
{
    QString motivo;
    const QString valore = m_campo->text();
    // Blank text skips the check; an absent condition means it applies.
    if (!valore.trimmed().isEmpty() && (!m_applicabile || m_applicabile()))
        motivo = m_controllo(valore);
    m_azione->setToolTip(motivo.isEmpty() ? QString() : QStringLiteral("%1 (%2)").arg(m_cosa, motivo));
    m_azione->setVisible(!motivo.isEmpty());
}

bool nazioneItalia(const QLineEdit *nazione)
{
    const QString n = Identificativi::normalizza(nazione->text());
    return n.isEmpty() || n == QLatin1String("IT");
}
