#include "AccionDePrueba.h"
#include "platform/AccionDelUsuario.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

std::optional<AccionDelUsuario::Ambiente>& AccionActual() {
    static std::optional<AccionDelUsuario::Ambiente> a;
    return a;
}

// Each test has a user data folder of its own, empty at its start: what the
// program keeps there (the lookup definitions) never comes from the real
// user's folder or from another test.
class AccionPorPrueba : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        nombre_ = std::string(info.test_suite_name()) + "." + info.name();
        datos_.emplace();
        qputenv("XDG_DATA_HOME", QFile::encodeName(datos_->path()));
        AccionActual().emplace(nombre_.c_str());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        AccionActual().reset();
        datos_.reset();
    }
    std::string nombre_;
    std::optional<QTemporaryDir> datos_;
};

// Registered before main runs the tests, in every test program.
[[maybe_unused]] const bool kRegistrada = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new AccionPorPrueba);
    return true;
}();

}  // namespace

void LecturasSueltas() { AccionActual().reset(); }

void SueltaLecturaDePrueba() { AccionDelUsuario::AntesDeEsperar(); }
