/*
 * Turns the text of an input script into a Script, and writes key text and file contents back in
 * script form. Load reads a file and hands its bytes to Parse, which feeds one line at a time to a
 * single Parser. The Parser splits the line into tokens, takes off the optional time and bot
 * prefixes, and then either sets a session field or appends a checked Step. It carries state from
 * line to line, such as the last times and the fingers down, so lines must come in file order.
 */
#include "tools/Script.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/services/Files.h"

namespace starvane {
namespace {

// One word with its escapes resolved. `quoted` is kept because a quoted word is not taken as the
// `at` or `bot` prefix, nor as the X of a tap.
struct Token {
  std::string text;
  bool quoted = false;
};

// Hex digit value, or -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits a line into words and double-quoted strings; a '#' outside quotes ends the line.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d != '\\') {
          t.text += d;
          continue;
        }
        if (i >= line.size()) break;
        const char e = line[i++];
        if (e == 'n') {
          t.text += '\n';
        } else if (e == 't') {
          t.text += '\t';
        } else if (e == '"' || e == '\\') {
          t.text += e;
        } else if (e == 'x' && i + 1 < line.size() && HexValue(line[i]) >= 0 && HexValue(line[i + 1]) >= 0) {
          // `i` stands on the first digit: `\x41` gives 4 * 16 + 1 = 65, the letter A. Without two
          // hex digits the escape is reported as unknown.
          t.text += static_cast<char>(HexValue(line[i]) * 16 + HexValue(line[i + 1]));
          i += 2;
        } else {
          error = std::string("unknown escape \\") + e;
          return false;
        }
      }
      if (!closed) {
        error = "unclosed quote";
        return false;
      }
    } else {
      // A quote inside a bare word does not start a string: `ab"c` is one word of four characters.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
        t.text += line[i++];
    }
    out.push_back(std::move(t));
  }
  return true;
}

// Parses the whole of `s` as a finite number. strtod stops at the first character it cannot use,
// so `end` must reach the terminator: `1.5s` fails. errno is cleared first because strtod sets it
// on a range error but never resets it. isfinite turns away `inf` and `nan`, which strtod accepts.
bool Number(const std::string& s, double& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// Like Number, in base 10: `12.5` fails at the dot, and a value beyond 64 bits fails through
// errno.
bool Integer(const std::string& s, std::int64_t& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && end && *end == '\0';
}

// Compares without regard to case. Sizes are compared first because strncasecmp gets a single
// length and a view need not end in a null character.
bool Same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The words from `from` on, joined by single spaces (a single quoted string stays as it is).
std::string Rest(const std::vector<Token>& t, std::size_t from) {
  if (from + 1 == t.size() && t[from].quoted) return t[from].text;
  std::string s;
  for (std::size_t i = from; i < t.size(); ++i) s += (i > from ? " " : "") + t[i].text;
  return s;
}

// Fills the Script it is given. A step is appended only once its whole line has passed, but header
// lines write to the script as they are read, so after a failure the script may be partly filled
// and Parse drops it.
class Parser {
 public:
  Parser(Script& s) : script_(s) {}

  // Blank and comment-only lines succeed and add nothing. The time prefix comes before `bot`, and
  // `i` ends on the command word: `at 2 bot tap 10 20` leaves it at 3. Both prefixes fail if
  // nothing follows them, which keeps t[i] in range.
  bool Line(std::string_view line, int number) {
    number_ = number;
    std::vector<Token> t;
    if (!Tokenize(line, t, error_)) return false;
    if (t.empty()) return true;
    Script::Step step;
    step.line = number;
    std::size_t i = 0;
    if (!When(t, step, i) || !Bot(t, step, i)) return false;
    const std::string& cmd = t[i].text;
    if (IsHeader(cmd)) {
      if (step.when != Script::When::Next || step.bot)
        return Fail("\"" + cmd + "\" sets up the session and takes no time");
      return Header(cmd, t, i + 1);
    }
    // Bounded reads the seconds that Action fills in, so it has to run second.
    if (!Action(cmd, Words{t, i + 1}, step) || !Bounded(step)) return false;
    script_.steps.push_back(std::move(step));
    return true;
  }

  const std::string& Error() const { return error_; }

 private:
  // The words of a line after its command.
  struct Words {
    const std::vector<Token>& t;
    std::size_t from;
    // `from` is at most t.size(), so this cannot wrap below 0. The accessors below do no bounds
    // check, so callers test Count first.
    std::size_t Count() const { return t.size() - from; }
    const std::string& operator[](std::size_t k) const { return t[from + k].text; }
    bool Quoted(std::size_t k) const { return t[from + k].quoted; }
  };

  // Seconds from 0 to the longest run, as --seconds takes them.
  static bool Seconds(const std::string& s, double& out) {
    return Number(s, out) && out >= 0 && out <= Script::kMaxSeconds;
  }
  static std::string Range() { return "from 0 to " + std::to_string(static_cast<long long>(Script::kMaxSeconds)); }

  // Whether the script, up to and with `step`, can still end within the longest run: the latest
  // "at" time plus every wait and timeout after it.
  bool Bounded(const Script::Step& step) {
    // A wait can outlast a later `at` time, so the larger value is kept: `at 5 wait 10` gives 15,
    // and a following `at 8` leaves it at 15. The number in an `at frame` line adds nothing.
    if (step.when == Script::When::AtTime) longest_ = std::max(longest_, step.time);
    if (step.op == Script::Op::Wait || step.op == Script::Op::WaitScreen) longest_ += step.seconds;
    if (longest_ <= Script::kMaxSeconds) return true;
    return Fail("the script's times add up to more than " +
                std::to_string(static_cast<long long>(Script::kMaxSeconds)) +
                " s (its waits and timeouts after its last \"at\" time)");
  }

  static bool IsHeader(const std::string& cmd) {
    return cmd == "seed" || cmd == "scene" || cmd == "mode" || cmd == "level" || cmd == "ship" || cmd == "autoplay" ||
           cmd == "file" || cmd == "dt";
  }

  // "at SECONDS" or "at frame N" before the action; `i` moves past it.
  bool When(const std::vector<Token>& t, Script::Step& step, std::size_t& i) {
    if (t[0].quoted || t[0].text != "at") return true;
    // A bare `at frame` has only two words and takes the other branch, where `frame` fails as
    // seconds and the message names both forms.
    if (t.size() > 2 && t[1].text == "frame") {
      if (!Integer(t[2].text, step.frame) || step.frame < 1 || step.frame > Script::kMaxFrame)
        return Fail("expected a frame number from 1 to " + std::to_string(Script::kMaxFrame) + " after \"at frame\"");
      // Equal frames are allowed, so several steps can share one. Frames and times are each
      // compared with their own kind only.
      if (step.frame < lastFrame_) return Fail("frame " + t[2].text + " comes before an earlier line's");
      lastFrame_ = step.frame;
      step.when = Script::When::AtFrame;
      i = 3;
    } else {
      if (t.size() < 2 || !Seconds(t[1].text, step.time))
        return Fail("expected seconds (" + Range() + ") or \"frame N\" after \"at\"");
      if (step.time < lastTime_) return Fail("time " + t[1].text + " comes before an earlier line's");
      lastTime_ = step.time;
      step.when = Script::When::AtTime;
      i = 2;
    }
    if (i >= t.size()) return Fail("nothing to do after \"at\"");
    return true;
  }

  // A recording's "bot" tag; `i` moves past it.
  bool Bot(const std::vector<Token>& t, Script::Step& step, std::size_t& i) {
    if (t[i].text != "bot" || t[i].quoted) return true;
    step.bot = true;
    if (++i >= t.size()) return Fail("nothing to do after \"bot\"");
    return true;
  }

  // Sets `op` and the fields that op uses; the others keep their defaults from Step. On failure
  // Line discards the step, so a half-filled one never reaches the script.
  bool Action(const std::string& cmd, const Words& a, Script::Step& step) {
    if (cmd == "tap") return Tap(a, step);
    if (cmd == "swipe") return Swipe(a, step);
    if (cmd == "key") return KeyStep(a, step);
    if (cmd == "type") {
      if (a.Count() < 1) return Fail("type needs the text to type");
      step.op = Script::Op::Type;
      step.text = Rest(a.t, a.from);
      return true;
    }
    if (cmd == "wait") {
      if (a.Count() != 1 || !Seconds(a[0], step.seconds)) return Fail("wait needs seconds (" + Range() + ")");
      step.op = Script::Op::Wait;
      return true;
    }
    if (cmd == "wait-until") return WaitUntil(a, step);
    if (cmd == "screenshot" || cmd == "dump-ui") {
      if (a.Count() != 1) return Fail(cmd + " needs one file name");
      step.op = cmd == "screenshot" ? Script::Op::Screenshot : Script::Op::DumpUi;
      step.text = a[0];
      return true;
    }
    if (cmd == "report" || cmd == "quit" || cmd == "release-all") {
      if (a.Count() != 0) return Fail(cmd + " takes nothing after it");
      step.op = cmd == "report" ? Script::Op::Report : cmd == "quit" ? Script::Op::Quit : Script::Op::ReleaseAll;
      return true;
    }
    if (cmd == "touch") return Touch(a, step);
    if (cmd == "pointer") {
      if (a.Count() != 2 || !Number(a[0], step.pos.x) || !Number(a[1], step.pos.y))
        return Fail("pointer needs X and Y");
      step.op = Script::Op::Pointer;
      return true;
    }
    if (cmd == "scroll") {
      if (a.Count() != 1 || !Number(a[0], step.amount)) return Fail("scroll needs a number of notches");
      step.op = Script::Op::Scroll;
      return true;
    }
    if (cmd == "app") {
      if (a.Count() != 1 || (a[0] != "pause" && a[0] != "resume"))
        return Fail("expected \"app pause\" or \"app resume\"");
      step.op = a[0] == "pause" ? Script::Op::AppPause : Script::Op::AppResume;
      return true;
    }
    if (cmd == "screen") return ScreenSize(a, step);
    return Fail("unknown action \"" + cmd + "\"");
  }

  // Tries a position first, then a name. Exactly two numbers, the first unquoted, are a position:
  // `tap 100 200` is a place, while `tap 100` and `tap "100" 200` look for widgets named `100` and
  // `100 200`. A negative position is an error and is not retried as a name.
  bool Tap(const Words& a, Script::Step& step) {
    double x = 0, y = 0;
    if (a.Count() == 2 && !a.Quoted(0) && Number(a[0], x) && Number(a[1], y)) {
      if (x < 0 || y < 0) return Fail("tap position must not be negative");
      step.op = Script::Op::TapAt;
      step.pos = {x, y};
      return true;
    }
    if (a.Count() < 1) return Fail("tap needs a widget name or label, or X Y");
    step.op = Script::Op::TapName;
    step.text = Rest(a.t, a.from);
    if (step.text.empty()) return Fail("tap needs a widget name or label");
    return true;
  }

  // Matches against SwipeDirectionName, so the spelling lives in one place. `direction` starts as
  // None, and still being None after the loop marks an unknown word. The list here decides what is
  // accepted: down-left and down-right have names but are refused.
  bool Swipe(const Words& a, Script::Step& step) {
    if (a.Count() != 1) return Fail("swipe needs one of left, right, up, down, up-left, up-right");
    for (SwipeDirection d : {SwipeDirection::Left, SwipeDirection::Right, SwipeDirection::Up, SwipeDirection::Down,
                             SwipeDirection::UpLeft, SwipeDirection::UpRight})
      if (Same(a[0], SwipeDirectionName(d))) step.direction = d;
    if (step.direction == SwipeDirection::None)
      return Fail("unknown swipe direction \"" + a[0] + "\" (left, right, up, down, up-left, up-right)");
    step.op = Script::Op::Swipe;
    return true;
  }

  // A key name alone is a full press; a second word picks one edge or a repeat. Key state is not
  // tracked, so `up` parses without an earlier `down`.
  bool KeyStep(const Words& a, Script::Step& step) {
    if (a.Count() < 1 || a.Count() > 2) return Fail("key needs a key name and optionally down, up or repeat");
    step.key = ScriptKey(a[0]);
    if (step.key == Key::None) return Fail("unknown key \"" + a[0] + "\"");
    step.op = Script::Op::Key;
    if (a.Count() == 1) return true;
    if (a[1] == "down")
      step.op = Script::Op::KeyDown;
    else if (a[1] == "up")
      step.op = Script::Op::KeyUp;
    else if (a[1] == "repeat")
      step.op = Script::Op::KeyRepeat;
    else
      return Fail("expected down, up or repeat after the key name, not \"" + a[1] + "\"");
    return true;
  }

  // Takes `screen` from the front and an optional `timeout SECONDS` from the back; the words in
  // between are joined as the name. Without a timeout the step gets 10 seconds, which Bounded
  // counts as well.
  bool WaitUntil(const Words& a, Script::Step& step) {
    if (a.Count() < 2 || a[0] != "screen") return Fail("expected \"wait-until screen NAME [timeout SECONDS]\"");
    step.op = Script::Op::WaitScreen;
    step.seconds = 10;
    const std::vector<Token>& t = a.t;
    std::size_t end = t.size();
    if (a.Count() >= 4 && t[t.size() - 2].text == "timeout") {
      if (!Seconds(t.back().text, step.seconds) || step.seconds <= 0)
        return Fail("timeout needs seconds above 0, at most " +
                    std::to_string(static_cast<long long>(Script::kMaxSeconds)));
      end -= 2;
    }
    // For `wait-until screen UIHangar timeout 5`, `from` is 1 and `end` is 3, so only token 2 is
    // copied.
    std::vector<Token> name(t.begin() + static_cast<std::ptrdiff_t>(a.from + 1),
                            t.begin() + static_cast<std::ptrdiff_t>(end));
    if (name.empty()) return Fail("wait-until screen needs a screen name");
    step.text = Rest(name, 0);
    return true;
  }

  // touch down|move X Y [ID], touch up|cancel [X Y] [ID]: a lift without a place is where the
  // finger last was.
  bool Touch(const Words& a, Script::Step& step) {
    constexpr const char* kForm = "expected \"touch down|move X Y [ID]\" or \"touch up|cancel [X Y] [ID]\"";
    if (a.Count() < 1) return Fail(kForm);
    const std::string& phase = a[0];
    if (phase == "down")
      step.touch = InputEventType::TouchBegin;
    else if (phase == "move")
      step.touch = InputEventType::TouchMove;
    else if (phase == "up")
      step.touch = InputEventType::TouchEnd;
    else if (phase == "cancel")
      step.touch = InputEventType::TouchCancel;
    else
      return Fail("expected down, move, up or cancel after touch, not \"" + phase + "\"");
    const bool lift = step.touch == InputEventType::TouchEnd || step.touch == InputEventType::TouchCancel;
    // Counts the words after the phase: 0 lifts finger 0, 1 is a finger number, 2 is X Y, and 3 is
    // X Y and a finger number. So a finger is given exactly when the count is odd, and it is the
    // last word.
    const std::size_t numbers = a.Count() - 1;
    const bool placed = numbers >= 2;
    if (numbers > 3 || (!lift && !placed)) return Fail(kForm);
    if (placed && (!Number(a[1], step.pos.x) || !Number(a[2], step.pos.y))) return Fail("touch needs X and Y");
    if (numbers % 2 == 1 && !Integer(a[numbers], step.finger)) return Fail("touch needs a whole finger number");
    step.op = Script::Op::Touch;
    auto known = std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.first == step.finger; });
    if (!placed) {
      if (known == fingers_.end())
        return Fail("finger " + std::to_string(step.finger) + " is not down (give X Y to lift it somewhere)");
      step.pos = known->second;
    }
    if (lift) {
      // A lift with its own X Y is accepted for a finger not in the table; there is then nothing
      // to erase.
      if (known != fingers_.end()) fingers_.erase(known);
    } else if (known != fingers_.end()) {
      known->second = step.pos;
    } else {
      fingers_.emplace_back(step.finger, step.pos);
    }
    return true;
  }

  // The limits are tested while the values are still 64 bits wide, so the casts to int lose
  // nothing.
  bool ScreenSize(const Words& a, Script::Step& step) {
    std::int64_t w = 0, h = 0;
    if (a.Count() != 2 || !Integer(a[0], w) || !Integer(a[1], h) || w <= 0 || h <= 0 || w > 16384 || h > 16384)
      return Fail("screen needs a width and a height in pixels");
    step.op = Script::Op::Screen;
    step.size = {static_cast<int>(w), static_cast<int>(h)};
    return true;
  }

  // Returns false so that a rule can end with `return Fail(...)`.
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // Has to be asked before the field is set, as the field itself shows whether an earlier line
  // gave it.
  bool Once(const std::string& what, bool given) {
    if (given) return Fail("\"" + what + "\" is given twice");
    return true;
  }

  // Of the session lines, `file` and `dt` may appear many times, each adding an entry. Those that
  // reach Setting take one word, counted here so that a[0] exists.
  bool Header(const std::string& cmd, const std::vector<Token>& t, std::size_t from) {
    const Words a{t, from};
    if (cmd == "autoplay") {
      if (a.Count() != 0) return Fail("autoplay takes nothing after it");
      script_.autoplay = true;
      return true;
    }
    if (cmd == "dt") return FrameTimes(a);
    if (cmd == "file") return SavedFile(a);
    if (a.Count() != 1) return Fail(cmd + " needs one value");
    return Setting(cmd, a[0]);
  }

  // dt SECONDS [xCOUNT]: the real time of the next frames.
  bool FrameTimes(const Words& a) {
    double dt = 0;
    std::int64_t count = 1;
    if (a.Count() < 1 || a.Count() > 2 || !Number(a[0], dt) || dt < 0 || dt > 10)
      return Fail("expected \"dt SECONDS [xCOUNT]\"");
    if (a.Count() == 2 &&
        (a[1].size() < 2 || a[1][0] != 'x' || !Integer(a[1].substr(1), count) || count < 1 || count > 100000000))
      return Fail("expected a count like x600 after the frame time");
    const auto n = static_cast<std::uint64_t>(count);
    // Both numbers are at most 100000000, so the sum cannot overflow. The limit covers all `dt`
    // lines together: 60000000 frames given twice fail on the second line.
    if (recordedFrames_ + n > 100000000) return Fail("too many frames");
    recordedFrames_ += n;
    script_.frameTimes.push_back({dt, n});
    return true;
  }

  // file NAME BASE64: a file of the data directory the recording started with.
  bool SavedFile(const Words& a) {
    if (a.Count() != 2) return Fail("expected \"file NAME BASE64\"");
    const std::string& name = a[0];
    // Only plain names: a recording must not write outside the directory it is replayed in.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos)
      return Fail("file name \"" + name + "\" is not a plain file name");
    // An empty file is written as `=`, which decodes to an empty vector; that is a valid result,
    // unlike nullopt.
    std::optional<std::vector<std::uint8_t>> bytes = DecodeBase64(a[1]);
    if (!bytes) return Fail("the contents of \"" + name + "\" are not base64");
    for (const Script::File& f : script_.files)
      if (f.name == name) return Fail("file \"" + name + "\" is given twice");
    script_.files.push_back({name, std::move(*bytes)});
    return true;
  }

  // seed, level, mode, scene or ship, each given once.
  bool Setting(const std::string& cmd, const std::string& value) {
    if (cmd == "seed") {
      // Read as signed 64 bits, so the largest seed is 9223372036854775807. The optional tells a
      // given 0 from no seed.
      std::int64_t v = 0;
      if (!Once(cmd, script_.seed.has_value())) return false;
      if (!Integer(value, v) || v < 0) return Fail("seed needs a whole number from 0");
      script_.seed = static_cast<std::uint64_t>(v);
    } else if (cmd == "level") {
      std::int64_t v = 0;
      if (!Once(cmd, script_.level.has_value())) return false;
      if (!Integer(value, v) || v < 1 || v > 100000) return Fail("level needs a whole number from 1");
      script_.level = static_cast<int>(v);
    } else if (cmd == "mode") {
      if (!Once(cmd, !script_.mode.empty())) return false;
      if (value != "highway" && value != "invaders") return Fail("mode is highway or invaders");
      script_.mode = value;
    } else if (cmd == "scene") {
      if (!Once(cmd, !script_.scene.empty())) return false;
      script_.scene = value;
    } else if (cmd == "ship") {
      if (!Once(cmd, !script_.ship.empty())) return false;
      script_.ship = value;
    }
    return true;
  }

  Script& script_;
  std::vector<std::pair<std::int64_t, glm::dvec2>> fingers_;  // down, with where they last were
  int number_ = 0;
  // 0 is a valid start for both limits, since frames begin at 1 and times at 0.
  std::int64_t lastFrame_ = 0;
  double lastTime_ = 0;
  double longest_ = 0;                // seconds the steps so far may take at most
  std::uint64_t recordedFrames_ = 0;  // frames the dt lines so far cover
  std::string error_;
};

}  // namespace

// Used by Swipe to read a direction as well as to print one. The views point at string literals
// and stay valid for the whole run.
std::string_view SwipeDirectionName(SwipeDirection d) {
  switch (d) {
    case SwipeDirection::Left:
      return "left";
    case SwipeDirection::Right:
      return "right";
    case SwipeDirection::Up:
      return "up";
    case SwipeDirection::Down:
      return "down";
    case SwipeDirection::UpLeft:
      return "up-left";
    case SwipeDirection::UpRight:
      return "up-right";
    case SwipeDirection::DownLeft:
      return "down-left";
    case SwipeDirection::DownRight:
      return "down-right";
    case SwipeDirection::None:
      break;
  }
  return "none";
}

// Tries the short arrow names first, then scans the values from 1 up by KeyName; the first match
// wins.
Key ScriptKey(std::string_view name) {
  constexpr std::pair<std::string_view, Key> kShort[] = {
      {"Left", Key::LeftArrow}, {"Right", Key::RightArrow}, {"Up", Key::UpArrow}, {"Down", Key::DownArrow}};
  for (const auto& [n, k] : kShort)
    if (Same(name, n)) return k;
  for (std::size_t i = 1; i < kKeyCount; ++i)
    if (Same(name, KeyName(static_cast<Key>(i)))) return static_cast<Key>(i);
  return Key::None;
}

// Writes the form that the quoted branch of Tokenize reads back. Newlines must be escaped because
// Parse cuts the text at them before it looks at quotes. The unsigned cast matters where char is
// signed: bytes from 0x80 up, as in UTF-8 text, would otherwise compare as below 0x20 and be
// escaped.
std::string QuoteScriptText(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7f) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Packs three bytes into 24 bits and writes them as four 6-bit digits. A short last group is
// filled with zero bits, and `=` replaces each digit without data: the single byte 0x41 gives
// 0x410000, digits 16 and 16, so `QQ==`.
std::string EncodeBase64(const std::vector<std::uint8_t>& bytes) {
  constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::uint32_t a = bytes[i];
    const std::uint32_t b = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    const std::uint32_t c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    const std::uint32_t v = (a << 16) | (b << 8) | c;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[v & 63] : '=';
  }
  return out.empty() ? "=" : out;  // a word, so an empty file still has its field
}

// Turns each four characters into up to three bytes. A character outside the alphabet, even a
// space or newline, makes the whole text invalid.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  std::vector<std::uint8_t> out;
  if (text == "=") return out;
  if (text.size() % 4 != 0) return std::nullopt;
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + static_cast<std::size_t>(k)];
      // Padding is taken only in the last two places of the final group, since one byte already
      // needs two digits. After a `=` no digit may follow: `QQ=A` fails.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return std::nullopt;
      v[k] = value(c);
      if (v[k] < 0) return std::nullopt;
    }
    const std::uint32_t n = (static_cast<std::uint32_t>(v[0]) << 18) | (static_cast<std::uint32_t>(v[1]) << 12) |
                            (static_cast<std::uint32_t>(v[2]) << 6) | static_cast<std::uint32_t>(v[3]);
    out.push_back(static_cast<std::uint8_t>(n >> 16));
    // Each `=` takes one byte off the group: `QQ==` has n = 0x410000 and pad 2, so only 0x41 is
    // written.
    if (pad < 2) out.push_back(static_cast<std::uint8_t>((n >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(n & 0xFF));
  }
  return out;
}

std::optional<Script> Script::Parse(std::string_view text, const std::string& name, std::string& error) {
  Script script;
  script.name = name;
  Parser parser(script);
  int number = 0;
  std::size_t at = 0;
  // For `a\nb`, three characters, `at` goes 0, 2, 4 and the loop ends. Text that ends in a newline
  // gives one more empty line, which adds nothing. A carriage return stays in the line, and
  // Tokenize skips it between words.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    if (!parser.Line(text.substr(at, end - at), number)) {
      error = name + ":" + std::to_string(number) + ": " + parser.Error();
      return std::nullopt;
    }
    at = end + 1;
  }
  return script;
}

std::optional<Script> Script::Load(const std::string& path, std::string& error) {
  Files::ReadError why;
  std::optional<std::vector<std::uint8_t>> bytes = Files::Read(path, &why);
  if (!bytes) {
    error = path + (why.problem == Files::ReadProblem::TooLarge ? ": too large for a script: " : ": cannot be read: ") +
            why.message;
    return std::nullopt;
  }
  // A view, not a copy: `bytes` lives until Parse returns, and the script keeps its own strings.
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  return Parse(text, path, error);
}

// For a parsed script this is at most 100000000, as the parser refuses more.
std::uint64_t Script::RecordedFrames() const {
  std::uint64_t n = 0;
  for (const FrameTimes& r : frameTimes) n += r.count;
  return n;
}

// Separate from Parse because the answer depends on how the script is run, not on its text.
// Without `headless` the result is empty.
std::string Script::Check(bool headless) const {
  for (const Step& s : steps)
    if (headless && s.op == Op::Screenshot)
      return name + ":" + std::to_string(s.line) +
             ": screenshot needs the window (run without --headless; SDL_VIDEODRIVER=offscreen needs no display)";
  return {};
}

}  // namespace starvane
