/*
 * Sets a window's locale to Spanish (Argentina), and keeps a nesting count for the wait cursor
 * that changes Qt's override cursor only when a QApplication exists.
 */
#include "Formularios.h"
#include <QApplication>
#include <QLocale>
#include <QWidget>

void PreparaFormulario(QWidget* ventana, int) {
    if (!ventana) return;
    ventana->setLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
}

namespace {
int gNivelEspera = 0;
bool HayPantalla() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
}

void CursorEspera(int estado) {
    if (estado) {
        ++gNivelEspera;
        if (HayPantalla()) QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (gNivelEspera > 0) {
        --gNivelEspera;
        if (HayPantalla()) QApplication::restoreOverrideCursor();
    }
}

bool CursorEsperaActivo() { return gNivelEspera > 0; }
