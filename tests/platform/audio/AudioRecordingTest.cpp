/*
 * Records the headless mix to a WAV file, reads the file back and checks its timing, levels,
 * panning and header. The fixture supplies an engine with a headless system and a camera; a test
 * starts the recording, plays sounds while stepping frames, and stops before `ReadWav` parses the
 * result. Recorded length follows the simulated frame time, so sample positions can be worked out
 * exactly. The last test drives `WavWriter` directly and reads the file while it is still open.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/WavWriter.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

using namespace starvane;

namespace {

struct Wav {
  int channels = 0, rate = 0, bits = 0;
  std::uint32_t riffSize = 0, dataSize = 0;
  std::vector<float> left, right;
};

// Copies the bytes, so `p` need not be aligned. The value comes out in host byte order, which
// matches the file on little-endian machines.
std::uint32_t Le32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
std::uint16_t Le16(const char* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

Wav ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wav w;
  // Accepts only a 44-byte header with the data chunk at offset 36. Otherwise the zeroed `Wav` is
  // returned, and its 0 channels or empty data fail the caller's checks.
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 36, "data", 4) != 0) return w;
  w.riffSize = Le32(b.data() + 4);
  w.channels = Le16(b.data() + 22);
  w.rate = static_cast<int>(Le32(b.data() + 24));
  w.bits = Le16(b.data() + 34);
  w.dataSize = Le32(b.data() + 40);
  // Runs to the end of the file rather than to `dataSize`, so the header and the real contents are
  // checked independently. Four bytes are one stereo frame; an incomplete one at the end is
  // ignored.
  for (std::size_t i = 44; i + 4 <= b.size(); i += 4) {
    w.left.push_back(static_cast<float>(static_cast<std::int16_t>(Le16(b.data() + i))) / 32767.0f);
    w.right.push_back(static_cast<float>(static_cast<std::int16_t>(Le16(b.data() + i + 2))) / 32767.0f);
  }
  return w;
}

// An empty range, or one starting past the end, gives 0 and so passes as silence; tests assert the
// sample count first.
float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  float p = 0;
  for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
  return p;
}

class AudioRecordingTest : public ::testing::Test {
 protected:
  AudioRecordingTest() : audio(engine.AddSystem(CreateHeadlessAudioSystem())) {
    // Without a camera every sound would be centred.
    engine.CreateObject("camera")->AddComponent<Camera>();
  }
  // A test that never created the file is fine: removing a missing path is not an error.
  ~AudioRecordingTest() override { std::filesystem::remove(path); }

  AudioSource* Speaker(const glm::vec3& at) {
    GameObject* go = engine.CreateObject("speaker");
    go->GetTransform().SetPosition(at);
    return go->AddComponent<AudioSource>();
  }
  void Frames(int n) {
    // Each frame is 735 samples at 44100 Hz.
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0 / 60.0);
  }

  Engine engine;
  AudioSystem* audio;
  AudioLibrary library;
  // The process id keeps test processes running side by side from writing to the same file.
  std::string path =
      (std::filesystem::temp_directory_path() / ("starvane-rec-" + std::to_string(::getpid()) + ".wav")).string();
};

TEST_F(AudioRecordingTest, TheHeadlessMixIsWrittenAtTheFixedFrameTimeWhereAndWhenSoundsPlay) {
  const AudioClip* tone = library.Add(AudioClip("tone", std::vector<float>(4410, 0.5f)));  // 0.1 s
  std::string error;
  ASSERT_TRUE(audio->StartRecording(path, error)) << error;
  // 6 × 735 = 4410 samples, the position where the tone must begin.
  Frames(6);  // 0.1 s of silence first
  Speaker({3, 0, 3})->PlayOneShot(tone);
  Frames(54);
  ASSERT_TRUE(audio->StopRecording());

  const Wav w = ReadWav(path);
  ASSERT_EQ(w.channels, 2);
  EXPECT_EQ(w.rate, 44100);
  EXPECT_EQ(w.bits, 16);
  ASSERT_EQ(w.left.size(), 44100u);  // 60 frames of 1/60 s, to the sample
  EXPECT_EQ(w.dataSize, 44100u * 4);
  EXPECT_EQ(w.riffSize, w.dataSize + 36);
  // Silent until the audio clock of the request (0.1 s), then the tone for its 0.1 s, then silence.
  const std::size_t at = 4410;
  EXPECT_EQ(Peak(w.left, 0, at) + Peak(w.right, 0, at), 0.0f);
  EXPECT_GT(Peak(w.right, at, at + 4410), 0.4f);
  // Leaves ten samples of slack after the tone's nominal end.
  EXPECT_EQ(Peak(w.right, at + 4420), 0.0f);
  // A sound on the right is louder in the right ear, by the same law a device gets.
  float l = 0, r = 0;
  AudioSystem::PanGains(AudioSource::PanFor({3, 0, 3}), l, r);
  EXPECT_NEAR(Peak(w.left, at, at + 4410) / Peak(w.right, at, at + 4410), l / r, 0.01f);
  EXPECT_LT(l / r, 0.5f);
}

TEST_F(AudioRecordingTest, LoudMomentsStayUnderTheLimiterAndLoopsCarryOnAcrossFrames) {
  const AudioClip* boom = library.Add(AudioClip("boom", std::vector<float>(22050, 0.9f)));
  std::vector<float> saw(441);
  // Rises by 1/441, about 0.0023, a sample, then falls by almost 1 where the loop starts over.
  for (std::size_t i = 0; i < saw.size(); ++i) saw[i] = static_cast<float>(i) / 441.0f - 0.5f;
  const AudioClip* loop = library.Add(AudioClip("loop", saw));
  std::string error;
  ASSERT_TRUE(audio->StartRecording(path, error)) << error;
  AudioSource* music = Speaker({0, 0, 5});
  music->SetClip(loop);
  music->SetLoop(true);
  music->SetBus(AudioBus::Music);
  music->Play();
  for (int i = 0; i < 4; ++i) Speaker({0, 0, 5})->PlayOneShot(boom);  // 3.6 times full scale together
  Frames(120);
  ASSERT_TRUE(audio->StopRecording());
  const Wav w = ReadWav(path);
  ASSERT_EQ(w.left.size(), 88200u);
  // The allowance covers rounding to 16 bits, whose step is about 0.00003.
  EXPECT_LE(Peak(w.left), Limiter::kCeiling + 1e-4f);
  EXPECT_GT(Peak(w.left, 0, 22050), 0.8f);  // limited, not dropped
  // After the booms the loop goes on, one cycle every 441 samples, with no seam at frame edges.
  int wraps = 0;
  float steepest = 0;
  // Starts at 1 s, half a second after the booms end, leaving the mix time to settle. The 44100
  // samples hold 100 cycles. A drop beyond 0.05 is a wrap; any other step must stay below 0.005,
  // about twice the slope of the saw, so a seam at a frame edge would stand out.
  for (std::size_t i = 44100; i + 1 < 88200; ++i) {
    const float step = w.left[i + 1] - w.left[i];
    if (step < -0.05f)
      ++wraps;
    else
      steepest = std::max(steepest, std::fabs(step));
  }
  EXPECT_NEAR(wraps, 100, 1);
  EXPECT_LT(steepest, 0.005f);
}

TEST_F(AudioRecordingTest, AFileThatCannotBeCreatedIsRefusedWithTheReason) {
  std::string error;
  EXPECT_FALSE(audio->StartRecording("/nonexistent-dir/x.wav", error));
  EXPECT_NE(error.find("/nonexistent-dir/x.wav"), std::string::npos);
  EXPECT_FALSE(audio->IsRecording());
  // Stopping when nothing is being recorded counts as success.
  EXPECT_TRUE(audio->StopRecording());
}

TEST_F(AudioRecordingTest, TheHeaderIsKeptCurrentWhileRecordingSoAKilledProgramLeavesAPlayableFile) {
  std::string error;
  std::unique_ptr<WavWriter> w = WavWriter::Open(path, 8000, &error);
  ASSERT_TRUE(w) << error;
  const std::vector<float> block(2 * 5000, 2.0f);  // out of range: clamped to full scale
  // 5000 frames at 8000 Hz are 0.625 s, so only the second block crosses the one-second mark.
  w->Append(block.data(), 5000);
  w->Append(block.data(), 5000);  // past one second: the header is rewritten
  const Wav mid = ReadWav(path);
  EXPECT_EQ(mid.dataSize, 10000u * 4);
  EXPECT_FLOAT_EQ(Peak(mid.left), 1.0f);
  // Far less than another second, so it is `Finish` that must bring the header to 10010 frames.
  w->Append(block.data(), 10);
  EXPECT_TRUE(w->Finish());
  EXPECT_EQ(ReadWav(path).dataSize, 10010u * 4);
}

}  // namespace
