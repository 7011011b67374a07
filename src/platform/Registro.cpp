// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Registro.h"

#include <QSettings>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

struct RegistroQt::Dati
{
    QSettings settings{QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velbora2.5")};
};

RegistroQt::RegistroQt() : d(new Dati) {}

RegistroQt::~RegistroQt() { delete d; }

bool RegistroQt::apriSoftware()
{
#ifdef Q_OS_WIN
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
#else
    // Elsewhere the store is a file Qt creates on demand.
    return d->settings.isWritable();
#endif
}

QVariant RegistroQt::leggi(const QString &sottochiave, const QString &nome) const
{
    return d->settings.value(sottochiave + u'/' + nome);
}

void RegistroQt::scrivi(const QString &sottochiave, const QString &nome, const QVariant &valore)
{
    d->settings.setValue(sottochiave + u'/' + nome, valore);
    d->settings.sync();
}

void RegistroQt::creaSottochiave(const QString &sottochiave)
{
    // QSettings makes a key when a value is written below it; an empty group needs nothing.
    Q_UNUSED(sottochiave);
}

bool RegistroQt::esisteSottochiave(const QString &sottochiave) const
{
    return d->settings.childGroups().contains(sottochiave);
}
