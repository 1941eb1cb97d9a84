#pragma once
// `--sin-memo NOMBRE` on a benchmark's command line turns off one of the
// program's memos of recent values (platform/Recientes.h) for that run, so
// that what the memo buys can be measured again: the same benchmark run in
// turn with and without it.
#include "platform/Recientes.h"
#include <QByteArray>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

// Turns off the memo `nombre` ("todos": every one); an unknown name ends the
// run with status 2.
inline void ApagaMemo(const QByteArray& nombre) {
    static const struct {
        const char* nombre;
        Memo memo;
    } memos[] = {{"fecha-guardada", Memo::FechaGuardada},
                 {"fecha-leida", Memo::FechaLeida},
                 {"fecha-convertida", Memo::FechaConvertida},
                 {"textos-asiento", Memo::TextosAsiento},
                 {"tipo-del-posteo", Memo::TipoDelPosteo}};
    QStringList nombres;
    for (const auto& m : memos) {
        if (nombre == m.nombre || nombre == "todos") gMemosApagados |= unsigned(m.memo);
        nombres << QString::fromLatin1(m.nombre);
    }
    if (nombre == "todos" || nombres.contains(QString::fromLatin1(nombre))) return;
    std::fprintf(stderr, "--sin-memo: no hay un memo \"%s\" (%s o todos)\n", nombre.constData(),
                 nombres.join(QStringLiteral(", ")).toUtf8().constData());
    std::exit(2);
}

// The line the figures carry when a memo is off.
inline void InformaMemos() {
    if (gMemosApagados) std::printf("memos apagados: %#x (--sin-memo)\n", gMemosApagados);
}
