#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletMemory.h"

namespace starvane {
namespace {

constexpr float kLongRay = 1.0e6f;   // length of an "unlimited" ray
constexpr float kAabbPad = 0.01f;    // keeps exactly touching shapes in the broad phase
constexpr float kMaxSpan = 1.0e12f;  // bounds beyond this are treated as broken
constexpr float kBoxMargin = 0.04f;  // Bullet's default; shrunk for boxes thinner than twice this
constexpr float kLeadSteps = 8.0f;   // broad-phase bounds reach this many steps of motion ahead
constexpr float kLeadCap = 2.0f;     // ... but no further than this (teleports)
constexpr std::int32_t kPreparedBodies = 512;

enum class EventKind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The object's world scale per axis: the column lengths of its matrix (shear is dropped).
glm::vec3 LossyScale(const glm::mat4& m) {
  return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

std::uint32_t LoSerial(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
std::uint32_t HiSerial(std::uint64_t key) { return static_cast<std::uint32_t>(key & 0xFFFFFFFFu); }

}  // namespace

struct PhysicsWorld::Impl {
  // One registered collider and its Bullet object. Slots are reused; `serial` tells registrations apart.
  // What the pair tests read comes first, away from the Bullet objects, so that a test touches
  // as few cache lines as possible.
  struct Body {
    Ref<Collider> ref;
    Collider* collider = nullptr;       // valid while registered (colliders leave before they die)
    const GameObject* owner = nullptr;  // the collider's object, while registered
    const BoxCollider* asBox = nullptr;
    const SphereCollider* asSphere = nullptr;
    std::uint32_t serial = 0;  // 0: free slot
    std::int32_t nextFree = -1;
    // What the Bullet object was last built from.
    glm::mat4 syncedMatrix{0.0f};
    std::uint64_t syncedRevision = 0;
    glm::vec3 syncedCenter{0.0f};
    glm::vec3 syncedSize{0.0f};
    float syncedRadius = 0;
    bool synced = false;
    // World-space shape, for the queries.
    glm::vec3 centre{0.0f};
    glm::mat3 axes{1.0f};
    glm::vec3 half{0.0f};
    glm::vec3 shapeHalf{-1.0f};  // what the Bullet box was last sized to
    float radius = 0;
    float reach = 0;                           // radius of a ball around the shape, from `centre`
    glm::vec3 extent{0.0f};                    // half size of the world-aligned box around the shape
    glm::vec3 lower{0.0f}, upper{0.0f};        // tight world bounds
    glm::vec3 fatLower{0.0f}, fatUpper{0.0f};  // bounds given to the broad phase, around the tight ones
    glm::vec3 lastCentre{0.0f};
    bool placed = false;  // lastCentre is meaningful
    bool isSphere = false;
    int layer = 0;
    bool trigger = false;
    bool valid = false;     // finite, sane pose
    bool excluded = false;  // object pending destruction (set at each step)

    btCollisionObject object;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape sphere{0.5f};

    // An empty broad-phase box, so that the next sync always hands the tree a fresh one.
    void ForgetBroadphaseBox() {
      fatLower = glm::vec3(std::numeric_limits<float>::infinity());
      fatUpper = -fatLower;
    }
  };

  // A pair that overlaps in the current step; `lo` is the collider registered first.
  struct Touch {
    std::uint64_t key;  // lo serial << 32 | hi serial
    std::int32_t lo, hi;
    bool trigger;
    glm::vec3 point;
    glm::vec3 normal;  // towards lo
  };

  struct Event {
    EventKind kind;
    std::int32_t lo, hi;
    std::uint32_t loSerial, hiSerial;
    glm::vec3 point;
    glm::vec3 normal;  // towards lo
  };

  struct Candidate {
    float distance;
    std::uint32_t serial;
    Collider* collider;
  };

  // Keeps pairs that can never interact out of Bullet's pair table: colliders on ignoring layers and
  // two colliders of one object. Each removal of a collider scans that whole table, so with many
  // shots in flight (which ignore one another) a lean table is what keeps creating and destroying
  // shots cheap. The near callback still checks every pair, for pairs recorded before a change.
  struct PairFilter final : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
      const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
      return impl->MayPair(*impl->bodies[static_cast<std::size_t>(a->getUserIndex())],
                           *impl->bodies[static_cast<std::size_t>(b->getUserIndex())]);
    }
  };

  btDefaultCollisionConfiguration config{MakeConstruction()};
  btCollisionDispatcher dispatcher{&config};
  PairFilter pairFilter;
  btDbvtBroadphase broadphase;
  std::vector<std::unique_ptr<Body>> bodies;  // declared before `world`, which touches them when it ends
  std::size_t inUse = 0;                      // slots ever handed out: the rest were never registered
  btCollisionWorld world{&dispatcher, &broadphase, &config};

  std::int32_t freeHead = -1;
  std::uint32_t nextSerial = 1;
  std::size_t registered = 0;
  std::uint32_t ignore[32] = {};  // bit b of row a: layers a and b ignore each other

  std::vector<Touch> previous;
  std::vector<Touch> current;
  std::vector<Event> events;
  std::vector<Candidate> candidates;
  std::vector<const btDbvtNode*> rayStack;
  // Objects whose watched transform moved since the last sync; queries sync only these.
  std::vector<Ref<GameObject>> moved;

  static btDefaultCollisionConstructionInfo MakeConstruction() {
    btDefaultCollisionConstructionInfo info;
    // Pools are fixed blocks; overflow falls back to the free lists of BulletMemory.
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
  }

  Impl() {
    dispatcher.setNearCallback(&NearCallback);
    // Nearly everything moves every step: one tree-against-tree pass finds the new pairs faster than a
    // pass per moved collider.
    broadphase.m_deferedcollide = true;
    pairFilter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
    // Bodies for the colliders of a busy run, made now: a run that reaches a new peak of colliders
    // takes one of these instead of allocating. They are chained in slot order, so slots are
    // handed out exactly as if each were made on demand.
    bodies.reserve(kPreparedBodies);
    for (std::int32_t i = 0; i < kPreparedBodies; ++i) {
      bodies.push_back(std::make_unique<Body>());
      bodies.back()->nextFree = i + 1 < kPreparedBodies ? i + 1 : -1;
    }
    freeHead = 0;
    previous.reserve(512);
    current.reserve(512);
    events.reserve(512);
    candidates.reserve(128);
    rayStack.reserve(256);
    moved.reserve(1024);
  }

  ~Impl() {
    for (auto& b : bodies)
      if (b->serial && b->collider) b->collider->proxy_ = -1;
  }

  bool LayersInteract(int a, int b) const { return (ignore[a] & (1u << b)) == 0; }

  bool Takes(const Body& b) const { return b.serial != 0 && b.valid && !b.excluded; }

  // Whether two registered colliders may ever form a pair with the present layers.
  bool MayPair(const Body& a, const Body& b) const {
    return a.collider && b.collider && LayersInteract(a.layer, b.layer) && a.owner != b.owner;
  }

  // The broad phase tests a collider that has not moved for a while only against moving ones, so a
  // pair the filter refused earlier would not be looked at again. Handing the collider its own box
  // back puts it among the moving ones: its overlaps are all offered to the pair table next step.
  void Repair(Body& b) {
    btBroadphaseProxy* proxy = b.object.getBroadphaseHandle();
    if (!proxy) return;
    const btVector3 lower = proxy->m_aabbMin, upper = proxy->m_aabbMax;
    broadphase.setAabb(proxy, lower, upper, &dispatcher);
  }

  // After a change of the layer matrix: every collider on one of the two layers is paired afresh.
  void RepairLayers(int a, int c) {
    for (std::size_t i = 0; i < inUse; ++i)
      if (Body& p = *bodies[i]; p.serial && (p.layer == a || p.layer == c)) Repair(p);
  }

  bool Interacts(const Body& a, const Body& b) const {
    return Takes(a) && Takes(b) && LayersInteract(a.layer, b.layer) && a.owner != b.owner;
  }

  // Narrow phase only for pairs that may interact now (layer changes take effect at once). Trigger
  // pairs need only a yes or no: an exact overlap test here is far cheaper than Bullet's contact
  // generation. Solid pairs go to Bullet for their contact point and normal.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    Impl* self = static_cast<Impl*>(a->getUserPointer());
    const std::int32_t sa = a->getUserIndex(), sb = b->getUserIndex();
    const Body& ba = *self->bodies[static_cast<std::size_t>(sa)];
    const Body& bb = *self->bodies[static_cast<std::size_t>(sb)];
    // The broad phase keeps fattened bounds; go on only when the tight ones meet. One branch for
    // all six sides: most pairs fail on one of them, and which one is anyone's guess.
    const bool apart = (ba.upper.x < bb.lower.x) | (bb.upper.x < ba.lower.x) | (ba.upper.y < bb.lower.y) |
                       (bb.upper.y < ba.lower.y) | (ba.upper.z < bb.lower.z) | (bb.upper.z < ba.lower.z);
    if (apart) return;
    if (!self->Interacts(ba, bb)) return;
    if (ba.trigger || bb.trigger) {
      if (ShapesOverlap(ba, bb)) self->AddTouch(sa, sb, true, (ba.centre + bb.centre) * 0.5f, glm::vec3(0.0f));
      return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
  }

  void AddTouch(std::int32_t s0, std::int32_t s1, bool trigger, const glm::vec3& point, const glm::vec3& towards0) {
    const Body& b0 = *bodies[static_cast<std::size_t>(s0)];
    const Body& b1 = *bodies[static_cast<std::size_t>(s1)];
    const bool zeroFirst = b0.serial < b1.serial;
    Touch t;
    t.lo = zeroFirst ? s0 : s1;
    t.hi = zeroFirst ? s1 : s0;
    const std::uint32_t loSerial = zeroFirst ? b0.serial : b1.serial;
    const std::uint32_t hiSerial = zeroFirst ? b1.serial : b0.serial;
    t.key = (static_cast<std::uint64_t>(loSerial) << 32) | hiSerial;
    t.trigger = trigger;
    t.point = point;
    t.normal = zeroFirst ? towards0 : -towards0;
    current.push_back(t);
  }

  // Strict overlap of two shapes: touching faces do not count, as for solid contacts.
  static bool ShapesOverlap(const Body& a, const Body& b) {
    if (a.isSphere && b.isSphere) {
      const glm::vec3 d = a.centre - b.centre;
      const float r = a.radius + b.radius;
      return glm::dot(d, d) < r * r;
    }
    if (a.isSphere || b.isSphere) {
      const Body& ball = a.isSphere ? a : b;
      const Body& box = a.isSphere ? b : a;
      const glm::vec3 rel = ball.centre - box.centre;
      const glm::vec3 p(glm::dot(rel, box.axes[0]), glm::dot(rel, box.axes[1]), glm::dot(rel, box.axes[2]));
      const glm::vec3 q = glm::clamp(p, -box.half, box.half);
      const glm::vec3 d = p - q;
      const bool centreInside = std::abs(p.x) < box.half.x && std::abs(p.y) < box.half.y && std::abs(p.z) < box.half.z;
      return centreInside || glm::dot(d, d) < ball.radius * ball.radius;
    }
    return BoxesOverlap(a, b);
  }

  // Separating-axis test of two oriented boxes: 3 + 3 face axes and 9 edge-edge axes.
  static bool BoxesOverlap(const Body& a, const Body& b) {
    constexpr float kEps = 1e-6f;  // keeps near-parallel edge axes from separating anything
    float r[3][3], ar[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        r[i][j] = glm::dot(a.axes[i], b.axes[j]);
        ar[i][j] = std::abs(r[i][j]) + kEps;
      }
    const glm::vec3 tw = b.centre - a.centre;
    const float t[3] = {glm::dot(tw, a.axes[0]), glm::dot(tw, a.axes[1]), glm::dot(tw, a.axes[2])};
    const glm::vec3& ea = a.half;
    const glm::vec3& eb = b.half;
    for (int i = 0; i < 3; ++i) {
      const float rb = eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2];
      if (std::abs(t[i]) >= ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
      const float ra = ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j];
      if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >= ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
      for (int j = 0; j < 3; ++j) {
        const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
        const float ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
        const float rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
        if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) >= ra + rb) return false;
      }
    }
    return true;
  }

  bool Alive(std::int32_t slot, std::uint32_t serial) const {
    const Body& b = *bodies[static_cast<std::size_t>(slot)];
    return b.serial == serial && b.ref.Get() != nullptr;
  }

  // Rebuilds the Bullet object from the collider when its pose or shape changed. True when it did.
  bool Sync(Body& b, bool force) {
    const GameObject* go = b.owner;
    if (go->Layer() != b.layer) {
      b.layer = go->Layer();
      // A pair the old layer kept out of the table may be wanted now.
      Repair(b);
    }
    b.trigger = b.collider->isTrigger;
    const Transform& tr = go->GetTransform();
    const glm::vec3 center = b.collider->center;
    const glm::vec3 size = b.asBox ? b.asBox->size : glm::vec3(0);
    const float radius = b.asSphere ? b.asSphere->radius : 0.0f;
    const bool sameShape = center == b.syncedCenter && size == b.syncedSize && radius == b.syncedRadius;
    // Unmoved since the last sync: not even the matrix needs a look (queries sync before each call).
    if (!force && b.synced && sameShape && tr.Revision() == b.syncedRevision) return false;
    const glm::mat4& m = tr.LocalToWorld();
    b.syncedRevision = tr.Revision();
    if (!force && b.synced && sameShape && std::memcmp(&m, &b.syncedMatrix, sizeof(glm::mat4)) == 0) return false;
    // Most movers only travel: with the same rotation and scale only the centre and bounds change.
    const bool travelled = !force && b.synced && sameShape && b.valid && (b.asBox || b.asSphere) &&
                           std::memcmp(&m, &b.syncedMatrix, sizeof(glm::vec4) * 3) == 0;
    b.synced = true;
    b.syncedMatrix = m;
    b.syncedCenter = center;
    b.syncedSize = size;
    b.syncedRadius = radius;
    if (travelled) {
      b.centre = glm::vec3(m * glm::vec4(center, 1.0f));
      if (!Finite(b.centre) || std::abs(b.centre.x) >= kMaxSpan || std::abs(b.centre.y) >= kMaxSpan ||
          std::abs(b.centre.z) >= kMaxSpan)
        return Park(b);
      b.object.getWorldTransform().setOrigin(ToBt(b.centre));
      return Bound(b);
    }

    const glm::vec3 scale = LossyScale(m);
    glm::quat q = tr.Rotation();
    glm::vec3 extent;
    if (b.asSphere) {
      b.isSphere = true;
      b.centre = glm::vec3(m * glm::vec4(center, 1.0f));
      b.axes = glm::mat3(1.0f);
      b.radius = std::abs(radius) * std::max(scale.x, std::max(scale.y, scale.z));
      extent = glm::vec3(b.radius);
    } else if (b.asBox) {
      b.isSphere = false;
      b.centre = glm::vec3(m * glm::vec4(center, 1.0f));
      b.axes = glm::mat3_cast(q);
      b.half = glm::abs(size) * 0.5f * scale;
      const glm::mat3 absAxes(glm::abs(b.axes[0]), glm::abs(b.axes[1]), glm::abs(b.axes[2]));
      extent = absAxes * b.half;
    } else {
      // Another collider type: its own world bounds, as an axis-aligned box.
      b.isSphere = false;
      b.collider->WorldBounds(b.centre, b.half);
      b.half = glm::abs(b.half);
      b.axes = glm::mat3(1.0f);
      q = glm::quat(1, 0, 0, 0);
      extent = b.half;
    }
    b.valid = Finite(b.centre) && Finite(extent) && std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) &&
              std::isfinite(q.z) && extent.x < kMaxSpan && extent.y < kMaxSpan && extent.z < kMaxSpan &&
              std::abs(b.centre.x) < kMaxSpan && std::abs(b.centre.y) < kMaxSpan && std::abs(b.centre.z) < kMaxSpan;
    if (!b.valid) return Park(b);
    if (b.isSphere) {
      if (b.sphere.getRadius() != b.radius) b.sphere.setUnscaledRadius(b.radius);
    } else if (b.half != b.shapeHalf) {
      // The margin sits inside the box; it must not exceed the thinnest half extent.
      b.shapeHalf = b.half;
      const float thinnest = std::min(b.half.x, std::min(b.half.y, b.half.z));
      const float margin = std::min(kBoxMargin, thinnest);
      b.box.setMargin(margin);
      b.box.setImplicitShapeDimensions(ToBt(b.half - glm::vec3(margin)));
    }
    b.object.setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(b.centre)));
    b.reach = b.isSphere ? b.radius : glm::length(b.half);
    b.extent = extent;
    return Bound(b);
  }

  // Parked at the origin with no size; it takes no part until its pose is sane again.
  bool Park(Body& b) {
    b.valid = false;
    b.object.setWorldTransform(btTransform::getIdentity());
    b.placed = false;
    b.ForgetBroadphaseBox();
    if (b.object.getBroadphaseHandle())
      broadphase.setAabb(b.object.getBroadphaseHandle(), btVector3(0, 0, 0), btVector3(0, 0, 0), &dispatcher);
    return true;
  }

  // The tight bounds around the new centre, and the broad phase's box when they leave it.
  bool Bound(Body& b) {
    const glm::vec3 pad = b.extent + glm::vec3(kAabbPad);
    const glm::vec3 motion = b.placed ? b.centre - b.lastCentre : glm::vec3(0.0f);
    b.lastCentre = b.centre;
    b.placed = true;
    b.lower = b.centre - pad;
    b.upper = b.centre + pad;
    if (!b.object.getBroadphaseHandle()) return true;
    if (glm::all(glm::greaterThanEqual(b.lower, b.fatLower)) && glm::all(glm::lessThanEqual(b.upper, b.fatUpper)))
      return true;
    // Out of its broad-phase box: a new one that reaches a few steps ahead along the motion, so that
    // a steadily moving collider updates the tree only now and then.
    const glm::vec3 lead = glm::clamp(motion * kLeadSteps, glm::vec3(-kLeadCap), glm::vec3(kLeadCap));
    b.fatLower = b.lower + glm::min(lead, glm::vec3(0.0f));
    b.fatUpper = b.upper + glm::max(lead, glm::vec3(0.0f));
    broadphase.setAabb(b.object.getBroadphaseHandle(), ToBt(b.fatLower), ToBt(b.fatUpper), &dispatcher);
    return true;
  }

  // Every body, each physics step: also picks up changed collider fields (centre, size, radius).
  std::size_t SyncAll() {
    moved.clear();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < inUse; ++i) {
      Body& b = *bodies[i];
      if (!b.serial) continue;
      if (Sync(b, false)) ++changed;
      b.excluded = b.owner->IsDestroying();
    }
    return changed;
  }

  // Before a query between steps: only the bodies of objects that moved since the last sync.
  void SyncMoved() {
    for (const Ref<GameObject>& r : moved) {
      const GameObject* go = r.Get();
      if (!go) continue;
      for (Component* c : go->Components()) {
        const auto* collider = FastCast<const Collider>(c);
        if (!collider || collider->proxy_ < 0) continue;
        Body& b = *bodies[static_cast<std::size_t>(collider->proxy_)];
        if (b.collider == collider) Sync(b, false);
      }
    }
    moved.clear();
  }

  // Adds this step's solid contacts from Bullet's manifolds to the trigger overlaps found during
  // dispatch, then sorts them all by key.
  void Collect() {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int points = m->getNumContacts();
      if (points == 0) continue;
      // Bullet keeps points for pairs that are merely close; only penetration counts.
      int deepest = -1;
      btScalar depth = 0;
      for (int j = 0; j < points; ++j) {
        const btScalar d = m->getContactPoint(j).getDistance();
        if (d < depth) {
          depth = d;
          deepest = j;
        }
      }
      if (deepest < 0) continue;
      const std::int32_t s0 = m->getBody0()->getUserIndex();
      const std::int32_t s1 = m->getBody1()->getUserIndex();
      const Body& b0 = *bodies[static_cast<std::size_t>(s0)];
      const Body& b1 = *bodies[static_cast<std::size_t>(s1)];
      if (!Interacts(b0, b1) || b0.trigger || b1.trigger) continue;
      const btManifoldPoint& pt = m->getContactPoint(deepest);
      const glm::vec3 point = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
      // Bullet's normal on body 1 points at body 0.
      AddTouch(s0, s1, false, point, ToGlm(pt.m_normalWorldOnB));
    }
    std::sort(current.begin(), current.end(), [](const Touch& a, const Touch& b) { return a.key < b.key; });
  }

  bool StillPaired(const Touch& t) const {
    const Body& lo = *bodies[static_cast<std::size_t>(t.lo)];
    const Body& hi = *bodies[static_cast<std::size_t>(t.hi)];
    return lo.serial == LoSerial(t.key) && hi.serial == HiSerial(t.key) && Takes(lo) && Takes(hi);
  }

  void Push(EventKind kind, const Touch& t) {
    events.push_back({kind, t.lo, t.hi, LoSerial(t.key), HiSerial(t.key), t.point, t.normal});
  }

  // Compares this step's pairs with the previous step's (both sorted by key).
  void Diff() {
    events.clear();
    std::size_t i = 0, j = 0;
    const std::size_t np = previous.size(), nc = current.size();
    while (i < np || j < nc) {
      if (j == nc || (i < np && previous[i].key < current[j].key)) {
        const Touch& p = previous[i++];
        // A pair whose collider left the world ends silently.
        if (p.trigger && StillPaired(p)) Push(EventKind::TriggerExit, p);
      } else if (i == np || current[j].key < previous[i].key) {
        const Touch& c = current[j++];
        Push(c.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, c);
      } else {
        const Touch& p = previous[i++];
        const Touch& c = current[j++];
        if (p.trigger == c.trigger) {
          if (c.trigger) Push(EventKind::TriggerStay, c);
        } else {
          // A collider turned trigger (or back) while overlapping: the old kind ends, the new begins.
          if (p.trigger) Push(EventKind::TriggerExit, p);
          Push(c.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, c);
        }
      }
    }
    previous.swap(current);
  }

  void DeliverSide(const Event& e, bool toLo) {
    const std::int32_t self = toLo ? e.lo : e.hi;
    const std::int32_t other = toLo ? e.hi : e.lo;
    const std::uint32_t selfSerial = toLo ? e.loSerial : e.hiSerial;
    const std::uint32_t otherSerial = toLo ? e.hiSerial : e.loSerial;
    if (!Alive(self, selfSerial) || !Alive(other, otherSerial)) return;
    // Components added by the callbacks below hear of the next event, not of this one.
    const std::size_t count = bodies[static_cast<std::size_t>(self)]->collider->GetGameObject()->Components().size();
    if (bodies[static_cast<std::size_t>(self)]->collider->GetGameObject()->IsDestroying()) return;
    bool called = false;
    for (std::size_t ci = 0; ci < count; ++ci) {
      // After each call, check again: the callback may have removed either collider.
      if (called && (!Alive(self, selfSerial) || !Alive(other, otherSerial))) return;
      GameObject* go = bodies[static_cast<std::size_t>(self)]->collider->GetGameObject();
      if (ci >= go->Components().size() || (called && go->IsDestroying())) return;
      Component* comp = go->Components()[ci];
      if (!comp->IsActiveAndEnabled()) continue;
      called = true;
      Collider& otherCollider = *bodies[static_cast<std::size_t>(other)]->collider;
      switch (e.kind) {
        case EventKind::TriggerEnter:
          comp->OnTriggerEnter(otherCollider);
          break;
        case EventKind::TriggerStay:
          comp->OnTriggerStay(otherCollider);
          break;
        case EventKind::TriggerExit:
          comp->OnTriggerExit(otherCollider);
          break;
        case EventKind::CollisionEnter: {
          const Collision c{&otherCollider, otherCollider.GetGameObject(), e.point, toLo ? e.normal : -e.normal};
          comp->OnCollisionEnter(c);
          break;
        }
      }
    }
  }

  void Deliver() {
    // Index loop over a buffer that callbacks cannot touch (they only register and unregister).
    for (std::size_t k = 0; k < events.size(); ++k) {
      const Event e = events[k];
      DeliverSide(e, true);
      DeliverSide(e, false);
    }
  }

  // Exact tests of the queries against the world-space shapes kept by Sync.
  static bool RayHit(const Body& b, const glm::vec3& o, const glm::vec3& d, float& t, glm::vec3& normal) {
    if (b.isSphere) {
      const glm::vec3 oc = o - b.centre;
      const float c = glm::dot(oc, oc) - b.radius * b.radius;
      if (c < 0) return false;  // starts inside
      const float half = glm::dot(oc, d);
      const float disc = half * half - c;
      if (disc < 0) return false;
      t = -half - std::sqrt(disc);
      if (t < 0) return false;
      const glm::vec3 n = o + d * t - b.centre;
      const float len = glm::length(n);
      normal = len > 0 ? n / len : -d;
      return true;
    }
    const glm::vec3 rel = o - b.centre;
    const glm::vec3 lo(glm::dot(rel, b.axes[0]), glm::dot(rel, b.axes[1]), glm::dot(rel, b.axes[2]));
    const glm::vec3 ld(glm::dot(d, b.axes[0]), glm::dot(d, b.axes[1]), glm::dot(d, b.axes[2]));
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
      if (std::abs(ld[i]) < 1e-12f) {
        if (std::abs(lo[i]) > b.half[i]) return false;
        continue;
      }
      float t1 = (-b.half[i] - lo[i]) / ld[i];
      float t2 = (b.half[i] - lo[i]) / ld[i];
      if (t1 > t2) std::swap(t1, t2);
      if (t1 > tmin) {
        tmin = t1;
        axis = i;
        sign = ld[i] > 0 ? -1.0f : 1.0f;
      }
      tmax = std::min(tmax, t2);
      if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0) return false;  // starts inside, or the box is behind
    t = tmin;
    normal = b.axes[axis] * sign;
    return true;
  }

  // Distance from a point to the shape's surface, 0 inside.
  static float SurfaceDistance(const Body& b, const glm::vec3& p) {
    if (b.isSphere) return std::max(0.0f, glm::length(p - b.centre) - b.radius);
    const glm::vec3 rel = p - b.centre;
    const glm::vec3 local(glm::dot(rel, b.axes[0]), glm::dot(rel, b.axes[1]), glm::dot(rel, b.axes[2]));
    const glm::vec3 clamped = glm::clamp(local, -b.half, b.half);
    return glm::length(local - clamped);
  }

  // The nearest hit along a ray: the broad phase's trees walked nearer child first, and no further
  // than the nearest hit so far, so that a ray down a busy lane looks at the first few boxes only.
  struct RayQuery {
    glm::vec3 origin{0.0f}, dir{0.0f}, inverse{0.0f};
    float maxDistance = 0;
    std::uint32_t mask = 0;
    const Body* best = nullptr;
    float bestT = 0;
    glm::vec3 bestNormal{0.0f};

    float Limit() const { return best ? bestT : maxDistance; }

    // Where the ray enters the box (0 when it starts inside), or infinity when it misses it
    // within the limit.
    float Entry(const btDbvtVolume& v) const {
      float t0 = 0, t1 = Limit();
      for (int i = 0; i < 3; ++i) {
        const float lo = v.Mins()[i], hi = v.Maxs()[i];
        if (dir[i] == 0.0f) {
          if (origin[i] < lo || origin[i] > hi) return std::numeric_limits<float>::infinity();
          continue;
        }
        float a = (lo - origin[i]) * inverse[i], b = (hi - origin[i]) * inverse[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return std::numeric_limits<float>::infinity();
      }
      return t0;
    }

    void Offer(const Body& b) {
      if (!b.serial || !b.valid || !(mask & (1u << b.layer))) return;
      if (best && glm::dot(b.centre - origin, dir) - b.reach > bestT) return;
      float t;
      glm::vec3 n;
      if (!RayHit(b, origin, dir, t, n) || t > maxDistance) return;
      if (!best || t < bestT || (t == bestT && b.serial < best->serial)) {
        best = &b;
        bestT = t;
        bestNormal = n;
      }
    }
  };

  void Walk(const btDbvtNode* root, RayQuery& q) {
    if (!root || q.Entry(root->volume) == std::numeric_limits<float>::infinity()) return;
    rayStack.clear();
    rayStack.push_back(root);
    while (!rayStack.empty()) {
      const btDbvtNode* node = rayStack.back();
      rayStack.pop_back();
      // Ties at the limit stay in: a hit at the same distance with an earlier serial wins.
      if (q.Entry(node->volume) > q.Limit()) continue;
      if (node->isleaf()) {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(node->data);
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        q.Offer(*bodies[static_cast<std::size_t>(obj->getUserIndex())]);
        continue;
      }
      const float e0 = q.Entry(node->childs[0]->volume), e1 = q.Entry(node->childs[1]->volume);
      const btDbvtNode* nearer = e0 <= e1 ? node->childs[0] : node->childs[1];
      const btDbvtNode* farther = e0 <= e1 ? node->childs[1] : node->childs[0];
      const float far = std::max(e0, e1), near = std::min(e0, e1);
      if (far != std::numeric_limits<float>::infinity()) rayStack.push_back(farther);
      if (near != std::numeric_limits<float>::infinity()) rayStack.push_back(nearer);
    }
  }

  struct SphereCollector final : btBroadphaseAabbCallback {
    Impl* impl = nullptr;
    glm::vec3 centre{0.0f};
    float radius = 0;
    std::uint32_t mask = 0;

    bool process(const btBroadphaseProxy* proxy) override {
      const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const Body& b = *impl->bodies[static_cast<std::size_t>(obj->getUserIndex())];
      if (!b.serial || !b.valid || !(mask & (1u << b.layer))) return true;
      const float d = SurfaceDistance(b, centre);
      if (d <= radius) impl->candidates.push_back({d, b.serial, b.collider});
      return true;
    }
  };
};

PhysicsWorld::PhysicsWorld() {
  physics::InstallBulletAllocator();
  impl_ = std::make_unique<Impl>();
  if (!current_) {
    current_ = this;
    Transform::SetWatcher(this);
  }
}

PhysicsWorld::~PhysicsWorld() {
  if (current_ != this) return;
  current_ = nullptr;
  Transform::SetWatcher(nullptr);
}

void PhysicsWorld::Moved(GameObject& go) { impl_->moved.emplace_back(&go); }

void PhysicsWorld::Register(Collider& collider) {
  if (collider.proxy_ >= 0) return;
  Impl& w = *impl_;
  std::int32_t slot;
  if (w.freeHead >= 0) {
    slot = w.freeHead;
    w.freeHead = w.bodies[static_cast<std::size_t>(slot)]->nextFree;
  } else {
    slot = static_cast<std::int32_t>(w.bodies.size());
    w.bodies.push_back(std::make_unique<Impl::Body>());
  }
  w.inUse = std::max(w.inUse, static_cast<std::size_t>(slot) + 1);
  Impl::Body& b = *w.bodies[static_cast<std::size_t>(slot)];
  b.collider = &collider;
  b.owner = collider.GetGameObject();
  b.ref = &collider;
  b.asBox = FastCast<const BoxCollider>(&collider);
  b.asSphere = FastCast<const SphereCollider>(&collider);
  b.serial = w.nextSerial++;
  if (w.nextSerial == 0) w.nextSerial = 1;
  b.nextFree = -1;
  b.excluded = false;
  b.placed = false;
  b.ForgetBroadphaseBox();
  b.object.setUserIndex(slot);
  b.object.setUserPointer(&w);
  b.object.setCollisionShape(b.asSphere ? static_cast<btCollisionShape*>(&b.sphere) : &b.box);
  w.Sync(b, true);
  GameObject* go = collider.GetGameObject();
  go->GetTransform().SetWatched(true);
  // Fields are usually set right after the collider is added: the next query looks again.
  w.moved.emplace_back(go);
  w.world.addCollisionObject(&b.object);
  // Bullet sized the proxy from the bare shape; give it the padded bounds that later syncs keep up.
  if (b.valid) {
    w.broadphase.setAabb(b.object.getBroadphaseHandle(), ToBt(b.lower), ToBt(b.upper), &w.dispatcher);
    b.fatLower = b.lower;
    b.fatUpper = b.upper;
  }
  collider.proxy_ = slot;
  ++w.registered;
}

void PhysicsWorld::Unregister(Collider& collider) {
  const std::int32_t slot = collider.proxy_;
  Impl& w = *impl_;
  if (slot < 0 || static_cast<std::size_t>(slot) >= w.bodies.size()) return;
  Impl::Body& b = *w.bodies[static_cast<std::size_t>(slot)];
  if (b.collider != &collider) return;
  w.world.removeCollisionObject(&b.object);
  b.collider = nullptr;
  b.owner = nullptr;
  b.ref.Reset();
  b.asBox = nullptr;
  b.asSphere = nullptr;
  b.serial = 0;
  b.synced = false;
  b.valid = false;
  b.nextFree = w.freeHead;
  w.freeHead = slot;
  collider.proxy_ = -1;
  --w.registered;
}

void PhysicsWorld::PhysicsStep(Engine&, float) {
  Impl& w = *impl_;
  stats_.moved = w.SyncAll();
  // Points from earlier steps could describe a pose that is gone: start each step afresh.
  for (int i = 0; i < w.dispatcher.getNumManifolds(); ++i) w.dispatcher.getManifoldByIndexInternal(i)->clearManifold();
  w.current.clear();
  w.broadphase.calculateOverlappingPairs(&w.dispatcher);
  w.dispatcher.dispatchAllCollisionPairs(w.broadphase.getOverlappingPairCache(), w.world.getDispatchInfo(),
                                         &w.dispatcher);
  w.Collect();
  w.Diff();
  stats_.colliders = w.registered;
  stats_.touching = w.previous.size();
  stats_.events = w.events.size();
  stats_.broadphasePairs = static_cast<std::size_t>(w.broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
  w.Deliver();
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask) {
  const float len2 = glm::dot(direction, direction);
  if (!(len2 > 0) || !std::isfinite(len2) || !Finite(origin) || std::isnan(maxDistance)) return false;
  Impl& w = *impl_;
  w.SyncMoved();
  Impl::RayQuery q;
  q.origin = origin;
  q.dir = direction / std::sqrt(len2);
  for (int i = 0; i < 3; ++i) q.inverse[i] = q.dir[i] == 0.0f ? 0.0f : 1.0f / q.dir[i];
  q.maxDistance = maxDistance > 0 ? std::min(maxDistance, kLongRay) : kLongRay;
  q.mask = layerMask;
  for (const btDbvt& set : w.broadphase.m_sets) w.Walk(set.m_root, q);
  if (!q.best) return false;
  hit.collider = q.best->collider;
  hit.distance = q.bestT;
  hit.point = origin + q.dir * q.bestT;
  hit.normal = q.bestNormal;
  return true;
}

void PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out,
                                 std::uint32_t layerMask) {
  out.clear();
  if (!Finite(centre) || !(radius >= 0) || !std::isfinite(radius)) return;
  Impl& w = *impl_;
  w.SyncMoved();
  w.candidates.clear();
  Impl::SphereCollector cb;
  cb.impl = &w;
  cb.centre = centre;
  cb.radius = radius;
  cb.mask = layerMask;
  const glm::vec3 r(radius);
  w.broadphase.aabbTest(ToBt(centre - r), ToBt(centre + r), cb);
  std::sort(w.candidates.begin(), w.candidates.end(), [](const Impl::Candidate& a, const Impl::Candidate& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.serial < b.serial;
  });
  for (const Impl::Candidate& c : w.candidates) out.push_back(c.collider);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  Impl& w = *impl_;
  const bool was = !w.LayersInteract(a, b);
  if (ignore) {
    w.ignore[a] |= 1u << b;
    w.ignore[b] |= 1u << a;
  } else {
    w.ignore[a] &= ~(1u << b);
    w.ignore[b] &= ~(1u << a);
    // Pairs between the two layers were kept out of the pair table until now.
    if (was) w.RepairLayers(a, b);
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !impl_->LayersInteract(a, b);
}

// Colliders and the class-wide interface

Collider::~Collider() {
  if (proxy_ >= 0)
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

void Collider::ShapeChanged() {
  if (PhysicsWorld* w = PhysicsWorld::Current(); w && proxy_ >= 0) w->Moved(*GetGameObject());
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Unregister(*this);
}

void BoxCollider::WorldBounds(glm::vec3& centre, glm::vec3& halfExtents) const {
  const Transform& tr = GetTransform();
  const glm::mat4& m = tr.LocalToWorld();
  centre = glm::vec3(m * glm::vec4(center, 1.0f));
  const glm::mat3 axes = glm::mat3_cast(tr.Rotation());
  const glm::mat3 absAxes(glm::abs(axes[0]), glm::abs(axes[1]), glm::abs(axes[2]));
  halfExtents = absAxes * (glm::abs(size) * 0.5f * LossyScale(m));
}

void SphereCollider::WorldBounds(glm::vec3& centre, glm::vec3& halfExtents) const {
  const glm::mat4& m = GetTransform().LocalToWorld();
  centre = glm::vec3(m * glm::vec4(center, 1.0f));
  const glm::vec3 s = LossyScale(m);
  halfExtents = glm::vec3(std::abs(radius) * std::max(s.x, std::max(s.y, s.z)));
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->Raycast(origin, direction, hit, maxDistance, layerMask);
}

void Physics::OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out,
                            std::uint32_t layerMask) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) {
    w->OverlapSphere(centre, radius, out, layerMask);
  } else {
    out.clear();
  }
}

namespace {
// Lent result lists: in use from the bottom up (results are scoped, so they come back in reverse).
struct LentLists {
  std::vector<std::vector<Collider*>*> lists;
  std::size_t inUse = 0;
};
LentLists& Lent() {
  // Never destroyed: results may be handed back during static destruction.
  static LentLists* lent = new LentLists();
  return *lent;
}
}  // namespace

OverlapResults::OverlapResults(const glm::vec3& centre, float radius, std::uint32_t layerMask) {
  LentLists& l = Lent();
  if (l.inUse == l.lists.size()) {
    l.lists.push_back(new std::vector<Collider*>());
    l.lists.back()->reserve(128);
  }
  list_ = l.lists[l.inUse++];
  Physics::OverlapSphere(centre, radius, *list_, layerMask);
}

OverlapResults::~OverlapResults() {
  list_->clear();
  --Lent().inUse;
}

OverlapResults Physics::OverlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask) {
  return OverlapResults(centre, radius, layerMask);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->GetIgnoreLayerCollision(a, b);
}

}  // namespace starvane
