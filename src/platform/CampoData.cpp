// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CampoData.h"

#include "platform/NotaCampo.h"
#include "platform/FormeTesto.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

CampoData::CampoData(QWidget *parent) : QLineEdit(parent)
{
    setLocale(FormeTesto::locale());
    QAction *apri = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    apri->setObjectName(QStringLiteral("ApriCalendario"));
    connect(apri, &QAction::triggered, this, &CampoData::mostraCalendario);
    connect(this, &QLineEdit::returnPressed, this, &CampoData::leggiTesto);

    setDate(QDate::currentDate());
}

QCalendarWidget *CampoData::calendarWidget()
{
    // Made when first opened: a calendar costs more to build than the rest of a dialog, and
    // most date fields are only typed into.
    if (m_calendario)
        return m_calendario;
    m_finestraCalendario = new QFrame(this, Qt::Popup);
    m_finestraCalendario->setFrameShape(QFrame::StyledPanel);
    m_calendario = new QCalendarWidget(m_finestraCalendario);
    m_calendario->setObjectName(QStringLiteral("Calendario"));
    // Month and day names as the rest of the program writes them.
    m_calendario->setLocale(FormeTesto::locale());
    m_calendario->setFirstDayOfWeek(FormeTesto::locale().firstDayOfWeek());
    m_calendario->setGridVisible(true);
    m_calendario->setDateRange(m_minima, m_massima);
    auto *v = new QVBoxLayout(m_finestraCalendario);
    v->setContentsMargins(1, 1, 1, 1);
    v->addWidget(m_calendario);
    connect(m_calendario, &QCalendarWidget::activated, this, [this](const QDate &d) {
        m_finestraCalendario->hide();
        setDate(d);
        setFocus(Qt::PopupFocusReason);
    });
    connect(m_calendario, &QCalendarWidget::clicked, m_calendario, &QCalendarWidget::activated);
    return m_calendario;
}

QString CampoData::displayFormat() const
{
    return FormeTesto::formatoDataBreve();
}

void CampoData::setDate(const QDate &data)
{
    if (!data.isValid() || data < m_minima || data > m_massima) {
        setText(FormeTesto::scriviData(m_data));
        return;
    }
    const bool cambiata = data != m_data;
    m_data = data;
    setText(FormeTesto::scriviData(m_data));
    if (cambiata)
        emit dateChanged(m_data);
}

void CampoData::setDateRange(const QDate &minima, const QDate &massima)
{
    m_minima = minima;
    m_massima = massima;
    if (m_calendario)
        m_calendario->setDateRange(minima, massima);
    if (m_data < minima)
        setDate(minima);
    else if (m_data > massima)
        setDate(massima);
}

QString CampoData::notaDataNonValida(const QString &testo)
{
    const QString t = testo.trimmed();
    return t.isEmpty() ? QStringLiteral("Data non valida: inserire una data") : QStringLiteral("Data non valida: %1").arg(t);
}

bool CampoData::leggiTesto()
{
    const auto letta = FormeTesto::leggiDataDigitata(text());
    if (!letta || *letta < m_minima || *letta > m_massima) {
        // The text stays for the user to mend: putting the last date back would let a
        // command go on with a date nobody typed.
        NotaCampo::mostra(this, notaDataNonValida(text()));
        return false;
    }
    setDate(*letta);
    return true;
}

void CampoData::mostraCalendario()
{
    leggiTesto();
    calendarWidget()->setSelectedDate(m_data);
    m_finestraCalendario->adjustSize();
    QPoint sotto = mapToGlobal(QPoint(0, height()));
    m_finestraCalendario->move(sotto);
    m_finestraCalendario->show();
    m_calendario->setFocus(Qt::PopupFocusReason);
}

void CampoData::focusOutEvent(QFocusEvent *event)
{
    // Opening the calendar reads the text itself; anything else that takes the focus
    // away takes the typed date with it.
    if (event->reason() != Qt::PopupFocusReason)
        leggiTesto();
    QLineEdit::focusOutEvent(event);
}

bool CampoData::focusNextPrevChild(bool next)
{
    // Tab leaves only a readable date behind.
    if (!leggiTesto())
        return true;
    return QLineEdit::focusNextPrevChild(next);
}

void CampoData::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) || event->key() == Qt::Key_F4) {
        mostraCalendario();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
