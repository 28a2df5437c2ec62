#include "platform/core/StaticState.h"

namespace starvane {
namespace {
// Constant-initialised, so registration during static initialisation is safe.
StaticState* gHead = nullptr;
}  // namespace

StaticState::StaticState() {
  next_ = gHead;
  if (gHead) gHead->prev_ = this;
  gHead = this;
}

StaticState::~StaticState() {
  if (prev_)
    prev_->next_ = next_;
  else if (gHead == this)
    gHead = next_;
  if (next_) next_->prev_ = prev_;
}

void StaticState::ResetAll() {
  for (StaticState* s = gHead; s; s = s->next_) s->Reset();
}

}  // namespace starvane
