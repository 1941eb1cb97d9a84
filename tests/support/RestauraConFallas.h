#pragma once
// A restore run where a test's child process runs it (EnHijo), under the
// failures a test cannot cause otherwise: a file size limit of `limite`
// bytes (0: none), a full disk (`lleno`), and another program that removes
// the live file's journal (a loop of rm -f live.db-journal), here at each
// write into the file (the copy's, the switch of its header to the
// journal's, the renewal of its mark): by then the journal holds, synced,
// what it replaces (`quitaDiario`). "restaurada", or what the restore said.
#include "DiscoConFallas.h"
#include "platform/db/RespaldoBase.h"
#include <QFile>
#include <QString>
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

inline QString RestauraConFallas(const QString& respaldo, const QString& vivo, qint64 limite, bool lleno,
                                 bool quitaDiario) {
    if (limite) {
        const rlimit r{rlim_t(limite), rlim_t(limite)};
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return QStringLiteral("sin límite");
        std::signal(SIGXFSZ, SIG_IGN);
    }
    DiscoConFallas disco;
    if (lleno) DiscoConFallas::Error = ENOSPC;
    if (quitaDiario)
        DiscoConFallas::AlEscribir = [&](const char* nombre) {
            if (QFile::encodeName(vivo) == nombre) ::unlink(QFile::encodeName(vivo + "-journal").constData());
        };
    QString e;
    return BaseEmbebida::Restaura(respaldo, vivo, 5, &e) ? QStringLiteral("restaurada") : e;
}
