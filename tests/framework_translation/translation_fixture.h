#pragma once
// A fresh engine world with the translation module's statics and registries cleared, the device
// language set through the locale, and the settings pointing the module at a given server.
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/io/files.h"
#include "engine/io/settings.h"
#include "framework/registry/module_manager.h"
#include "framework/translation/translation_manager.h"
#include "framework/translation/translation_module.h"
#include "support/engine_fixture.h"
#include "support/loopback_server.h"

namespace translation_test {

/// A canned reply (spelled out: designated initialisers leave the headers to a compiler warning).
inline testing_support::CannedReply Answer(std::string body, int delayMs = 0, int status = 200,
                                           std::string contentType = "application/json") {
    testing_support::CannedReply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    r.delayMs = delayMs;
    return r;
}

class TranslationTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (const char* v = std::getenv("LC_ALL")) savedLocale_ = v;
        SetDeviceLocale("en_US");
        game::ModuleManager::ResetForTests();
        game::TranslationManager::ResetForTests();
        game::TranslationModule::ResetStaticsForTests();
        // Nothing listens here unless a test points the module at its server.
        UseServer("http://127.0.0.1:" + std::to_string(testing_support::LoopbackServer::UnusedPort()));
    }
    void TearDown() override {
        game::ModuleManager::ResetForTests();
        game::TranslationManager::ResetForTests();
        EngineTest::TearDown();
        game::TranslationModule::ResetStaticsForTests();
        engine::Settings::Reload();
        if (savedLocale_)
            setenv("LC_ALL", savedLocale_->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

    static void SetDeviceLocale(const std::string& locale) { setenv("LC_ALL", locale.c_str(), 1); }

    void UseServer(const std::string& baseUrl) {
        engine::Settings::SetDocumentForTests(R"({"translation":{"baseUrl":")" + baseUrl +
                                              R"(","projectKey":"key","version":"1.0"},)"
                                              R"("engine":{"http":{"defaultTimeoutSeconds":5}}})");
    }

    /// Creates the boot component, which finds or creates the module and registers it.
    game::TranslationModule* Boot() {
        engine::GameObject::Create("Boot")->AddComponent<game::TranslationManager>();
        return game::TranslationManager::Module();
    }

    std::optional<std::string> LocalFile() const {
        return engine::files::ReadText(game::TranslationModule::kLocalFileName);
    }
    void WriteLocalFile(const std::string& text) const {
        ASSERT_TRUE(engine::files::WriteText(game::TranslationModule::kLocalFileName, text));
    }

  private:
    std::optional<std::string> savedLocale_;
};

}  // namespace translation_test
