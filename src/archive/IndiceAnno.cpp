// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/IndiceAnno.h"

#include "modulodati/TDC.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStringBuilder>
#include <algorithm>

namespace IndiceAnno {

// Locates a year's index file, works out the next invoice number from it, and builds the names
// under which invoices are shown and stored. Display name and file name come from one builder; for
// the file name the customer part is first cleaned of forbidden characters. Numbering works
// through the shared TabellaFatture, so calling it also changes which rows that table holds. The
// year drop-down at the end gets its entries from the same Data/ folder where the indexes lie.
QString percorsoIndice(const QString &cartellaProgramma, const QString &anno)
{
    return cartellaProgramma + QStringLiteral("Data/Elenco") + anno + QStringLiteral(".DAT");
}

qint64 ProssimoNumeroFattura(TDC &dc, const QString &anno)
{
    const QString percorso = percorsoIndice(dc.cartellaProgramma(), anno);
    Table &t = dc.TabellaFatture;
    // With no file the table is emptied too, or the rows of a year loaded earlier would pass for
    // this one's.
    if (!QFileInfo::exists(percorso)) {
        t.emptyTable();
        return 1;
    }
    // Read again at every use, so that what another copy of the program saved is seen; an
    // index unchanged since it was last read here is not decoded again.
    t.reloadFromFile(percorso);
    if (t.isEmpty())
        return 1;
    // Only the last row counts: rows numbered 1, 2, 5 give 6, so gaps are not filled.
    t.last();
    // Widened before the addition: 2147483647 gives 2147483648, where int arithmetic would
    // overflow.
    return qint64(t.fieldByName(QStringLiteral("Fattura")).asInteger()) + 1;
}

int righeConNumero(Table &indice, int numero)
{
    if (indice.isEmpty())
        return 0;
    const int corrente = indice.currentIndex();
    // The field is fetched once and reads whatever row is current, hence the moveTo before each
    // reading.
    const Field fattura = indice.fieldByName(QStringLiteral("Fattura"));
    int n = 0;
    for (int i = 0; i < indice.rowCount(); ++i) {
        indice.moveTo(i);
        n += fattura.asInteger() == numero;
    }
    indice.moveTo(corrente);
    return n;
}

QString nomeFattura(int numero, const QString &denominazione, const QDate &data)
{
    // Joined, not formatted: a name holding "%3" must not be taken for a place of the date.
    return u"Fattura" % QString::number(numero) % u" - " % denominazione % u" (" % QString::number(data.day()) %
           u'-' % QString::number(data.month()) % u'-' % QString::number(data.year()) % u')';
}

namespace {

// Both path separators are in the set, so a customer name cannot add a folder level to a path.
bool vietatoNeiNomi(QChar c)
{
    switch (c.unicode()) {
    case u'/': case u'\\': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|': case 127:
        return true;
    default:
        return c.unicode() < 32;
    }
}

} // namespace

QString nomeFileSicuro(const QString &denominazione)
{
    if (denominazione == u"." || denominazione == u"..")
        return QString(denominazione.size(), u'_');
    // Most names need no change, and are given back without a copy.
    if (std::none_of(denominazione.cbegin(), denominazione.cend(), vietatoNeiNomi))
        return denominazione;
    // Replaced one for one, so the length stays; different names can meet: "A/B" and "A:B" both
    // become "A_B".
    QString out = denominazione;
    for (QChar &c : out)
        if (vietatoNeiNomi(c))
            c = u'_';
    return out;
}

QString nomeFileFattura(int numero, const QString &denominazione, const QDate &data)
{
    return nomeFattura(numero, nomeFileSicuro(denominazione), data);
}

// The extensions are always taken in the same order, .cft then .aft, since the hash depends on it.
QByteArray improntaFattura(const QString &base)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &estensione : {QStringLiteral(".cft"), QStringLiteral(".aft")}) {
        QFile f(base + estensione);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray byte = f.readAll();
        // readAll does not report a failure itself: without this check a partly read file would
        // get a hash.
        if (f.error() != QFileDevice::NoError)
            return {};
        // The length first, so that no two different pairs join into the same bytes.
        hash.addData(QByteArray::number(byte.size()) + ':');
        // Contents "ab" and "c" are hashed as "2:ab1:c", while "a" and "bc" give "1:a2:bc".
        hash.addData(byte);
    }
    return hash.result();
}

QStringList anniDisponibili(const QString &cartellaProgramma, int annoCorrente)
{
    QList<int> anni;
    for (int a = 2005; a <= annoCorrente + 1; ++a)
        anni << a;
    static const QRegularExpression re(QStringLiteral("^Elenco(\\d{4})\\.DAT$"), QRegularExpression::CaseInsensitiveOption);
    const QStringList files = QDir(cartellaProgramma + QStringLiteral("Data")).entryList(QDir::Files);
    for (const QString &f : files) {
        const auto m = re.match(f);
        if (m.hasMatch()) {
            const int a = m.captured(1).toInt();
            if (!anni.contains(a))
                anni << a;
        }
    }
    // Years found only as files, such as 1999, were appended after the fixed range.
    std::sort(anni.begin(), anni.end());
    QStringList out;
    for (int a : anni)
        out << QString::number(a);
    return out;
}

} // namespace IndiceAnno

SelettoreAnno::SelettoreAnno(const QString &cartellaProgramma, QWidget *parent)
    : QComboBox(parent), m_cartella(cartellaProgramma)
{
    setObjectName(QStringLiteral("EditAnno"));
    setEditable(false);
    aggiorna();
    // Nothing is selected until a year is set; selezionaAnnoCorrente acts only in that state.
    setCurrentIndex(-1);
}

void SelettoreAnno::aggiorna()
{
    const QString scelto = currentText();
    const int indice = currentIndex();
    const QStringList anni = IndiceAnno::anniDisponibili(m_cartella, QDate::currentDate().year());
    bool uguale = anni.size() == count();
    for (int i = 0; uguale && i < count(); ++i)
        uguale = itemText(i) == anni[i];
    if (uguale)
        return;
    // Clearing and refilling move the current index in passing; listeners must not take that for a
    // choice.
    const QSignalBlocker blocca(this);
    clear();
    addItems(anni);
    // Set even for no selection, because filling an empty box selects its first entry. A year no
    // longer listed ends as no selection.
    setCurrentIndex(indice < 0 ? -1 : findText(scelto));
}

void SelettoreAnno::selezionaAnnoCorrente()
{
    if (currentIndex() < 0)
        impostaAnno(QString::number(QDate::currentDate().year()));
}

void SelettoreAnno::impostaAnno(const QString &anno)
{
    // A year that is not in the list leaves the selection as it is.
    const int i = findText(anno);
    if (i >= 0)
        setCurrentIndex(i);
}
