#pragma once
// Where a benchmark keeps its database files. By default a RAM-backed folder
// when the machine has one, so that the ratio measures code and not the
// disk; with `--disco`, a folder on the disk (the temporary folder), so that
// the same run also shows what a clerk's machine pays for writing its files.
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <memory>

struct CarpetaBanco {
    std::unique_ptr<QTemporaryDir> dir;
    QString donde;
    QString Archivo(const char* nombre) const { return dir->filePath(QString::fromLatin1(nombre)); }
};

// The folder: on the disk when asked (`enDisco`) or when there is no RAM
// folder; the output names it (`bases en:` / `carpeta:`).
inline CarpetaBanco CarpetaRapida(bool enDisco = false) {
    CarpetaBanco c;
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (!enDisco && shm.isDir() && shm.isWritable()) {
        c.dir = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/banco-XXXXXX"));
        if (c.dir->isValid()) {
            c.donde = QStringLiteral("memoria (/dev/shm)");
            return c;
        }
    }
    c.dir = std::make_unique<QTemporaryDir>();
    c.donde = QStringLiteral("disco (%1)").arg(QDir::tempPath());
    return c;
}

// True when the command line asks for the disk (`--disco`).
inline bool PideDisco(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--disco") return true;
    return false;
}
