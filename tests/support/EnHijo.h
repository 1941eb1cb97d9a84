#pragma once
// Runs a piece of a test in a child process and gives back the text it
// returned: with a resource limit of its own, say, or as an ordinary user,
// which a test run as root needs wherever it checks what a user may not do
// (root reads and writes every file). The caller holds no connection to a
// database the child uses: SQLite's locks do not survive a fork.
#include "AccionDePrueba.h"
#include <QByteArray>
#include <QString>
#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// The user and group a child drops to when the test runs as root.
constexpr uid_t kUsuarioComun = 65534;  // nobody
constexpr gid_t kGrupoComun = 65534;    // nogroup

enum class Privilegios { Iguales, DeUsuarioComun };

inline QString EnHijo(const std::function<QString()>& f, Privilegios p = Privilegios::Iguales) {
    // the child may write the file: the test's action must not hold it
    SueltaLecturaDePrueba();
    int tubo[2];
    if (::pipe(tubo) != 0) return QStringLiteral("sin tubo");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tubo[0]);
        if (p == Privilegios::DeUsuarioComun && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kGrupoComun) != 0 || ::setuid(kUsuarioComun) != 0))
            ::_exit(2);
        const QByteArray r = f().toUtf8();
        if (::write(tubo[1], r.constData(), size_t(r.size())) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(tubo[1]);
    QByteArray r;
    char buf[512];
    ssize_t n;
    while ((n = ::read(tubo[0], buf, sizeof buf)) > 0) r.append(buf, n);
    ::close(tubo[0]);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return QStringLiteral("el hijo terminó mal");
    return QString::fromUtf8(r);
}
