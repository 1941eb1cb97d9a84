/*
 * Turns the page lines into the page file's bytes with BytesPagina and compares them, line by
 * line, with a golden file in the KV_DORADOS folder, so the encoding and the CR that ends each
 * line are checked too.
 */
#pragma once
// Compares page lines, as the page file's bytes, with a golden file of
// tests/viewer/dorados; KV_REGENERA_DORADOS=1 writes the file instead.
#include "viewer/ArchivoPagina.h"
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

inline void ComparaConDorado(const QStringList& lineas, const char* nombre) {
    const QString ruta = QStringLiteral(KV_DORADOS "/") + QString::fromLatin1(nombre);
    const QByteArray bytes = BytesPagina(lineas);
    QFile f(ruta);
    if (qEnvironmentVariableIsSet("KV_REGENERA_DORADOS")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
    const QList<QByteArray> esperadas = f.readAll().split('\n');
    const QList<QByteArray> obtenidas = bytes.split('\n');
    // ASSERT stops at the first differing line and names it counting from 1; a file that is only
    // longer or shorter is reported by the size check after the loop.
    for (int i = 0; i < std::min(esperadas.size(), obtenidas.size()); ++i)
        ASSERT_EQ(obtenidas[i].toStdString(), esperadas[i].toStdString()) << nombre << " line " << i + 1;
    EXPECT_EQ(obtenidas.size(), esperadas.size()) << nombre;
}
