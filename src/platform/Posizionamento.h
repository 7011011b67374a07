// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QWidget;
class Registro;

// Remembers a window's position and state in its own registry subkey: written each
// time the window hides, restored each time it is shown. The window owns it.
class Posizionamento : public QObject
{
    Q_OBJECT
public:
    Posizionamento(QWidget *finestra, Registro &registro, const QString &sottochiave);

    void salva();
    void ripristina();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_finestra;
    Registro &m_registro;
    QString m_sottochiave;
};
