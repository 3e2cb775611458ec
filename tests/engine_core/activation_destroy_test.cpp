// Switching a tree on or off calls each object's enable and disable callbacks in turn; one that
// destroys another object of the same tree at once (a calendar rebuilding its marks) must not make
// the walk touch the destroyed one.
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Set onEnable and victim after adding the component. Adding it to an active object calls OnEnable
// at once, with onEnable still true, and only the null victim keeps that call harmless.
class DestroysOnSwitch : public Component {
  public:
    GameObject* victim = nullptr;
    bool onEnable = true;
    void OnEnable() override {
        if (onEnable) Kill();
    }
    void OnDisable() override {
        if (!onEnable) Kill();
    }
    void Kill() {
        if (victim) Object::DestroyImmediate(victim);
        // Clearing the pointer makes the kill happen once and lets the test read null as proof
        // that the callback ran.
        victim = nullptr;
    }
};

class Enables : public Component {
  public:
    int enabled = 0, disabled = 0;
    void OnEnable() override { ++enabled; }
    void OnDisable() override { ++disabled; }
};

using ActivationDestroyTest = EngineTest;

TEST_F(ActivationDestroyTest, AnObjectDestroyedByASiblingsCallbackIsPassedOver) {
    for (bool onEnable : {true, false}) {
        SCOPED_TRACE(onEnable ? "switched on" : "switched off");
        GameObject* root = GameObject::Create("root");
        GameObject* first = GameObject::Create("first");
        first->transform()->SetParent(root->transform(), false);
        GameObject* second = GameObject::Create("second");
        second->transform()->SetParent(root->transform(), false);
        GameObject* grandchild = GameObject::Create("grandchild");
        grandchild->transform()->SetParent(second->transform(), false);
        Enables* survivor = GameObject::Create("third")->AddComponent<Enables>();
        // The survivor is the last child, so the walk has to get past the destroyed second object
        // to reach it.
        survivor->transform()->SetParent(root->transform(), false);
        second->AddComponent<Enables>();
        grandchild->AddComponent<Enables>();
        // The tree starts in the opposite state, so the later SetActive is a real change and not a
        // call without effect.
        root->SetActive(!onEnable);
        auto* killer = first->AddComponent<DestroysOnSwitch>();
        killer->onEnable = onEnable;
        killer->victim = second;
        // Setup has already raised these counts: the survivor was enabled when added and, in the
        // first round, disabled with the root. Only the difference matters.
        const int enabledBefore = survivor->enabled, disabledBefore = survivor->disabled;

        root->SetActive(onEnable);
        EXPECT_EQ(killer->victim, nullptr) << "the callback ran";
        // Three children less the destroyed second one; the grandchild went with its parent.
        EXPECT_EQ(root->transform()->childCount(), 2);
        EXPECT_EQ(survivor->enabled, enabledBefore + (onEnable ? 1 : 0));
        EXPECT_EQ(survivor->disabled, disabledBefore + (onEnable ? 0 : 1));
        Object::DestroyImmediate(root);
    }
}

}  // namespace
