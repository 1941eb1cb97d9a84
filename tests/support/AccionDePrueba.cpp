#include "AccionDePrueba.h"
#include "platform/AccionDelUsuario.h"
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

std::optional<AccionDelUsuario::Ambiente>& AccionActual() {
    static std::optional<AccionDelUsuario::Ambiente> a;
    return a;
}

class AccionPorPrueba : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        nombre_ = std::string(info.test_suite_name()) + "." + info.name();
        AccionActual().emplace(nombre_.c_str());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { AccionActual().reset(); }
    std::string nombre_;
};

// Registered before main runs the tests, in every test program.
[[maybe_unused]] const bool kRegistrada = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new AccionPorPrueba);
    return true;
}();

}  // namespace

void LecturasSueltas() { AccionActual().reset(); }

void SueltaLecturaDePrueba() { AccionDelUsuario::AntesDeEsperar(); }
