// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class Interazione;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

// The user's guide: Italian pages built into the program (resources/guida/), one per topic.
namespace Guida {

// The address of a page of the guide, with an optional anchor ("ditta.html#fattura-elettronica").
QUrl indirizzo(const QString &sezione);
// The section that explains a window or a menu item, by its objectName; empty when none.
QString sezione(const QString &nomeOggetto);
// Every objectName that has its section, with the section.
QList<std::pair<QString, QString>> sezioni();
// The pages in the order of the table of contents (file names below :/guida/).
QStringList pagine();

// One section of a page: what the search looks through.
struct Sezione
{
    QString pagina;   // file name
    QString ancora;   // empty for the top of the page
    QString titolo;   // the heading's text
    QString testo;    // the text below it, as read
};
// The pages read into sections (the page's own title first, then one per heading).
QList<Sezione> leggiSezioni();
// Lower case and without accents, so that "citta" finds "Città".
QString normalizza(const QString &testo);

} // namespace Guida

// The window of the guide: table of contents, search field, back and forward, print.
class TFormGuida : public QWidget
{
    Q_OBJECT
  public:
    explicit TFormGuida(Interazione &ui, QWidget *parent = nullptr);

    // Shows a section ("pagina.html#ancora"); an empty one shows the table of contents.
    void vaiA(const QString &sezione);
    // The sections holding every word of `testo`, the best first.
    QList<Guida::Sezione> cerca(const QString &testo) const;

    QPushButton *PulsanteIndietro = nullptr;
    QPushButton *PulsanteAvanti = nullptr;
    QPushButton *PulsanteSommario = nullptr;
    QPushButton *PulsanteStampa = nullptr;
    QLineEdit *EditCerca = nullptr;
    QLabel *LabelRisultati = nullptr;
    QTreeWidget *Sommario = nullptr;
    QTextBrowser *Pagina = nullptr;

  protected:
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void mostraSommario();
    void mostraRisultati(const QString &testo);
    void apriVoce(QTreeWidgetItem *voce);
    void evidenzia();
    void stampa();

    Interazione &m_ui;
    QList<Guida::Sezione> m_sezioni;
    QStringList m_parole; // the words of the last search, shown highlighted
};

// Opens the guide: from the Help menu, and with F1 in any window at the section that
// explains it. The window is made the first time it is needed.
class ModuloGuida : public QObject
{
    Q_OBJECT
  public:
    ModuloGuida(Interazione &ui, QWidget *finestraPrincipale);
    ~ModuloGuida() override;

    void apri(const QString &sezione = {});
    // The window, or null before it was first opened.
    TFormGuida *finestra() const { return m_finestra; }

  protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

  private:
    Interazione &m_ui;
    QPointer<QWidget> m_principale;
    QPointer<TFormGuida> m_finestra;
};
