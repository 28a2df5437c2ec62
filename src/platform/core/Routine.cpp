/*
 * Runs coroutines on behalf of components, from one wait to the next. Start takes over the frame,
 * stores it in a record and resumes it at once; an awaited object then calls SetWait or
 * SetWaitChild to note what the record waits for, and ResumeReady resumes the records whose wait
 * is over. order_ keeps the start order, while each owner links its own records through
 * routineHead_. Records are reused, so a handle counts only while its generation matches.
 */
#include "platform/core/Routine.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace starvane {

RoutineScheduler::RoutineScheduler() {
  records_.reserve(256);
  records_.emplace_back();  // index 0 means "none"
  order_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  for (std::uint32_t i = 1; i < records_.size(); ++i) {
    Record& r = records_[i];
    if (r.live && !r.running && r.handle) r.handle.destroy();
    r.handle = {};
    r.live = false;
  }
  records_.resize(1);
  order_.clear();
  freeHead_ = 0;
  live_ = 0;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!owner || !owner->IsActiveAndEnabled()) {
    // A routine must never run for an inactive owner.
    h.destroy();
    return {};
  }
  std::uint32_t idx;
  if (freeHead_) {
    idx = freeHead_;
    freeHead_ = records_[idx].nextFree;
  } else {
    idx = static_cast<std::uint32_t>(records_.size());
    records_.emplace_back();
  }
  Record& r = records_[idx];
  const std::uint32_t gen = r.generation;
  // Clears what the previous routine left but keeps the generation, which Free has already
  // advanced so that old handles do not match.
  r = Record{};
  r.generation = gen;
  r.handle = h;
  r.owner = owner;
  r.live = true;
  r.kind = WaitKind::None;
  r.nextOfOwner = owner->routineHead_;
  owner->routineHead_ = idx;
  h.promise().record = idx;
  // Listed before the first resume, so a child started during it comes after its parent. A child
  // that runs to its end in one pass is therefore noticed by its parent in the next.
  order_.push_back(RoutineHandle{idx, gen});
  ++live_;
  // Runs the routine to its first wait. This may free the record or grow records_, so r must not
  // be used afterwards.
  Resume(idx);
  return RoutineHandle{idx, gen};
}

void RoutineScheduler::Resume(std::uint32_t idx) {
  records_[idx].running = true;
  records_[idx].kind = WaitKind::None;
  Routine::Handle h = records_[idx].handle;
  try {
    h.resume();
  } catch (...) {
    records_[idx].running = false;
    Free(idx);
    throw;
  }
  // records_ may have grown during the resume: index again.
  Record& r = records_[idx];
  r.running = false;
  // A routine stopped while running has reached a wait or its end by now, so its frame can be
  // destroyed.
  if (r.stopped || h.done()) Free(idx);
}

void RoutineScheduler::Unlink(std::uint32_t idx) {
  Record& r = records_[idx];
  if (!r.owner) return;
  // Walks by link rather than by record, so the head and a middle entry are removed alike.
  std::uint32_t* link = &r.owner->routineHead_;
  while (*link && *link != idx) link = &records_[*link].nextOfOwner;
  if (*link == idx) *link = r.nextOfOwner;
  r.owner = nullptr;
}

void RoutineScheduler::Free(std::uint32_t idx) {
  Record& r = records_[idx];
  if (!r.live) return;
  Unlink(idx);
  Routine::Handle h = r.handle;
  r.handle = {};
  r.live = false;
  r.stopped = false;
  if (++r.generation == 0) r.generation = 1;
  r.nextFree = freeHead_;
  freeHead_ = idx;
  orderHoles_ = true;
  --live_;
  // Destroyed last: destructors in the frame may call the scheduler, which must find the record
  // already free.
  if (h) h.destroy();
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (!h || h.index >= records_.size()) return;
  Record& r = records_[h.index];
  if (!r.live || r.generation != h.generation) return;
  if (r.running) {
    // Destroying a running frame is undefined: it ends at its next wait.
    r.stopped = true;
    return;
  }
  Free(h.index);
}

void RoutineScheduler::StopAll(Component* owner) {
  if (!owner) return;
  std::uint32_t idx = owner->routineHead_;
  while (idx) {
    const std::uint32_t next = records_[idx].nextOfOwner;
    if (records_[idx].running) {
      records_[idx].stopped = true;
      idx = next;
      continue;
    }
    Free(idx);
    idx = next;
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  if (!h || h.index >= records_.size()) return false;
  const Record& r = records_[h.index];
  return r.live && r.generation == h.generation && !r.stopped;
}

void RoutineScheduler::SetWait(std::uint32_t record, WaitKind kind, double resumeAt, bool (*pred)(void*), void* ctx) {
  Record& r = records_[record];
  r.kind = kind;
  r.resumeAt = resumeAt;
  r.beginFrame = frame_;
  r.pred = pred;
  r.predCtx = ctx;
}

void RoutineScheduler::SetWaitChild(std::uint32_t record, RoutineHandle child) {
  Record& r = records_[record];
  r.kind = WaitKind::Routine;
  r.beginFrame = frame_;
  r.child = child;
}

Component* RoutineScheduler::OwnerOf(std::uint32_t record) const { return records_[record].owner; }

bool RoutineScheduler::Ready(const Record& r) const {
  // A wait begun in the current frame is not ready in it, so even a wait of 0 seconds lasts until
  // a later frame.
  if (!r.live || r.running || r.stopped || r.beginFrame >= frame_) return false;
  switch (r.kind) {
    case WaitKind::Seconds:
      return now_ + 1e-9 >= r.resumeAt;
    case WaitKind::Frame:
      return true;
    case WaitKind::Until:
      return r.pred(r.predCtx);
    case WaitKind::Routine:
      return !IsRunning(r.child);
    case WaitKind::None:
      return false;
  }
  return false;
}

void RoutineScheduler::ResumeReady(double now, std::uint64_t frame) {
  SetClock(now, frame);
  // Routines started during the pass have already run up to their first wait, so the count is
  // fixed beforehand.
  const std::size_t n = order_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const RoutineHandle h = order_[i];
    const Record& r = records_[h.index];
    if (r.generation == h.generation && Ready(r)) Resume(h.index);
  }
  if (orderHoles_) {
    std::size_t w = 0;
    for (std::size_t i = 0; i < order_.size(); ++i) {
      const RoutineHandle h = order_[i];
      // A freed record may already serve a newer routine: keep only entries of the same generation.
      if (records_[h.index].live && records_[h.index].generation == h.generation) order_[w++] = h;
    }
    order_.resize(w);
    orderHoles_ = false;
  }
}

void WaitForSeconds::await_suspend(Routine::Handle h) {
  RoutineScheduler& s = CurrentScheduler();
  s.SetWait(h.promise().record, RoutineScheduler::WaitKind::Seconds, s.Now() + seconds, nullptr, nullptr);
}

void NextFrame::await_suspend(Routine::Handle h) {
  CurrentScheduler().SetWait(h.promise().record, RoutineScheduler::WaitKind::Frame, 0, nullptr, nullptr);
}

void Routine::Awaiter::await_suspend(Routine::Handle h) {
  RoutineScheduler& s = CurrentScheduler();
  const std::uint32_t record = h.promise().record;
  // The child gets the parent's owner, so StopAll on that owner ends both. It runs before the wait
  // is recorded; record is an index and stays valid even if records_ grows.
  started = s.Start(s.OwnerOf(record), std::move(child));
  s.SetWaitChild(record, started);
}

}  // namespace starvane
