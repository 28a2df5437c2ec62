// libFuzzer target for the JSON reader of `saves write`: any text must be rejected cleanly, or give
// content that the writer stores (after justifying list capacities, which it refuses otherwise)
// and that reads back, and whose JSON form reads back to the same content.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/nrbf/SaveFiles.h"
#include "platform/nrbf/Sidecar.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace starvane::nrbf;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Result<Decoded> parsed = FromSidecarJson(text);
  if (!parsed) {
    Check(parsed.GetError().offset <= size, "error offset past the input");
    return 0;
  }
  Decoded content = parsed.Value();
  const bool justified = JustifyCapacities(content.content);
  Check(EncodeSave(parsed.Value()).Ok() != justified, "the writer's refusal and the justification disagree");
  const auto bytes = EncodeSave(content);
  Check(bytes.Ok(), "justified content cannot be written");
  const Result<Decoded> back = DecodeSave(bytes.Value());
  Check(back.Ok(), "written content does not read back");
  Check(EncodeSave(back.Value()).Value() == bytes.Value(), "rewrite is not stable");
  const Result<Decoded> again = FromSidecarJson(ToSidecarJson(content));
  Check(again.Ok() && again.Value() == content, "content changes through its JSON form");
  return 0;
}
