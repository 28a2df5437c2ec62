// libFuzzer target for the MS-NRBF reader: any input must be rejected cleanly or survive a
// rewrite unchanged, both as a raw object graph and as typed save content (and its JSON form).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "platform/nrbf/Graph.h"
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
  const std::span<const std::uint8_t> bytes(data, size);

  const Result<Graph> graph = ReadGraph(bytes);
  if (graph) {
    const auto written = WriteGraph(graph.Value());
    Check(written.Ok(), "a graph that was read cannot be written");
    const Result<Graph> again = ReadGraph(written.Value());
    Check(again.Ok(), "written graph does not read back");
    const auto rewritten = WriteGraph(again.Value());
    Check(rewritten.Ok() && rewritten.Value() == written.Value(), "graph rewrite is not stable");
  } else {
    Check(graph.GetError().offset <= size, "error offset past the input");
  }

  const Result<Decoded> decoded = DecodeSave(bytes);
  if (decoded) {
    // What the writer refuses, the holders justify first.
    Decoded content = decoded.Value();
    const bool justified = JustifyCapacities(content.content);
    Check(EncodeSave(decoded.Value()).Ok() != justified, "the writer's refusal and the justification disagree");
    const auto encoded = EncodeSave(content);
    Check(encoded.Ok(), "justified content cannot be written");
    const Result<Decoded> again = DecodeSave(encoded.Value());
    Check(again.Ok() && again.Value() == content, "typed content changes through a rewrite");
    Check(EncodeSave(again.Value()).Value() == encoded.Value(), "typed rewrite is not stable");
    const Result<Decoded> fromJson = FromSidecarJson(ToSidecarJson(decoded.Value()));
    Check(fromJson.Ok() && fromJson.Value() == decoded.Value(), "content changes through JSON");
  } else {
    Check(decoded.GetError().offset <= size, "error offset past the input");
  }
  return 0;
}
