// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/ArchivioZip.h"

#include "platform/BloccoCartella.h"
#include "platform/Errore.h"
#include "platform/FileAtomico.h"
#include "platform/LibreriaAlPrimoUso.h"
#include "platform/Riservatezza.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <zip.h>

namespace ArchivioZip {

namespace {

#ifndef VELBORA_LIBZIP
#define VELBORA_LIBZIP ""
#endif

// The functions of libzip the backup uses, opened at the first backup (LibreriaAlPrimoUso).
#define VELBORA_FUNZIONI_ZIP_COMUNI(X) \
    X(zip_close) \
    X(zip_discard) \
    X(zip_error_code_zip) \
    X(zip_error_fini) \
    X(zip_error_init) \
    X(zip_error_init_with_code) \
    X(zip_error_set) \
    X(zip_error_strerror) \
    X(zip_error_to_data) \
    X(zip_fclose) \
    X(zip_file_add) \
    X(zip_file_get_external_attributes) \
    X(zip_fopen_index) \
    X(zip_fread) \
    X(zip_get_name) \
    X(zip_get_num_entries) \
    X(zip_open_from_source) \
    X(zip_set_file_compression) \
    X(zip_source_free) \
    X(zip_source_function_create) \
    X(zip_source_make_command_bitmap) \
    X(zip_stat_index) \
    X(zip_stat_init) \
    X(zip_strerror)
#ifdef Q_OS_WIN
#define VELBORA_FUNZIONI_ZIP(X) VELBORA_FUNZIONI_ZIP_COMUNI(X) X(zip_source_win32w_create)
#else
#define VELBORA_FUNZIONI_ZIP(X) VELBORA_FUNZIONI_ZIP_COMUNI(X) X(zip_source_file_create)
#endif

struct FunzioniZip
{
#define VELBORA_MEMBRO(nome) decltype(&::nome) nome = nullptr;
    VELBORA_FUNZIONI_ZIP(VELBORA_MEMBRO)
#undef VELBORA_MEMBRO
};

// Throws Errore when the library cannot be opened; the next call tries again.
const FunzioniZip &lz()
{
    static const FunzioniZip funzioni = [] {
        FunzioniZip f;
        LibreriaAlPrimoUso(QStringLiteral(VELBORA_LIBZIP)).carica([&f](const std::function<void *(const char *)> &cerca) {
#define VELBORA_CERCA(nome) VELBORA_RISOLVI(f, cerca, nome);
            VELBORA_FUNZIONI_ZIP(VELBORA_CERCA)
#undef VELBORA_CERCA
        });
        return f;
    }();
    return funzioni;
}

const QStringList kCartelle = {QStringLiteral("Data"), QStringLiteral("Fatture"),
                               QStringLiteral("FattureElettroniche")};

// Already compressed: deflating them again gains nothing.
bool senzaCompressione(const QString &nome)
{
    static const QStringList estensioni = {
        QStringLiteral(".gif"), QStringLiteral(".png"), QStringLiteral(".z"),   QStringLiteral(".zip"),
        QStringLiteral(".zoo"), QStringLiteral(".arc"), QStringLiteral(".lzh"), QStringLiteral(".arj"),
        QStringLiteral(".taz"), QStringLiteral(".tgz"), QStringLiteral(".lha")};
    for (const QString &e : estensioni)
        if (nome.endsWith(e, Qt::CaseInsensitive))
            return true;
    return false;
}

QString nativo(const QString &percorso) { return QDir::toNativeSeparators(percorso); }

struct ChiudiZip
{
    void operator()(zip_t *za) const { lz().zip_discard(za); }
};
using Zip = std::unique_ptr<zip_t, ChiudiZip>;

struct ChiudiVoce
{
    void operator()(zip_file_t *f) const { lz().zip_fclose(f); }
};

// Opens the archive through a source of the right kind for the platform's file names.
Zip apri(const QString &percorso, int flags, int *codice)
{
    zip_error_t errore;
    lz().zip_error_init(&errore);
#ifdef Q_OS_WIN
    const std::wstring nome = percorso.toStdWString();
    zip_source_t *sorgente = lz().zip_source_win32w_create(nome.c_str(), 0, -1, &errore);
#else
    const QByteArray nome = QFile::encodeName(percorso);
    zip_source_t *sorgente = lz().zip_source_file_create(nome.constData(), 0, -1, &errore);
#endif
    zip_t *za = nullptr;
    if (sorgente) {
        za = lz().zip_open_from_source(sorgente, flags, &errore);
        if (!za)
            lz().zip_source_free(sorgente);
    }
    *codice = lz().zip_error_code_zip(&errore);
    lz().zip_error_fini(&errore);
    return Zip(za);
}

QString testoErrore(int codice)
{
    zip_error_t e;
    lz().zip_error_init_with_code(&e, codice);
    const QString testo = QString::fromUtf8(lz().zip_error_strerror(&e));
    lz().zip_error_fini(&e);
    return testo;
}

// A file read only when the archive is written, so that thousands of invoices never hold
// thousands of open files or their whole content in memory.
struct SorgenteFile
{
    SorgenteFile(const QString &percorso, time_t m) : file(percorso), modifica(m) { lz().zip_error_init(&errore); }
    ~SorgenteFile() { lz().zip_error_fini(&errore); }
    QFile file;
    time_t modifica;
    zip_error_t errore;
};

zip_int64_t sorgenteFile(void *dati, void *buffer, zip_uint64_t lunghezza, zip_source_cmd_t comando)
{
    auto *s = static_cast<SorgenteFile *>(dati);
    switch (comando) {
    case ZIP_SOURCE_OPEN:
        if (!s->file.open(QIODevice::ReadOnly)) {
            lz().zip_error_set(&s->errore, ZIP_ER_OPEN, 0);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 letti = s->file.read(static_cast<char *>(buffer), qint64(qMin<zip_uint64_t>(lunghezza, 1 << 20)));
        if (letti < 0) {
            lz().zip_error_set(&s->errore, ZIP_ER_READ, 0);
            return -1;
        }
        return letti;
    }
    case ZIP_SOURCE_CLOSE:
        s->file.close();
        if (puntoCritico)
            puntoCritico("esportato");
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(buffer);
        lz().zip_stat_init(st);
        st->mtime = s->modifica;
        st->valid |= ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return lz().zip_error_to_data(&s->errore, buffer, lunghezza);
    case ZIP_SOURCE_FREE:
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return lz().zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        lz().zip_error_set(&s->errore, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The files to archive, Data/ first, each folder in name order; paths relative to `base`.
QStringList fileDaArchiviare(const QString &base, const QString &archivio)
{
    const QString escluso = QFileInfo(archivio).canonicalFilePath();
    QStringList tutti;
    for (const QString &cartella : kCartelle) {
        QStringList voci;
        QDirIterator it(base + cartella, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString percorso = it.next();
            // An archive saved inside the archived folders does not go into itself.
            if (!escluso.isEmpty() && QFileInfo(percorso).canonicalFilePath() == escluso)
                continue;
            const QString relativo = QDir(base).relativeFilePath(percorso);
            // The lock belongs to the copy running now, not to the data.
            if (cartella == kCartelle.first() && !relativo.mid(cartella.size() + 1).contains(u'/') &&
                BloccoCartella::fileDelBlocco(QFileInfo(percorso).fileName()))
                continue;
            voci << relativo;
        }
        voci.sort();
        tutti << voci;
    }
    return tutti;
}

// An archive without entries, which libzip would not write at all.
void scriviArchivioVuoto(const QString &archivio, FileAtomico::Accesso accesso)
{
    static const char fine[22] = {'P', 'K', 5, 6};
    FileAtomico f(archivio, accesso);
    if (!f.apri() || f.write(fine, sizeof fine) != qint64(sizeof fine) || !f.conferma())
        throw Errore(QStringLiteral("Cannot create file %1").arg(nativo(archivio)));
}

} // namespace

void esporta(const QString &cartellaProgramma, const QString &archivio)
{
    const QString base = QDir(cartellaProgramma).absolutePath() + u'/';
    const QStringList voci = fileDaArchiviare(base, archivio);

    // An archive saved in the data folder is as private as the data it holds.
    const FileAtomico::Accesso accesso = FileAtomico::accessoIn(archivio, cartellaProgramma);
    int codice = 0;
    // Only an archive is ever replaced: a file of another kind under that name stays.
    if (QFileInfo::exists(archivio) && !apri(archivio, ZIP_CREATE, &codice))
        throw Errore(testoErrore(codice));
    if (voci.isEmpty()) {
        scriviArchivioVuoto(archivio, accesso);
        return;
    }
    // A new archive every time: an entry kept from an older one could hold a file under a
    // name that now belongs to another (invoices renumbered after a deletion).
    Zip za = apri(archivio, ZIP_CREATE | ZIP_TRUNCATE, &codice);
    if (!za)
        throw Errore(testoErrore(codice));
    auto fallito = [&] { return Errore(QString::fromUtf8(lz().zip_strerror(za.get()))); };

    for (const QString &voce : voci) {
        const QFileInfo info(base + voce);
        const time_t modifica = time_t(info.lastModified().toSecsSinceEpoch());
        const QByteArray nome = voce.toUtf8();
        auto *dati = new SorgenteFile(info.filePath(), modifica);
        zip_error_t errore;
        lz().zip_error_init(&errore);
        zip_source_t *sorgente = lz().zip_source_function_create(sorgenteFile, dati, &errore);
        if (!sorgente) {
            delete dati;
            const QString testo = QString::fromUtf8(lz().zip_error_strerror(&errore));
            lz().zip_error_fini(&errore);
            throw Errore(testo);
        }
        lz().zip_error_fini(&errore);
        const zip_int64_t indice = lz().zip_file_add(za.get(), nome.constData(), sorgente, ZIP_FL_ENC_UTF_8);
        if (indice < 0) {
            lz().zip_source_free(sorgente);
            throw fallito();
        }
        const bool memorizza = senzaCompressione(voce);
        if (lz().zip_set_file_compression(za.get(), zip_uint64_t(indice), memorizza ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     memorizza ? 0 : 9) < 0)
            throw fallito();
    }

    // libzip writes a temporary file beside the archive and renames it over the old one
    // only when everything was written.
    if (lz().zip_close(za.get()) < 0)
        throw fallito();
    za.release();
    if (accesso == FileAtomico::Accesso::Riservato)
        Riservatezza::rendiRiservato(archivio);
}

std::optional<QString> voceAmmessa(const QString &nome)
{
    QString n = nome;
    // Some writers on Windows put backslashes in entry names; they mean folders there.
    n.replace(u'\\', u'/');
    if (n.isEmpty() || n.startsWith(u'/') || n.contains(u':'))
        return std::nullopt;
    QStringList parti = n.split(u'/');
    if (parti.size() < 2)
        return std::nullopt;
    for (const QString &p : parti) {
        // Empty parts (also a trailing slash: a folder), "." and "..", and names that
        // Windows would trim at the end into something else.
        if (p.isEmpty() || p.endsWith(u'.') || p.endsWith(u' '))
            return std::nullopt;
        for (const QChar c : p)
            if (c.unicode() < 32 || c.unicode() == 127 || QStringView(u"<>\"|?*").contains(c))
                return std::nullopt;
    }
    if (parti.size() == 2 && parti.first().compare(kCartelle.first(), Qt::CaseInsensitive) == 0 &&
        BloccoCartella::fileDelBlocco(parti.last()))
        return std::nullopt;
    bool ammessa = false;
    for (const QString &cartella : kCartelle)
        if (parti.first().compare(cartella, Qt::CaseInsensitive) == 0) {
            parti.first() = cartella;
            ammessa = true;
        }
    if (!ammessa)
        return std::nullopt;
    return parti.join(u'/');
}

Estrazione estrai(const QString &cartellaProgramma, const QString &archivio)
{
    Estrazione esito;
    const QString base = QDir(cartellaProgramma).absolutePath() + u'/';
    if (!QFileInfo(archivio).isFile()) {
        esito.esito = Estrazione::Esito::ArchivioMancante;
        return esito;
    }
    int codice = 0;
    Zip za = apri(archivio, ZIP_RDONLY, &codice);
    if (!za) {
        esito.esito = codice == ZIP_ER_NOENT ? Estrazione::Esito::ArchivioMancante
                                             : Estrazione::Esito::ArchivioNonValido;
        return esito;
    }

    const zip_int64_t numero = lz().zip_get_num_entries(za.get(), 0);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < numero; ++i) {
        const auto indice = zip_uint64_t(i);
        const char *grezzo = lz().zip_get_name(za.get(), indice, ZIP_FL_ENC_GUESS);
        if (!grezzo)
            continue;
        const QString nome = QString::fromUtf8(grezzo);
        const std::optional<QString> relativo = voceAmmessa(nome);
        zip_uint8_t sistema = 0;
        zip_uint32_t attributi = 0;
        lz().zip_file_get_external_attributes(za.get(), indice, 0, &sistema, &attributi);
        // Links, folders and devices: only plain files come out of an archive.
        const zip_uint32_t tipo = (attributi >> 16) & 0170000;
        const bool file = (attributi & 0x10) == 0 && (sistema != ZIP_OPSYS_UNIX || tipo == 0 || tipo == 0100000);
        if (!relativo || !file)
            continue;

        const QString destinazione = base + *relativo;
        if (!Riservatezza::creaCartella(QFileInfo(destinazione).absolutePath()))
            throw Errore(QStringLiteral("Cannot create file %1").arg(nativo(destinazione)));
        std::unique_ptr<zip_file_t, ChiudiVoce> voce(lz().zip_fopen_index(za.get(), indice, 0));
        if (!voce) {
            esito.danneggiate << nome;
            continue;
        }
        FileAtomico out(destinazione);
        if (!out.apri())
            throw Errore(QStringLiteral("Cannot create file %1").arg(nativo(destinazione)));
        bool letta = true;
        for (;;) {
            const zip_int64_t n = lz().zip_fread(voce.get(), buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                letta = false;
                break;
            }
            if (n == 0)
                break;
            if (out.write(buffer.constData(), n) != n) {
                out.cancelWriting();
                throw Errore(QStringLiteral("Stream write error"));
            }
        }
        if (!letta) {
            // The file already there stays as it was.
            out.cancelWriting();
            esito.danneggiate << nome;
            continue;
        }
        if (!out.conferma())
            throw Errore(out.scritturaFallita() ? QStringLiteral("Stream write error")
                                                : QStringLiteral("Cannot create file %1").arg(nativo(destinazione)));

        // The stored time comes back with the file.
        zip_stat_t st;
        if (lz().zip_stat_index(za.get(), indice, 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME)) {
            QFile f(destinazione);
            if (f.open(QIODevice::Append))
                f.setFileTime(QDateTime::fromSecsSinceEpoch(qint64(st.mtime)), QFileDevice::FileModificationTime);
        }
        if (puntoCritico)
            puntoCritico("estratto");
    }
    return esito;
}

} // namespace ArchivioZip
