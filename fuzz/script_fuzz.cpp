// libFuzzer target for the script and replay reader: any text must parse or be refused without
// fault; what parses holds only times a run can reach, in order, and its typed text and saved
// files come back unchanged through the forms the recorder writes them in.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "tools/Script.h"

namespace {

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "round trip broken: %s\n", what);
  std::abort();
}

void CheckSteps(const starvane::Script& s) {
  using starvane::Script;
  std::int64_t frame = 0;
  double time = 0;
  for (const Script::Step& step : s.steps) {
    if (!std::isfinite(step.seconds) || step.seconds < 0 || step.seconds > Script::kMaxSeconds)
      Broken("a wait beyond the longest run");
    if (step.when == Script::When::AtTime) {
      if (!(step.time >= time && step.time <= Script::kMaxSeconds)) Broken("an \"at\" time out of order or range");
      time = step.time;
    }
    if (step.when == Script::When::AtFrame) {
      if (step.frame < frame || step.frame < 1 || step.frame > Script::kMaxFrame) Broken("a frame out of order");
      frame = step.frame;
    }
    if (!std::isfinite(step.pos.x) || !std::isfinite(step.pos.y)) Broken("a place that is not a number");
  }
  for (const Script::FrameTimes& run : s.frameTimes)
    if (!(run.seconds >= 0 && run.seconds <= 10) || run.count < 1) Broken("a frame time out of range");
}

// The typed text as the recorder quotes it reads back as the same text.
void CheckTyped(const starvane::Script& s) {
  for (const starvane::Script::Step& step : s.steps) {
    if (step.op != starvane::Script::Op::Type) continue;
    std::string error;
    const std::optional<starvane::Script> again =
        starvane::Script::Parse("type " + starvane::QuoteScriptText(step.text), "again", error);
    if (!again || again->steps.size() != 1 || again->steps[0].text != step.text) Broken("typed text changes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace starvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<Script> s = Script::Parse(text, "fuzz.txt", error);
  if (!s) {
    if (error.rfind("fuzz.txt:", 0) != 0) Broken("an error without its line");
    return 0;
  }
  CheckSteps(*s);
  CheckTyped(*s);
  for (const Script::File& f : s->files)
    if (DecodeBase64(EncodeBase64(f.bytes)) != f.bytes) Broken("a saved file changes through base64");
  (void)s->Check(true);
  (void)s->Check(false);
  return 0;
}
