#include "platform/MemoriaProceso.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {
// The header line and the VmFlags of the mapping of /proc/self/smaps that
// holds `direccion`.
std::pair<QByteArray, QByteArray> Mapeo(unsigned long direccion) {
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray cabecera;
    bool dentro = false;
    for (const QByteArray& linea : f.readAll().split('\n')) {
        // a mapping starts with "start-end perms ..."; its fields follow
        const QByteArray primero = linea.left(linea.indexOf(' '));
        const int guion = primero.indexOf('-');
        bool ok1 = false, ok2 = false;
        const unsigned long ini = primero.left(guion).toULong(&ok1, 16);
        const unsigned long fin = primero.mid(guion + 1).toULong(&ok2, 16);
        if (guion > 0 && ok1 && ok2) {
            dentro = ini <= direccion && direccion < fin;
            if (dentro) cabecera = linea.trimmed();
        } else if (dentro && linea.startsWith("VmFlags:")) {
            return {cabecera, linea};
        }
    }
    return {};
}
}  // namespace

// The start's first touches of new memory come a huge page at a time, and
// memory freed after a long list stays for the next one.
TEST(MemoriaProceso, ElMonticuloSeAconsejaParaPaginasGrandesYGuardaLoLiberado) {
    const MemoriaProceso::Zona zona = MemoriaProceso::Prepara();
    if (zona.bytes == 0 && !QFileInfo::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage")))
        GTEST_SKIP() << "el núcleo no ofrece páginas grandes";
    ASSERT_GE(zona.bytes, 2ul << 20);
    EXPECT_EQ(zona.desde % (2ul << 20), 0u);
    const auto [cabecera, flags] = Mapeo(zona.desde);
    EXPECT_TRUE(cabecera.endsWith("[heap]")) << cabecera.constData();
    EXPECT_TRUE(flags.split(' ').contains("hg")) << flags.constData();
    // what is taken fits in the step already made
    void* const tope = sbrk(0);
    std::vector<void*> bloques;
    for (int i = 0; i < 4000; ++i) bloques.push_back(malloc(1024));
    EXPECT_EQ(sbrk(0), tope);
    for (void* b : bloques) free(b);
    // and freeing it gives nothing back
    EXPECT_EQ(sbrk(0), tope);
}
