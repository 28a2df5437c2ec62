/*
 * Drives the audio model from clip data up to buses and panning, and judges it by bookkeeping
 * rather than by sound. In the fixture tests a source call goes to the `ProbeAudio` system inside
 * the engine, which logs the request, may start a voice and reports through hooks that the probe
 * counts. Voices age only when `RunFrame` advances real time, so tests request, step frames, then
 * ask what is still playing. Listener volume and stage are static state shared by all sources: a
 * new engine resets the volume, and the panning test puts its stage back itself.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

using namespace starvane;

namespace {

// Mono at 44100 Hz, the rate the clip assumes when none is given. The cast drops a fraction of a
// sample: 0.001 s is 44.1 samples and yields 44.
AudioClip Silence(const char* name, float seconds) {
  return AudioClip(name, std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.0f));
}

// Output is cut at 31 characters plus the terminator. Callers pass `c_str()` of the returned
// temporary, which lives until the end of the full expression and so outlasts the `Silence` call
// that reads it.
std::string Numbered(const char* prefix, int i) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%d", prefix, i);
  return name;
}

// The model with its backend hooks observed.
class ProbeAudio final : public AudioSystem {
 public:
  int started = 0, stopped = 0, gainChanges = 0, listenerChanges = 0;
  // No valid level is negative, so -1 means the hook has not run yet, which 0 could not show.
  float lastGain = -1, lastListener = -1;

 protected:
  // Shares `lastGain` with `OnVoiceGain`, so that field holds whichever came last, a start or a
  // change.
  void OnVoiceStarted(int, const AudioVoice& v) override {
    ++started;
    lastGain = v.gain;
  }
  // Counts voices cut short by a stop, a deactivation or a destroyed object. A clip that runs out
  // does not come through here, which lets a test tell the two endings apart.
  void OnVoiceStopped(int) override { ++stopped; }
  void OnVoiceGain(int, float g) override {
    ++gainChanges;
    lastGain = g;
  }
  void OnListenerVolume(float v) override {
    ++listenerChanges;
    lastListener = v;
  }
};

class AudioModelTest : public ::testing::Test {
 protected:
  // The engine takes ownership of the probe and `audio` only borrows it. `engine` must stay
  // declared above `audio`, because members are built in declaration order and this initializer
  // already uses it.
  AudioModelTest() : audio(engine.AddSystem(std::make_unique<ProbeAudio>())) {}

  AudioSource* Source(const char* name = "speaker") { return engine.CreateObject(name)->AddComponent<AudioSource>(); }
  // At the default step, five frames make 0.1 s, exactly the length of `tenth`; many expected
  // counts below rest on that.
  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) engine.RunFrame(dt);
  }

  Engine engine;
  ProbeAudio* audio;
  AudioLibrary library;
  const AudioClip* tenth = library.Add(Silence("tenth", 0.1f));
  const AudioClip* half = library.Add(Silence("half", 0.5f));
};

TEST(AudioClipTest, LengthFollowsFramesChannelsAndRate) {
  // Bad input is repaired, not refused. With 44101 samples in two channels the odd one is dropped,
  // leaving 22050 frames or 0.5 s; five channels fall back to one, and a rate of 0 falls back to
  // 44100.
  struct Case {
    std::size_t samples;
    int channels, rate;
    float seconds;
    int keptChannels;
  } cases[] = {
      {44100, 1, 44100, 1.0f, 1}, {44100, 2, 44100, 0.5f, 2}, {22050, 1, 22050, 1.0f, 1}, {44101, 2, 44100, 0.5f, 2},
      {44100, 5, 44100, 1.0f, 1}, {44100, 1, 0, 1.0f, 1},     {0, 1, 44100, 0.0f, 1},
  };
  for (const Case& c : cases) {
    AudioClip clip("c", std::vector<float>(c.samples, 0.25f), c.channels, c.rate);
    EXPECT_FLOAT_EQ(clip.Length(), c.seconds) << c.samples << " " << c.channels << " " << c.rate;
    EXPECT_EQ(clip.Channels(), c.keptChannels);
    // Holds for the odd-sized case too: only whole frames are kept.
    EXPECT_EQ(clip.Samples().size() % static_cast<std::size_t>(clip.Channels()), 0u);
  }
}

TEST(AudioClipTest, SamplesAreSanitisedAndInt16IsScaled) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // Finite values are clamped to -1..1, but infinity becomes 0 like NaN, not full scale.
  AudioClip clip("s", {0.5f, 3.0f, -7.0f, nan, inf});
  EXPECT_EQ(clip.Samples(), (std::vector<float>{0.5f, 1.0f, -1.0f, 0.0f, 0.0f}));
  EXPECT_FLOAT_EQ(clip.Peak(), 1.0f);

  // The divisor is 32768, so -32768 maps to exactly -1 and 32767 stays just below 1. The count
  // passed is samples, not frames: four samples in two channels make two frames, hence 2/8000 s.
  const std::int16_t pcm[] = {0, 16384, -32768, 32767};
  AudioClip fromInt = AudioClip::FromInt16("i", pcm, 4, 2, 8000);
  EXPECT_EQ(fromInt.Samples(), (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));
  EXPECT_FLOAT_EQ(fromInt.Length(), 2.0f / 8000.0f);
}

TEST(AudioClipTest, SerialsAreUniqueAndMoveHandsTheIdentityOver) {
  AudioClip a = Silence("a", 0.01f);
  AudioClip b = Silence("b", 0.01f);
  EXPECT_NE(a.Serial(), b.Serial());
  // Read before the move, since moving resets the serial of `a` to 0, the value of a clip without
  // identity.
  const auto serial = a.Serial();
  AudioClip moved(std::move(a));
  EXPECT_EQ(moved.Serial(), serial);
  EXPECT_EQ(a.Serial(), 0u);  // NOLINT(bugprone-use-after-move): the moved-from state is the point
  EXPECT_EQ(a.FrameCount(), 0u);
}

TEST(AudioLibraryTest, NamesAreUniqueAndAddressesStable) {
  AudioLibrary lib;
  const AudioClip* first = lib.Add(Silence("boom", 0.2f));
  ASSERT_NE(first, nullptr);
  // Enough additions to make a container that relocates its elements do so, which would leave
  // `first` dangling.
  for (int i = 0; i < 100; ++i) lib.Add(Silence(Numbered("filler", i).c_str(), 0.001f));
  // A duplicate name is refused with null and the stored clip stays as it was, so `first` still
  // measures 0.2 s, not 0.9 s. The size is then 1 + 100.
  EXPECT_EQ(lib.Add(Silence("boom", 0.9f)), nullptr);
  EXPECT_EQ(lib.Find("boom"), first);
  EXPECT_FLOAT_EQ(first->Length(), 0.2f);
  EXPECT_EQ(lib.Find("nothing"), nullptr);
  EXPECT_EQ(lib.Size(), 101u);
}

TEST_F(AudioModelTest, ListenerVolumeClampsReachesTheSystemAndResetsWithANewEngine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Order matters: NaN follows 0.25, so reading 0.25 afterwards shows that the previous value was
  // kept. Only five of the six calls reach the hook.
  struct Case {
    float in, out;
  } cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {0.25f, 0.25f}, {nan, 0.25f}, {0.0f, 0.0f}};
  for (const Case& c : cases) {
    AudioListener::SetVolume(c.in);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), c.out) << c.in;
  }
  EXPECT_FLOAT_EQ(audio->lastListener, 0.0f);
  EXPECT_EQ(audio->listenerChanges, 5);  // NaN never reaches the backend
}

TEST(AudioListenerTest, EveryEngineStartsAtFullVolume) {
  {
    Engine engine;
    AudioListener::SetVolume(0.15f);  // no audio system: just state
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.15f);
  }
  Engine engine;
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
}

TEST_F(AudioModelTest, PlayReachesTheSystemAndLastsTheClipInRealTimeEvenWhenPaused) {
  AudioSource* src = Source();
  src->SetClip(tenth);
  src->SetVolume(0.8f);
  src->Play();
  ASSERT_EQ(audio->PlayRequestCount(), 1u);
  // Without an argument this returns the newest record; higher indices go back in time.
  const AudioPlayRecord* r = audio->RecentPlay();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->clip, tenth);
  EXPECT_FLOAT_EQ(r->gain, 0.8f);
  EXPECT_TRUE(r->started);
  EXPECT_FALSE(r->oneShot);
  EXPECT_EQ(r->owner.index, src->GetId().index);
  EXPECT_EQ(audio->started, 1);

  engine.SetTimeScale(0);  // the game pauses; the sound does not
  Frames(4);               // 0.08 s of real time
  EXPECT_TRUE(src->IsPlaying());
  EXPECT_EQ(audio->PlayingCount(tenth), 1);
  Frames(1);  // 0.10 s
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_EQ(audio->PlayingCount(), 0);
  EXPECT_EQ(audio->stopped, 0);  // it ended by itself
}

// Sounding time is length divided by pitch, rounded up to whole frames. At pitch 2 the clip lasts
// 0.05 s: it still plays after two frames (0.04 s) and is quiet after the third (0.06 s).
TEST_F(AudioModelTest, PitchChangesHowLongAClipSounds) {
  struct Case {
    float pitch;
    int framesPlaying;                               // frames of 0.02 s until it reads as quiet
  } cases[] = {{2.0f, 3}, {0.5f, 10}, {100.0f, 2}};  // 0.05 s, 0.2 s, 0.025 s (clamped to 4)
  for (const Case& c : cases) {
    AudioSource* src = Source();
    src->SetPitch(c.pitch);
    src->SetClip(tenth);
    src->Play();
    int frames = 0;
    // The cap of 100 frames turns a voice that never ends into a failed expectation instead of a
    // hang.
    while (src->IsPlaying() && frames < 100) {
      Frames(1);
      ++frames;
    }
    EXPECT_EQ(frames, c.framesPlaying) << c.pitch;
  }
}

TEST_F(AudioModelTest, OneShotsPlayAlongsideAndStopEndsEverything) {
  AudioSource* src = Source();
  src->SetClip(half);
  src->SetVolume(0.5f);
  src->Play();
  src->PlayOneShot(tenth, 0.5f);
  src->PlayOneShot(tenth);
  EXPECT_EQ(audio->PlayingCount(), 3);
  EXPECT_TRUE(audio->RecentPlay()->oneShot);
  // Index 1 is the request before the newest: 0.5 volume × 0.5 scale. The newest one has the
  // default scale.
  EXPECT_FLOAT_EQ(audio->RecentPlay(1)->gain, 0.25f);  // volume × scale

  // Play again restarts the clip but keeps the one-shots.
  src->Play();
  // The first clip voice was replaced, not joined by a second, so one `half` remains beside the
  // two one-shots.
  EXPECT_EQ(audio->PlayingCount(half), 1);
  EXPECT_EQ(audio->PlayingCount(tenth), 2);

  // A volume change reaches every voice of the source, one-shot scales kept.
  src->SetVolume(1.0f);
  // One hook call for each live voice: the restarted clip and the two one-shots.
  EXPECT_EQ(audio->gainChanges, 3);

  src->Stop();
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_EQ(audio->PlayingCount(), 0);
}

TEST_F(AudioModelTest, OneShotAloneCountsAsPlaying) {
  AudioSource* src = Source();
  src->PlayOneShot(tenth);
  EXPECT_TRUE(src->IsPlaying());
  Frames(5);
  EXPECT_FALSE(src->IsPlaying());
}

TEST_F(AudioModelTest, SourcesThatAreNotLiveOrHaveNothingToPlayStaySilent) {
  AudioSource* src = Source();
  src->Play();  // no clip
  src->PlayOneShot(nullptr);
  AudioLibrary lib;
  src->PlayOneShot(lib.Add(AudioClip("empty", {})));
  // A live source with nothing playable still logs its request, marked as not started. The three
  // are the missing clip, the null clip and the clip without samples.
  EXPECT_EQ(audio->PlayRequestCount(), 3u);
  EXPECT_FALSE(audio->RecentPlay()->started);
  EXPECT_FALSE(src->IsPlaying());

  src->SetClip(tenth);
  // From here the sources are not live: one sits on an inactive object, the other on a template.
  // Their requests are not even logged, so the count stays at 3.
  src->GetGameObject()->SetActive(false);
  src->Play();
  src->PlayOneShot(tenth);
  GameObject* tmpl = engine.CreateTemplate("template");
  AudioSource* dormant = tmpl->AddComponent<AudioSource>();
  dormant->SetClip(tenth);
  dormant->Play();
  EXPECT_EQ(audio->PlayRequestCount(), 3u);
  EXPECT_EQ(audio->PlayingCount(), 0);
}

TEST(AudioSourceTest, WithoutAnAudioSystemNothingPlaysAndNothingBreaks) {
  Engine engine;
  AudioLibrary lib;
  AudioSource* src = engine.CreateObject("s")->AddComponent<AudioSource>();
  src->SetClip(lib.Add(Silence("c", 0.1f)));
  src->Play();
  src->PlayOneShot(src->Clip());
  src->SetVolume(0.3f);
  EXPECT_FALSE(src->IsPlaying());
  src->Stop();
  engine.RunFrame(0.02);
}

TEST_F(AudioModelTest, DeactivationAndDestructionSilenceTheSourceAndPooledCopiesPlayAgain) {
  // The pool checks below compare object addresses, which means something only where objects are
  // reused.
  if (!kRecycling) GTEST_SKIP() << "this build hands nothing back for reuse";
  AudioSource* src = Source();
  src->SetClip(half);
  src->Play();
  src->GetGameObject()->SetActive(false);
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_EQ(audio->stopped, 1);

  src->GetGameObject()->SetActive(true);
  src->Play();
  engine.Destroy(src->GetGameObject());
  // A frame runs before the checks, so destruction need not silence the voice at the moment of the
  // call.
  Frames(1);
  EXPECT_EQ(audio->stopped, 2);
  EXPECT_EQ(audio->PlayingCount(), 0);

  // An effect template whose sound plays each time the pool hands out a copy.
  GameObject* effect = engine.CreateTemplate("effect");
  AudioSource* fx = effect->AddComponent<AudioSource>();
  fx->SetClip(half);
  fx->SetPlayOnAwake(true);
  GameObject* copy = engine.Spawn(effect, {}, glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(copy->GetComponent<AudioSource>()->IsPlaying());
  engine.Unspawn(copy);
  EXPECT_EQ(audio->PlayingCount(), 0);
  GameObject* again = engine.Spawn(effect, {}, glm::quat(1, 0, 0, 0));
  // The same address shows that the pool handed back the old object, so the sound that follows
  // comes from waking it again, not from a fresh copy.
  EXPECT_EQ(again, copy);
  EXPECT_TRUE(again->GetComponent<AudioSource>()->IsPlaying());
  // Two explicit plays plus one for each spawn. Setting up the template adds none.
  EXPECT_EQ(audio->PlayRequestCount(), 4u);
}

TEST_F(AudioModelTest, CopiesTakeTheSettingsButNotThePlayback) {
  AudioSource* src = Source();
  src->SetClip(half);
  src->SetVolume(0.4f);
  src->SetLoop(true);
  src->Play();
  // Copied while the original is sounding, so a playback state carried over by mistake would make
  // the copy read as playing.
  GameObject* copy = engine.Instantiate(src->GetGameObject(), {}, glm::quat(1, 0, 0, 0));
  const AudioSource* c = copy->GetComponent<AudioSource>();
  EXPECT_EQ(c->Clip(), half);
  EXPECT_FLOAT_EQ(c->Volume(), 0.4f);
  EXPECT_TRUE(c->Loop());
  EXPECT_FALSE(c->IsPlaying());
  EXPECT_TRUE(src->IsPlaying());
}

TEST_F(AudioModelTest, LoopsPlayUntilStopped) {
  AudioSource* src = Source();
  src->SetClip(tenth);
  src->SetLoop(true);
  src->Play();
  // One second, ten times the length of the clip.
  Frames(50);
  EXPECT_TRUE(src->IsPlaying());
  EXPECT_TRUE(audio->RecentPlay()->loop);
  src->Stop();
  EXPECT_FALSE(src->IsPlaying());
}

// The sound object of a one-off effect: copied from a template, played once, gone when quiet.
TEST_F(AudioModelTest, SelfDestroyingSoundObjectsGoAwayWhenTheirSoundEnds) {
  GameObject* tmpl = engine.CreateTemplate("audioObj");
  tmpl->AddComponent<AudioSource>()->SetDestroyWhenFinished(true);
  GameObject* parent = engine.CreateObject("manager");

  GameObject* copy = engine.Instantiate(tmpl, {}, glm::quat(1, 0, 0, 0), &parent->GetTransform());
  copy->GetComponent<AudioSource>()->SetClip(tenth);
  copy->GetComponent<AudioSource>()->Play();
  // The reference turns false once the object is gone, whereas the raw `copy` pointer would dangle
  // and must not be used after that.
  Ref<GameObject> ref(copy);
  Frames(4);
  EXPECT_TRUE(ref);
  // Brings the total to 0.12 s, one frame beyond the end of the 0.1 s clip.
  Frames(2);
  EXPECT_FALSE(ref);

  // Nothing to play, or an explicit stop: gone as well, never left behind.
  Ref<GameObject> empty(engine.Instantiate(tmpl, {}, glm::quat(1, 0, 0, 0)));
  // No clip was set, so nothing starts, yet the attempt alone is enough for the object to be
  // removed.
  empty->GetComponent<AudioSource>()->Play();
  Ref<GameObject> stopped(engine.Instantiate(tmpl, {}, glm::quat(1, 0, 0, 0)));
  stopped->GetComponent<AudioSource>()->PlayOneShot(half);
  stopped->GetComponent<AudioSource>()->Stop();
  Frames(1);
  EXPECT_FALSE(empty);
  EXPECT_FALSE(stopped);
}

TEST_F(AudioModelTest, BusyVoicesAreTakenOverOldestFirstAndLoopsAreNeverCut) {
  AudioSource* src = Source();
  src->PlayOneShot(half);
  // The generation ties the id to this one playback, not to slot 0 as such. After a takeover the
  // slot is busy again, but the old id reads as not playing.
  const AudioVoiceId firstSlot{0, audio->Voice(0).generation};
  // Makes the first voice strictly older than the rest, which all start within a single frame.
  Frames(1);
  for (int i = 1; i < AudioSystem::kMaxVoices; ++i) src->PlayOneShot(half);
  EXPECT_EQ(audio->PlayingCount(), AudioSystem::kMaxVoices);
  src->PlayOneShot(tenth);
  EXPECT_EQ(audio->StolenCount(), 1u);
  EXPECT_FALSE(audio->IsPlaying(firstSlot));  // the oldest made room
  EXPECT_EQ(audio->PlayingCount(tenth), 1);

  src->Stop();
  std::vector<AudioSource*> loops;
  for (int i = 0; i < AudioSystem::kMaxVoices; ++i) {
    loops.push_back(Source("loop"));
    loops.back()->SetClip(tenth);
    loops.back()->SetLoop(true);
    loops.back()->Play();
  }
  // Every voice now loops and none may be taken, so the request is dropped. It is still logged,
  // with `started` false.
  src->PlayOneShot(tenth);
  EXPECT_EQ(audio->DroppedCount(), 1u);
  EXPECT_FALSE(audio->RecentPlay()->started);
  for (AudioSource* l : loops) EXPECT_TRUE(l->IsPlaying());
}

TEST_F(AudioModelTest, TheRequestRingKeepsTheLatestRequests) {
  AudioSource* src = Source();
  AudioLibrary lib;
  std::vector<const AudioClip*> clips;
  for (int i = 0; i < 70; ++i) clips.push_back(lib.Add(Silence(Numbered("c", i).c_str(), 0.01f)));
  for (const AudioClip* c : clips) src->PlayOneShot(c);
  EXPECT_EQ(audio->PlayRequestCount(), 70u);
  EXPECT_EQ(audio->RecentPlay(0)->clip, clips[69]);
  // The oldest record still held. One step further back gives null instead of wrapping round to a
  // newer record.
  EXPECT_EQ(audio->RecentPlay(AudioSystem::kLogSize - 1)->clip, clips[70 - AudioSystem::kLogSize]);
  EXPECT_EQ(audio->RecentPlay(AudioSystem::kLogSize), nullptr);
}

// Growth only: transient allocations were checked with the benchmark allocation counter (none).
TEST(AudioSystemTest, SteadyPlayDoesNotGrowTheHeap) {
  Engine engine;
  engine.AddSystem(CreateHeadlessAudioSystem());
  AudioLibrary lib;
  const AudioClip* clip = lib.Add(Silence("c", 0.05f));
  AudioSource* src = engine.CreateObject("s")->AddComponent<AudioSource>();
  src->SetClip(clip);
  const auto play = [&](int frames) {
    // `Play` replaces the clip voice while one-shots pile up until they end or every seventh frame
    // stops them. Volume steps repeat every 10 frames, so 70 frames cover each pairing of a volume
    // step with a stop.
    for (int i = 0; i < frames; ++i) {
      src->Play();
      src->PlayOneShot(clip, 0.5f);
      src->SetVolume(static_cast<float>(i % 10) / 10.0f);
      if (i % 7 == 0) src->Stop();
      AudioListener::SetVolume(static_cast<float>(i % 3) / 2.0f);
      engine.RunFrame(0.02);
    }
  };
  // Warm up the engine's and the mixer's containers, and the allocator's caches of freed blocks
  // (which mallinfo counts as in use), with the same play as measured.
  play(70);
  // Bytes currently allocated, so a block allocated and freed within the run does not show; only
  // what stays behind does.
  const auto before = mallinfo2().uordblks;
  play(500);
  EXPECT_EQ(mallinfo2().uordblks, before);
}

}  // namespace

namespace {

// Every sample has the same value, so the peak equals `level`, which is what sets a loud effect
// apart from a quiet one below.
AudioClip Loud(const char* name, float seconds, float level) {
  return AudioClip(name, std::vector<float>(static_cast<std::size_t>(seconds * 44100), level));
}

TEST_F(AudioModelTest, MusicKeepsAFloorWhenTheGameIsTurnedDownAndDucksUnderLoudEffects) {
  const AudioClip* music = library.Add(Loud("music", 4.0f, 0.2f));
  const AudioClip* boom = library.Add(Loud("boom", 0.3f, 0.9f));
  const AudioClip* tick = library.Add(Loud("tick", 0.05f, 0.2f));
  AudioSource* loop = Source("music");
  loop->SetClip(music);
  loop->SetLoop(true);
  loop->SetBus(AudioBus::Music);
  loop->Play();
  const AudioVoice* voice = nullptr;
  // Only one voice is active, so the scan finds the music whichever slot it got. The pointer can
  // be kept because `EffectiveGain` works out the current level at each call.
  for (int i = 0; i < AudioSystem::kMaxVoices; ++i)
    if (audio->Voice(i).active) voice = &audio->Voice(i);
  ASSERT_NE(voice, nullptr);
  EXPECT_FLOAT_EQ(audio->EffectiveGain(*voice), 1.0f);

  // After a death the game drops to 0.15; the music stays audible, and mute still silences it.
  AudioListener::SetVolume(0.15f);
  EXPECT_FLOAT_EQ(audio->BusLevel(AudioBus::Effects), 0.15f);
  EXPECT_FLOAT_EQ(audio->EffectiveGain(*voice), AudioSystem::kMusicFloor);
  EXPECT_FLOAT_EQ(audio->lastGain, AudioSystem::kMusicFloor);  // the backend heard of it
  AudioListener::SetVolume(0.0f);
  EXPECT_FLOAT_EQ(audio->EffectiveGain(*voice), 0.0f);
  AudioListener::SetVolume(1.0f);

  // A quiet effect leaves the music alone; a loud one ducks it, and it comes back within a second.
  Source("tick")->PlayOneShot(tick);
  EXPECT_FLOAT_EQ(audio->Duck(), 1.0f);
  Source("boom")->PlayOneShot(boom);
  // The duck applies at the request itself, with no frame in between.
  EXPECT_FLOAT_EQ(audio->Duck(), AudioSystem::kDuckDepth);
  EXPECT_FLOAT_EQ(audio->BusLevel(AudioBus::Effects), 1.0f);  // effects are not ducked
  engine.SetTimeScale(0);                                     // recovery runs on real time, like playback
  // After 0.5 s the music must be more than three quarters back; after 1.5 s in total it must be
  // fully back.
  Frames(25, 0.02);
  EXPECT_GT(audio->Duck(), 0.75f);
  Frames(50, 0.02);
  EXPECT_FLOAT_EQ(audio->Duck(), 1.0f);
  EXPECT_FLOAT_EQ(audio->EffectiveGain(*voice), 1.0f);
}

TEST_F(AudioModelTest, SoundsArePannedByWhereTheyAreInFrontOfTheCamera) {
  EXPECT_FLOAT_EQ(AudioSource::PanFor({5, 0, 5}), 0.0f);  // no camera: centred
  engine.CreateObject("camera")->AddComponent<Camera>();
  EXPECT_FLOAT_EQ(AudioSource::PanFor({0, 0, 8}), 0.0f);
  // Kept as the reference: the mirrored position, the wider one and the voice started later from
  // the same spot are all compared with it.
  const float right = AudioSource::PanFor({2, 0, 5});
  EXPECT_GT(right, 0.2f);
  EXPECT_FLOAT_EQ(AudioSource::PanFor({-2, 0, 5}), -right);
  EXPECT_GT(AudioSource::PanFor({4, 0, 5}), right);
  EXPECT_LE(AudioSource::PanFor({500, 0, 1}), 0.85f);  // never entirely in one ear

  // A stage the camera follows (lanes under a chase camera): its edges lean the sound on their own,
  // the outer lanes 6 dB or more apart even where the camera sees them straight ahead.
  AudioListener::SetStage(0, 1, 0.65f);
  float l = 0, r = 0, l2 = 0, r2 = 0;
  AudioSystem::PanGains(AudioSource::PanFor({-1, 0, 40}), l, r);
  AudioSystem::PanGains(AudioSource::PanFor({1, 0, 40}), l2, r2);
  // Compares the left-to-right balance of both lanes in decibels; 6 dB is about a factor of two.
  // Balances of 1.5 and 0.667, for example, give 2.25, or about 7 dB.
  EXPECT_GT(20 * std::log10((l / r) / (l2 / r2)), 6.0f);
  EXPECT_LE(AudioSource::PanFor({9, 0, 1}), 0.85f);
  // Takes the lean away again. `right` was measured without a stage, so the voice's pan below
  // would not match it otherwise.
  AudioListener::SetStage(0, 1, 0);

  const AudioClip* blip = library.Add(Loud("blip", 0.1f, 0.1f));
  GameObject* go = engine.CreateObject("side");
  go->GetTransform().SetPosition({2, 0, 5});
  AudioSource* src = go->AddComponent<AudioSource>();
  src->PlayOneShot(blip);
  const AudioVoice* voice = nullptr;
  for (int i = 0; i < AudioSystem::kMaxVoices; ++i)
    if (audio->Voice(i).active) voice = &audio->Voice(i);
  ASSERT_NE(voice, nullptr);
  EXPECT_FLOAT_EQ(voice->pan, right);
  src->SetSpatial(false);
  src->PlayOneShot(blip);
  // The first voice is still sounding and keeps its pan, since the setting affects only the later
  // one-shot. Were both re-panned, the count would be 2.
  int centred = 0;
  for (int i = 0; i < AudioSystem::kMaxVoices; ++i)
    centred += audio->Voice(i).active && audio->Voice(i).pan == 0.0f ? 1 : 0;
  EXPECT_EQ(centred, 1);
}

}  // namespace
