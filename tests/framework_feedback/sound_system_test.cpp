/*
 * Plays sounds through the static SoundSystem calls and checks the outcome in the engine's own
 * audio objects: the cached source of a clip, the list of running voices and the volume parameters
 * of the game mixer. Mute settings come from a static hook that has to be set before the component
 * is created, since the mixer volumes are read right after creation. Popups and button taps are
 * driven through their real modules and injected input, and show up here as voices of the
 * component's clips. Voices pile up within a test, so some cases stop them all before counting.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/ui/factory.h"
#include "feedback_fixture.h"
#include "framework/feedback/sound_system.h"
#include "framework/popup/popup_module.h"
#include "framework/popup/ui_popup.h"
#include "ui/touch_service.h"

namespace {

using game::MixerGroups;
using game::SoundSystem;

class SoundSystemTest : public feedback_test::FeedbackTest {
  protected:
    void SetUp() override {
        FeedbackTest::SetUp();
        // The hook and the touch time are statics that outlive a test's objects; a leftover hook
        // would mute groups in the next test.
        SoundSystem::ProfileMuteSettings = nullptr;
        game::TouchService::TouchTime = 0;
    }
    void TearDown() override {
        SoundSystem::ProfileMuteSettings = nullptr;
        FeedbackTest::TearDown();
    }
    SoundSystem* Create() { return engine::GameObject::Create("SoundSystem")->AddComponent<SoundSystem>(); }
    static float Volume(const char* parameter) {
        float v = 0;
        // An unknown parameter fails here under its own name, and the 0 returned then is not a
        // real level.
        EXPECT_TRUE(engine::AudioMixer::Game()->GetFloat(parameter, v)) << parameter;
        return v;
    }
    // Counts by clip handle, so the caller must pass the same handle that was played.
    static int VoicesOf(const engine::AudioClipPtr& clip) {
        int n = 0;
        for (auto& v : engine::audio::AudioSystem::voices())
            if (v.clip == clip) ++n;
        return n;
    }
};

TEST_F(SoundSystemTest, SoundsGoToTheMixerGroupTheyAreAskedFor) {
    Create();
    struct Case {
        MixerGroups group;
        const char* mixerGroup;
    };
    const Case cases[] = {{MixerGroups::UISounds, "UI"},
                          {MixerGroups::Employees, "Employees"},
                          {MixerGroups::Music, "Music"},
                          {MixerGroups::Office, "Office"},
                          {MixerGroups::UIOpenClose, "UIOpenClose"}};
    for (const Case& c : cases) {
        // Each group gets its own clip, and so its own source; with a shared clip the voice count
        // of 1 would grow from case to case.
        auto clip = engine::AudioClips::Load(std::string("Sounds/Test/") + c.mixerGroup);
        SoundSystem::PlaySound(clip, {3, 4, 0}, 20, c.group, 0.5f);
        engine::AudioSource* source = SoundSystem::CachedSource(clip);
        // The lines below dereference the source, so a missing one has to end the test.
        ASSERT_NE(source, nullptr) << c.mixerGroup;
        EXPECT_EQ(source->outputAudioMixerGroup, engine::AudioMixer::Game()->Group(c.mixerGroup)) << c.mixerGroup;
        EXPECT_FLOAT_EQ(source->maxDistance, 20);
        EXPECT_FLOAT_EQ(source->volume, 0.5f);
        EXPECT_FLOAT_EQ(source->spatialBlend, 1);
        EXPECT_EQ(source->transform()->position(), (engine::Vector3{3, 4, 0}));
        EXPECT_EQ(VoicesOf(clip), 1) << c.mixerGroup;
    }
    SoundSystem::PlaySound(nullptr, {}, 25, MixerGroups::UISounds, 1);  // a missing clip plays nothing
}

TEST_F(SoundSystemTest, OneSourcePerClipAndRepeatedPlaysOverlap) {
    Create();
    auto clip = engine::AudioClips::Load("Sounds/Test/step");
    SoundSystem::PlaySound(clip, {1, 0, 0}, 20, MixerGroups::Employees, 1);
    SoundSystem::PlaySound(clip, {5, 0, 0}, 20, MixerGroups::Employees, 1);
    EXPECT_EQ(SoundSystem::CachedSourceCount(), 1u);
    // The second play moves the one cached source from x = 1 to x = 5, while the first voice goes
    // on sounding.
    EXPECT_EQ(SoundSystem::CachedSource(clip)->transform()->position(), (engine::Vector3{5, 0, 0}));
    EXPECT_EQ(VoicesOf(clip), 2);
}

TEST_F(SoundSystemTest, MuteSettingsOfTheProfileSilenceTheirGroups) {
    struct Case {
        bool sound, music;
        float ui, employee, office, openClose, musicDb;
    };
    // The sound flag drives four parameters together and the music flag only its own; unmuted
    // levels differ by group, and muted ones are all -80.
    const Case cases[] = {
        {false, false, -5, -5, -5, -15, -8},
        {true, false, -80, -80, -80, -80, -8},
        {false, true, -5, -5, -5, -15, -80},
        {true, true, -80, -80, -80, -80, -80},
    };
    for (const Case& c : cases) {
        // The case is captured by value because the hook is kept in a static beyond this
        // statement.
        SoundSystem::ProfileMuteSettings = [c] { return SoundSystem::MuteSettings{c.sound, c.music}; };
        SoundSystem* s = Create();
        EXPECT_FLOAT_EQ(Volume("Volume_UI"), c.ui);
        EXPECT_FLOAT_EQ(Volume("Volume_Employee"), c.employee);
        EXPECT_FLOAT_EQ(Volume("Volume_Office"), c.office);
        EXPECT_FLOAT_EQ(Volume("Volume_OpenClose"), c.openClose);
        EXPECT_FLOAT_EQ(Volume("Volume_Music"), c.musicDb);
        // Destroyed at once, so that the next case starts with a new component that asks the new
        // hook.
        engine::Object::DestroyImmediate(s->gameObject());
    }
    // A muted group plays at no gain at all.
    SoundSystem::ProfileMuteSettings = [] { return SoundSystem::MuteSettings{true, false}; };
    Create();
    auto clip = engine::AudioClips::Load("Sounds/Test/muted");
    SoundSystem::PlaySound(clip, {}, 25, MixerGroups::UISounds, 1);
    EXPECT_FLOAT_EQ(SoundSystem::CachedSource(clip)->CurrentGain(), 0);
    // Unmuting acts on the source that is already cached; the clip is not played again.
    SoundSystem::MuteSound(false);
    EXPECT_GT(SoundSystem::CachedSource(clip)->CurrentGain(), 0);
}

TEST_F(SoundSystemTest, PopupsSoundWhenTheyOpenAndClose) {
    auto* module = game::PopupModule::CreateInScene();
    game::ModuleManager::RegisterModule<game::IPopupModule>(module);
    SoundSystem* sound = Create();
    auto tpl = std::make_shared<engine::Template>("P", [](engine::Transform* parent) {
        auto* go = engine::ui::NewUiObject("P", parent);
        go->AddComponent<game::UIPopup<>>();
        return go;
    });
    module->OpenPopup(tpl, nullptr, game::popup_layer::kMessage);
    module->OpenPopup(tpl, nullptr, game::popup_layer::kMessage);
    // Removes the voices of the first two opens, so the counts below belong to the third call
    // alone.
    engine::audio::AudioSystem::StopAll();
    // kCloseOthers closes the two popups already open, which gives two closing sounds and one
    // opening sound.
    module->OpenPopup(tpl, nullptr, game::popup_layer::kMessage, game::kCloseOthers, game::kShowBlocker);
    EXPECT_EQ(VoicesOf(sound->UICloseSound), 2);
    EXPECT_EQ(VoicesOf(sound->UIOpenSound), 1);
    EXPECT_EQ(SoundSystem::CachedSource(sound->UIOpenSound)->outputAudioMixerGroup,
              engine::AudioMixer::Game()->Group("UIOpenClose"));
}

TEST_F(SoundSystemTest, OnlyShortTapsOnButtonsClick) {
    SoundSystem* sound = Create();
    engine::ui::NewCanvas("Canvas");
    auto* button =
        engine::ui::NewButton("Buy", engine::Object::FindObjectOfType<engine::ui::Canvas>()->transform(), "Buy");
    // Large enough that the pointer position 270, 480 used below falls on the button.
    static_cast<engine::RectTransform*>(button->transform())->set_sizeDelta({540, 960});
    struct Case {
        float touchTime;
        int clicks;
    };
    // A touch of 0.05 clicks and one of 0.15 does not, so the limit lies between them.
    for (Case c : {Case{0.05f, 1}, Case{0.15f, 0}}) {
        engine::audio::AudioSystem::StopAll();
        engine::Input::InjectMouseButton(0, true, {270, 480});
        RunFrames(1);
        // Set after the press frame has run, so that this value is in place when the release is
        // handled.
        game::TouchService::TouchTime = c.touchTime;
        engine::Input::InjectMouseButton(0, false, {270, 480});
        RunFrames(1);
        EXPECT_EQ(VoicesOf(sound->ButtonSound), c.clicks) << c.touchTime;
    }
}

}  // namespace
