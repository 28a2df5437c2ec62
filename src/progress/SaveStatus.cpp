#include "progress/SaveStatus.h"

namespace starvane {

void SaveStatus::SaveFailed(std::string_view why) {
  ++failedSaves.Value();
  // The system's reason without the step that met it ("create temporary file: ...").
  const std::size_t colon = why.rfind(": ");
  const std::string_view reason = colon == std::string_view::npos ? why : why.substr(colon + 2);
  notice = "Progress could not be saved: " + std::string(reason);
  _SaveNoticeE.Raise(notice.Value());
}

void SaveStatus::AllSaved() {
  if (notice.Value().empty()) return;
  notice = std::string();
  _SaveNoticeE.Raise(notice.Value());
}

void SaveStatus::Rewritten() {
  ++rewrites.Value();
  _SaveNoticeE.Raise(notice.Value().empty() ? std::string(kRewrittenText) : notice.Value());
}

}  // namespace starvane
