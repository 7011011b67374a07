// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

// The per-user settings store: the key Software\Velbora2.5, with the subkey Generale for
// the settings and one subkey per dialog for its window placement.
class Registro
{
public:
    virtual ~Registro() = default;

    // Opens "Software" below the user's hive without creating it. When this fails
    // nothing is read or written.
    virtual bool apriSoftware() = 0;

    // Below Software\Velbora2.5\<sottochiave>; a missing value reads as an invalid QVariant.
    virtual QVariant leggi(const QString &sottochiave, const QString &nome) const = 0;
    virtual void scrivi(const QString &sottochiave, const QString &nome, const QVariant &valore) = 0;
    // Creates Velbora2.5 and the subkey below it when missing.
    virtual void creaSottochiave(const QString &sottochiave) = 0;
    virtual bool esisteSottochiave(const QString &sottochiave) const = 0;
};

// Qt's native store: on Windows this is HKEY_CURRENT_USER\Software\Velbora2.5.
class RegistroQt : public Registro
{
public:
    RegistroQt();
    ~RegistroQt() override;
    bool apriSoftware() override;
    QVariant leggi(const QString &sottochiave, const QString &nome) const override;
    void scrivi(const QString &sottochiave, const QString &nome, const QVariant &valore) override;
    void creaSottochiave(const QString &sottochiave) override;
    bool esisteSottochiave(const QString &sottochiave) const override;

private:
    struct Dati;
    Dati *d;
};

// An in-memory store for tests; `softwareApribile` models a hive where Software cannot be opened.
class RegistroMemoria : public Registro
{
public:
    bool softwareApribile = true;
    QMap<QString, QVariant> valori; // "Sottochiave/Nome"
    QSet<QString> sottochiavi;

    bool apriSoftware() override { return softwareApribile; }
    QVariant leggi(const QString &sottochiave, const QString &nome) const override
    {
        return valori.value(sottochiave + u'/' + nome);
    }
    void scrivi(const QString &sottochiave, const QString &nome, const QVariant &valore) override
    {
        sottochiavi.insert(sottochiave);
        valori.insert(sottochiave + u'/' + nome, valore);
    }
    void creaSottochiave(const QString &sottochiave) override { sottochiavi.insert(sottochiave); }
    bool esisteSottochiave(const QString &sottochiave) const override { return sottochiavi.contains(sottochiave); }
};
