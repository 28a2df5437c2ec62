/*
 * Stores poses relative to the parent and works out world poses on demand. The world setters
 * convert into the parent's space and go through the local ones, which end in MarkDirty: it stamps
 * a new revision, tells the watcher and spreads down the tree. LocalToWorld rebuilds the matrix at
 * the next read, ancestors first, and clears the flag, so a clean transform has clean ancestors.
 * Euler and ToEuler must keep the same axis order to undo each other.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"

namespace starvane {
namespace {
// fmod keeps the sign, so -90 becomes 270. A tiny negative angle can round up to exactly 360 when
// 360 is added; the second test brings it back to 0.
float Wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

glm::quat Transform::Euler(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; R = Ry * Rx * Rz, so R(1,2) = -sin(x).
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // The limit is about 89.2 degrees of pitch. Beyond it the terms for y and z are both close to
  // zero and their ratio is mostly rounding noise.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put all of the turn into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

void Transform::MarkDirty() {
  // Descendants of a dirty transform are dirty already; a transform turns dirty after every read of
  // its matrix, so a new stamp here is seen by whoever read it last.
  if (dirty_) return;
  dirty_ = true;
  revision_ = NextRevision();
  if (watched_ && watcher_) watcher_->Moved(*owner_);
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  // Clearing the flag first makes MarkDirty run in full even if the matrix was never read since
  // the last change, so each set gets its own revision and watcher call.
  dirty_ = false;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  dirty_ = false;
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}
glm::vec3 Transform::LocalEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(Euler(d)); }

const glm::mat4& Transform::LocalToWorld() const {
  if (dirty_) {
    // translate * rotate * scale, written out: the same values without two full matrix products.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const glm::mat4 local(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                          glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
    // The parent's call cleans every ancestor before this one turns clean, which keeps MarkDirty's
    // early return valid.
    world_ = parent_ ? parent_->LocalToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }

void Transform::SetPosition(const glm::vec3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

glm::quat Transform::Rotation() const {
  glm::quat q = localRotation_;
  // Only rotations are multiplied, from this transform up to the root, so scale cannot distort the
  // result.
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
  return q;
}

void Transform::SetRotation(const glm::quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

glm::vec3 Transform::EulerAngles() const { return ToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(Euler(d)); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
  SetPosition(p);
  SetRotation(q);
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(glm::inverse(LocalToWorld()) * glm::vec4(p, 1));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 f = target - Position();
  // A target closer than a millionth of a unit gives no direction, so the rotation stays as it is.
  if (glm::dot(f, f) < 1e-12f) return;
  f = glm::normalize(f);
  glm::vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(0, 0, 1), f);  // looking straight up or down
  if (glm::dot(r, r) < 1e-12f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

void Transform::Rotate(const glm::vec3& degrees) { SetLocalRotation(localRotation_ * Euler(degrees)); }

// IsChildOf counts the transform itself, so it cannot become its own parent. The live state and
// world pose are read before the links change, and the owner is told last, once the tree and pose
// are final. The local scale is kept, so the world scale may differ under the new parent.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  const bool wasLive = owner_ && owner_->IsActiveInHierarchy();
  const glm::vec3 wp = Position();
  const glm::quat wr = Rotation();
  const glm::vec3 ws = localScale_;
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  dirty_ = false;
  MarkDirty();
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    localScale_ = ws;
  }
  if (owner_) owner_->OnParentChanged(wasLive);
}

Transform* Transform::Find(const char* name) const {
  // With duplicate names the child that joined first wins.
  for (Transform* c : children_)
    if (c->owner_ && c->owner_->Name() == name) return c;
  return nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

}  // namespace starvane
