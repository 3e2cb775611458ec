/*
 * Walks the static list of floating texts in order and returns preset and text of those whose
 * container is active, skipping dead references and hidden entries.
 */
#include "tasks_fixture.h"

#include "engine/ui/graphic.h"

namespace tasks_test {

std::vector<std::pair<game::FloatingTextPresets, std::string>> TasksTest::ShownTexts() {
    std::vector<std::pair<game::FloatingTextPresets, std::string>> out;
    for (auto& ref : game::FloatingTextBehaviour::AllFloatingTexts) {
        auto* t = ref.get();
        if (!t || !t->Container() || !t->Container()->activeSelf()) continue;
        out.emplace_back(t->Preset, t->Text ? t->Text->text() : std::string());
    }
    return out;
}

}  // namespace tasks_test
