#pragma once
// The toolbar control of the windows: eight keys, each reporting one key
// word through Click, each with its enable switch (HabilitaBoton 1 to 8, in
// the order of the key words). The function keys F2 to F9 press the keys 1
// to 8 when ProcesaTecla hands them over. StyleBar is the toolbar style: 0
// raised buttons, any other value flat ones.
#include <QObject>
#include <QStringList>
#include <array>

class Kelvara1 : public QObject {
    Q_OBJECT
public:
    explicit Kelvara1(QObject* padre = nullptr);

    // "NUEVO", "BORRAR", "GRABAR", "PLANILLA", "CONSULTAR", "REPORTE",
    // "CERRAR", "CANCELAR".
    static const QStringList& PalabrasClave();
    // The captions shown on the keys, in the same order.
    static const QStringList& Titulos();
    // The key code that presses key n (1 to 8).
    static int TeclaDe(int n);

    bool HabilitaBoton(int n) const;
    void SetHabilitaBoton(int n, bool habilitado);

    double StyleBar() const { return estilo_; }
    void SetStyleBar(double estilo);

    // Presses key n (1 to 8): raises Click with its key word when the key is
    // enabled.
    void Pulsa(int n);
    // A key pressed anywhere in the window: a function key of an enabled key
    // presses it and is swallowed (the code becomes 0); other keys are left
    // alone.
    void ProcesaTecla(int& codigo);

signals:
    void Click(const QString& palabraClave);
    void Cambiado();

private:
    std::array<bool, 8> habilitado_{};
    double estilo_ = 1;
};
