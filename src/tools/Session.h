#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "tools/Autoplay.h"
#include "tools/Script.h"

namespace starvane {

class Engine;

/// Plays a script into the engine as a person would: every action goes through the input
/// system (taps and swipes as finger paths, keys as presses and releases), so scripted, recorded
/// and real input take the same road. Steps run in order, each after the previous one finished
/// (a tap takes two frames, a key press two, a swipe seven), an "at" step not before its time.
class ScriptRunner {
 public:
  /// What the runner needs from the program around it.
  struct Hooks {
    std::function<void()> report;                                                 ///< print the run report
    std::function<bool(const std::string& file, std::string& error)> screenshot;  ///< capture the next frame
    std::function<std::vector<std::string>()> screens;                            ///< the screens shown now
  };

  /// Finger of scripted taps and swipes (apart from the bot's and the mouse).
  static constexpr std::int64_t kFinger = 0x5c;

  ScriptRunner(Script script, Hooks hooks);

  /// Sets how the run prints its report.
  void SetReport(std::function<void()> report) { hooks_.report = std::move(report); }
  /// Sets how the window captures a frame.
  void SetScreenshot(std::function<bool(const std::string&, std::string&)> shot) {
    hooks_.screenshot = std::move(shot);
  }

  /// Runs the steps due before the next frame; false when the session should end (quit, the
  /// last step of a headless script done, or an error, already printed).
  bool BeforeFrame(Engine& engine);
  /// Counts a frame that ran `dt` real seconds.
  void AfterFrame(double dt) { clock_ += dt; }
  /// The real time the script gives frame `frame` (from 1), or `fallback`.
  double FrameTime(std::uint64_t frame, double fallback);
  /// Whether every step has run.
  bool Finished() const { return next_ >= script_.steps.size() && !waiting_; }
  /// 1 after an error, else 0.
  int ExitCode() const { return failed_ ? 1 : 0; }
  /// What the bot did, counted from the events a recording tagged as its own.
  const Autoplay::Stats& BotTally() const { return tally_; }
  /// The script.
  const Script& GetScript() const { return script_; }
  /// Whether a headless run ends once the steps are done.
  bool endWhenFinished = true;
  /// Whether the run ends, saying so, once a recording that lacks its closing quit line has no
  /// more to give (its frame times spent, or without them its steps): a replay.
  bool endWhenFramesSpent = false;

 private:
  enum class Outcome { Done, Wait, Fail };
  bool RunDueSteps(Engine& engine);
  bool FramesSpent(const Engine& engine) const;
  Outcome Run(Engine& engine, const Script::Step& step);
  Outcome TapWidget(const Script::Step& step);
  Outcome Gesture(const Engine& engine, const Script::Step& step);
  Outcome PressKey(const Engine& engine, const Script::Step& step);
  Outcome TypeText(const Script::Step& step);
  Outcome WaitForScreen(const Engine& engine, const Script::Step& step);
  Outcome WriteFile(const Engine& engine, const Script::Step& step);
  Outcome RawEvent(const Engine& engine, const Script::Step& step);
  bool Due(const Engine& engine, const Script::Step& step) const;
  void Queue(const InputEvent& e, bool bot);
  glm::vec2 ToInput(glm::dvec2 topLeft) const;
  void Fail(const Script::Step& step, const std::string& message);

  Script script_;
  Hooks hooks_;
  std::size_t next_ = 0;
  double clock_ = 0;             // real seconds of the frames run
  std::uint64_t busyUntil_ = 0;  // the next step waits for this frame (a gesture under way)
  double waitUntil_ = 0;         // ...and for this time (wait)
  bool waiting_ = false;         // a wait-until under way
  double deadline_ = 0;
  static constexpr std::uint64_t kNever = ~0ull;
  std::uint64_t shownSince_ = kNever;  // the frame count when the awaited screen was first seen
  bool failed_ = false;
  bool quit_ = false;
  Autoplay::Stats tally_;
  std::uint64_t recordedFrames_ = 0;  // frames the script's frame times cover
  std::size_t runIndex_ = 0;          // the frame-time run FrameTime found last...
  std::uint64_t runStart_ = 0;        // ...and the frames before it
};

/// Writes what a session did in the script form: every input event as it was queued (with the
/// frame it was for and whether the bot made it), screen sizes, application pauses, the real time
/// of every frame, and what the session started from (seed, scene, level, ship, the saved files).
/// Replaying it runs the same frames with the same input, so it ends in the same state.
class SessionRecorder final : public InputObserver {
 public:
  /// How the session started.
  struct Start {
    std::uint64_t seed = 0;
    std::string scene;
    int level = 1;
    std::string ship;
    bool autoplay = false;
    std::vector<Script::File> files;
    glm::ivec2 screen{0};
  };
  explicit SessionRecorder(Start start);

  void Queued(const InputEvent& event, std::uint64_t frame, std::uint8_t origin) override;
  void Resized(glm::ivec2 size, std::uint64_t frame) override;
  /// Frame `frame` is about to run for `dt` real seconds, with the application paused or not.
  void BeforeFrame(std::uint64_t frame, double dt, bool appPaused);
  /// Writes the recording of a session that ran `frames` frames; false with `error` on failure.
  bool Write(const std::string& path, std::uint64_t frames, std::string& error) const;

 private:
  struct Entry {
    enum class Kind : std::uint8_t { Event, Screen, Text };
    std::uint64_t frame = 0;
    std::string text;  // Text
    Kind kind = Kind::Text;
    InputEvent event;  // Event
    bool bot = false;
    glm::ivec2 size{0};  // Screen
  };
  void Add(std::uint64_t frame, std::string text);
  static std::string Describe(const Entry& e, glm::ivec2 screen);

  Start start_;
  std::vector<Entry> entries_;
  std::vector<std::pair<double, std::uint64_t>> frameTimes_;  // run-length: time, count
  glm::ivec2 screen_{0};
  bool paused_ = false;
};

/// The data directory's saved files (everything but the logs, the lock and temporaries), for a recording.
std::vector<Script::File> SnapshotDataDir(const std::string& dir);

}  // namespace starvane

namespace starvane {

/// The script, the recording and the widget dump of one run, driven by the run loop around each
/// frame (the same calls in the window and headless).
class Session {
 public:
  std::unique_ptr<ScriptRunner> runner;       ///< the script or the replay, if any
  std::unique_ptr<SessionRecorder> recorder;  ///< the recording, if any
  std::string recordPath;                     ///< where the recording goes
  std::string dumpUiPath;                     ///< where the widget tree goes at the end
  bool replay = false;                        ///< the runner plays a recording

  /// Before the next frame: runs the script's due steps and notes the frame for the recording;
  /// `dt` (the frame's real time) becomes the recorded one on replay. False ends the run.
  bool BeforeFrame(Engine& engine, double& dt, bool appPaused);
  /// After a frame of `dt` real seconds.
  void AfterFrame(double dt) {
    if (runner) runner->AfterFrame(dt);
  }
  /// At the end of a run of `frames` frames: the widget dump and the recording. Returns the
  /// exit code: `code`, or 1 when the script or a file failed.
  int Finish(long long frames, int code);
};

}  // namespace starvane
