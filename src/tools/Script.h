#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

namespace starvane {

/// A timed input script: what `--script` plays and `--record` writes. One action per line, `#`
/// starts a comment. Screen coordinates are pixels from the top-left corner (as in screenshots).
struct Script {
  /// The longest time a script may name or take, in seconds (as long as a run may be told to last).
  static constexpr double kMaxSeconds = 1e6;
  /// The latest frame an "at frame" line may name (as many as a run may be told to last).
  static constexpr std::int64_t kMaxFrame = 1'000'000'000;
  /// What a step does.
  enum class Op : std::uint8_t {
    TapName,     ///< tap the visible widget named `text` (object name or label, any case)
    TapAt,       ///< tap at `pos`
    Swipe,       ///< a finger swipe from the screen centre towards `direction`
    Key,         ///< press and release `key` (one frame apart)
    KeyDown,     ///< `key` goes down
    KeyUp,       ///< `key` comes up
    KeyRepeat,   ///< auto-repeat of a held `key`
    Type,        ///< text `text` typed
    Wait,        ///< wait `seconds`
    WaitScreen,  ///< wait until the screen `text` shows, at most `seconds`
    Screenshot,  ///< write the next frame to the PNG `text`
    DumpUi,      ///< write the visible widget tree to `text`
    Report,      ///< print the run report
    Quit,        ///< end the session before the next frame
    Touch,       ///< raw touch event `touch` of finger `finger` at `pos`
    Pointer,     ///< the mouse pointer moved to `pos`
    Scroll,      ///< wheel turned by `amount` notches
    ReleaseAll,  ///< focus lost: keys let go, touches cancelled
    AppPause,    ///< the application went to the background
    AppResume,   ///< the application came back
    Screen       ///< the screen is `size` pixels
  };
  /// When a step runs: right after the previous one, at a time since the start, or at a frame.
  enum class When : std::uint8_t { Next, AtTime, AtFrame };

  /// One line's action.
  struct Step {
    int line = 0;            ///< line number in the file (from 1)
    When when = When::Next;  ///< see When
    double time = 0;         ///< AtTime: seconds since the start (frame times summed, pauses included)
    std::int64_t frame = 0;  ///< AtFrame: the frame whose input it is (the first frame is 1)
    Op op = Op::Quit;        ///< what it does
    std::string text;        ///< widget, screen, file name or typed text
    glm::dvec2 pos{0.0};     ///< pixels from the top-left corner
    glm::ivec2 size{0};      ///< Screen
    Key key = Key::None;     ///< key steps
    InputEventType touch = InputEventType::TouchBegin;  ///< Touch
    std::int64_t finger = 0;                            ///< Touch
    SwipeDirection direction = SwipeDirection::None;    ///< Swipe
    double seconds = 0;                                 ///< Wait, WaitScreen (timeout)
    double amount = 0;                                  ///< Scroll
    bool bot = false;                                   ///< produced by the bot (a recording's tag)
  };

  /// A saved file of the data directory a recording started with.
  struct File {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };

  std::string name;  ///< the file's name, for messages
  std::optional<std::uint64_t> seed;
  std::string scene;
  std::string mode;
  std::optional<int> level;
  std::string ship;
  bool autoplay = false;    ///< the inputs came from the bot (its tally goes in the report)
  std::vector<File> files;  ///< data directory at the start of a recording
  /// `count` frames of `seconds` real time each (a `dt` line).
  struct FrameTimes {
    double seconds = 0;
    std::uint64_t count = 0;
    bool operator==(const FrameTimes&) const = default;
  };
  /// The real time of the frames, in order, run by run (empty: the runner's own).
  std::vector<FrameTimes> frameTimes;
  /// The number of frames `frameTimes` covers.
  std::uint64_t RecordedFrames() const;
  std::vector<Step> steps;

  /// Parses a script; on failure returns nothing and sets `error` to "NAME:LINE: message".
  static std::optional<Script> Parse(std::string_view text, const std::string& name, std::string& error);
  /// Reads and parses a file; errors as Parse (or the file that cannot be read).
  static std::optional<Script> Load(const std::string& path, std::string& error);
  /// The first step a run mode cannot carry out ("NAME:LINE: message"), or empty.
  std::string Check(bool headless) const;
};

/// Names of the swipe directions in scripts ("left", "up-right", ...).
std::string_view SwipeDirectionName(SwipeDirection d);

/// The key named `name` (any case; "Left", "Right", "Up", "Down" name the arrows), or Key::None.
Key ScriptKey(std::string_view name);

/// `text` in double quotes with `\"`, `\\`, `\n`, `\t` and `\xHH` escapes (the form `type` reads).
std::string QuoteScriptText(std::string_view text);

/// Base64 (RFC 4648) of `bytes`, and back (nothing for malformed text).
std::string EncodeBase64(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

}  // namespace starvane
