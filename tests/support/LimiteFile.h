// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>

// A full disk, for real: while it lives, no file of this process may grow beyond `bytes`
// (the write that would cross the limit writes what fits and the next one fails with EFBIG
// instead of raising SIGXFSZ).
class LimiteFile
{
public:
    explicit LimiteFile(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_prima);
        m_segnale = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limite = m_prima;
        limite.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~LimiteFile()
    {
        setrlimit(RLIMIT_FSIZE, &m_prima);
        std::signal(SIGXFSZ, m_segnale);
    }
    LimiteFile(const LimiteFile &) = delete;
    LimiteFile &operator=(const LimiteFile &) = delete;

    // For a child process: the same limit, set between fork and exec.
    static void applica(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limite;
        getrlimit(RLIMIT_FSIZE, &limite);
        limite.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limite);
    }

private:
    struct rlimit m_prima;
    void (*m_segnale)(int);
};
#endif
