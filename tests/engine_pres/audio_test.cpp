// Mixer volumes in decibels, clip loading and positional gains (headless, no device).
#include "engine/audio/audio.h"
#include "pres_fixture.h"

using namespace engine;
using pres_test::PresTest;

TEST(AudioMath, DecibelsToGain) {
    // The gain is 10^(dB/20): -5 dB gives 10^-0.25 = 0.5623, and 6.0206 dB doubles the amplitude.
    struct Case {
        float dB, gain;
    } cases[] = {{0, 1},         {-6.0206f, 0.5f}, {-20, 0.1f}, {-5, 0.5623f},
                 {-15, 0.1778f}, {-80, 0},         {-120, 0},   {6.0206f, 2}};
    for (auto c : cases) EXPECT_NEAR(DecibelToGain(c.dB), c.gain, 1e-3f) << c.dB;
    EXPECT_NEAR(GainToDecibel(0.1f), -20, 1e-3f);
    // Zero gain has no finite logarithm, so it maps to the mixer's floor of -80 dB.
    EXPECT_EQ(GainToDecibel(0), -80);
}

TEST_F(PresTest, MixerGroupsMuteAndUnmuteThroughExposedVolumes) {
    auto mixer = AudioMixer::Game();
    for (const char* p : {"Volume_Office", "Volume_Employee", "Volume_UI", "Volume_OpenClose", "Volume_Music"}) {
        float v = 1;
        EXPECT_TRUE(mixer->GetFloat(p, v)) << p;
    }
    EXPECT_FALSE(mixer->SetFloat("Volume_Nope", -80));
    GameObject* go = GameObject::Create("Source");
    auto* src = go->AddComponent<AudioSource>();
    src->outputAudioMixerGroup = mixer->Group("UI");
    src->PlayOneShot(AudioClips::Load("Sounds/button_click"));
    mixer->SetFloat("Volume_UI", -5);
    // The voice is already playing when the volume changes; the frame lets it take up the new
    // group gain. The size check has to stop the test on failure because the next line indexes the
    // first voice.
    RunFrames(1);
    ASSERT_EQ(audio::AudioSystem::voices().size(), 1u);
    EXPECT_NEAR(audio::AudioSystem::voices()[0].gain, 0.5623f, 1e-3f);
    mixer->SetFloat("Volume_UI", -80);  // muting silences what already plays
    RunFrames(1);
    EXPECT_EQ(audio::AudioSystem::voices()[0].gain, 0);
    mixer->SetFloat("Volume_Music", -8);
    // Groups are independent: Music at -8 dB gives 10^-0.4 = 0.398 while UI stays muted at exactly
    // 0.
    EXPECT_EQ(mixer->GroupGain(mixer->Group("UI").get()), 0);
    EXPECT_NEAR(mixer->GroupGain(mixer->Group("Music").get()), 0.398f, 1e-3f);
    // Both volumes set above are cleared so that they do not outlast this test in the mixer.
    mixer->ClearFloat("Volume_UI");
    mixer->ClearFloat("Volume_Music");
    // The short generated tone ends by itself.
    RunFrames(30);
    EXPECT_TRUE(audio::AudioSystem::voices().empty());
}

TEST_F(PresTest, MissingClipsAreDistinctTonesAndOneShotsOverlap) {
    // Paths that no sound file answers (the game's own sounds ship as files).
    AudioClipPtr a = AudioClips::Load("Sounds/Test/not_shipped_a");
    AudioClipPtr b = AudioClips::Load("Sounds/Test/not_shipped_b");
    // Loading a path again answers the same clip object, even when its tone was generated.
    EXPECT_EQ(a, AudioClips::Load("Sounds/Test/not_shipped_a"));
    EXPECT_TRUE(a->generated);
    EXPECT_EQ(a->name, "not_shipped_a");
    EXPECT_GT(a->length, 0.1f);
    EXPECT_NE(a->samples, b->samples);
    GameObject* go = GameObject::Create("Source");
    auto* src = go->AddComponent<AudioSource>();
    src->PlayOneShot(a);
    // A second one-shot of the same clip adds a voice instead of restarting the first.
    src->PlayOneShot(a);
    EXPECT_EQ(audio::AudioSystem::voices().size(), 2u);
    // Pausing everything holds them; resuming lets them finish.
    AudioListener::set_pause(true);
    // The pause lasts as many frames as are enough to end both voices after resuming, so the
    // unchanged count shows that playback was held and not just still under way.
    RunFrames(60);
    EXPECT_EQ(audio::AudioSystem::voices().size(), 2u);
    AudioListener::set_pause(false);
    RunFrames(60);
    EXPECT_TRUE(audio::AudioSystem::voices().empty());
}

TEST_F(PresTest, PositionalSoundFadesWithDistanceToTheListener) {
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->set_position({0, 0, -10});
    cam->AddComponent<AudioListener>();
    GameObject* go = GameObject::Create("Source");
    auto* src = go->AddComponent<AudioSource>();
    src->spatialBlend = 1;
    src->maxDistance = 25;
    struct Case {
        Vector3 pos;
        float gain;
    } cases[] = {{{0, 0, -10}, 1}, {{0, 0, 0}, 1 - 9.f / 24}, {{0, 30, 0}, 0}};
    for (auto c : cases) {
        go->transform()->set_position(c.pos);
        EXPECT_NEAR(src->CurrentGain(), c.gain, 1e-3f);
    }
    // The source still stands at the last position, where its gain was 0; without spatial blend
    // the distance no longer counts.
    src->spatialBlend = 0;
    EXPECT_NEAR(src->CurrentGain(), 1, 1e-6f);
}

// A dozen employees that start one work sound in the same frame add up in phase: together they
// may never be louder than one of them, so the mix cannot clip.
TEST_F(PresTest, VoicesOfOneClipTogetherNeverExceedOneVoice) {
    AudioClipPtr work = AudioClips::Load("Sounds/Employees/job_Programmer");
    AudioClipPtr button = AudioClips::Load("Sounds/UI/button");
    // Adds up the gains of the voices that play the given clip, the loudest they can get when in
    // phase.
    auto sum = [](const AudioClipPtr& clip) {
        float g = 0;
        for (const auto& v : audio::AudioSystem::voices()) g += v.clip == clip ? v.gain : 0;
        return g;
    };
    for (int i = 0; i < 12; ++i) {
        auto* src = GameObject::Create("Programmer")->AddComponent<AudioSource>();
        src->PlayOneShot(work);
        // No frame runs between the plays, so starting a voice has to rebalance the ones before it
        // at once. After the twelfth, the gains average 1/12.
        EXPECT_NEAR(sum(work), 1, 1e-4) << "after " << i + 1 << " voices";
    }
    GameObject::Create("Button")->AddComponent<AudioSource>()->PlayOneShot(button);
    // The frame's own gain update has to keep the shares. They are counted per clip, so the button
    // reaches 1 beside twelve work voices.
    RunFrames(1);
    EXPECT_NEAR(sum(work), 1, 1e-4);
    EXPECT_NEAR(sum(button), 1, 1e-4) << "another sound keeps its own loudness";
}
