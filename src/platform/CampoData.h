// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

// A date field the user may type into freely: a whole date in any of the usual ways
// ("5/3/2025", "05032025", "5-3-25") is read when the field is left or Enter is pressed,
// and Tab leaves the field at once. The calendar beside it speaks the program's locale.
// A text that is no date stays as typed, with a note beside the field ("Data non valida:
// 31/02/2026"), and Tab does not leave the field until it is mended: date() is then the
// last date read, which the user no longer sees, and callers must not use it.
class CampoData : public QLineEdit
{
    Q_OBJECT
public:
    explicit CampoData(QWidget *parent = nullptr);

    QDate date() const { return m_data; }
    void setDate(const QDate &data);
    void setDateRange(const QDate &minima, const QDate &massima);
    QDate minimumDate() const { return m_minima; }
    QDate maximumDate() const { return m_massima; }
    QString displayFormat() const;

    // Reads what has been typed, as leaving the field does. False when it is no date in
    // the allowed range: the text stays and the note says so.
    bool leggiTesto();
    // "Data non valida: 31/02/2026"
    static QString notaDataNonValida(const QString &testo);

    QCalendarWidget *calendarWidget() const { return m_calendario; }
    // Opens the calendar under the field (also Alt+Down and F4).
    void mostraCalendario();

signals:
    void dateChanged(const QDate &data);

protected:
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QDate m_data;
    QDate m_minima = QDate(1900, 1, 1);
    QDate m_massima = QDate(9999, 12, 31);
    QFrame *m_finestraCalendario;
    QCalendarWidget *m_calendario;
};
