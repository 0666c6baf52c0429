/*
 * Keeps the objects of one scene and runs their hooks as they are created, copied, switched,
 * re-parented and destroyed. Changes of activity meet in RefreshActivation, which updates the
 * cached activeInHierarchy_ flag and, once HooksLive() holds, runs the hooks through Activated or
 * Deactivated. While hooks are live, Destroy only marks and queues; FlushDestroyed later runs the
 * closing hooks and frees the memory, so a loop in progress keeps good pointers. Loops that call
 * hooks go by index, because a hook may append to the vector being walked.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <cassert>

#include "engine/core/block_pool.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace engine {

// ---- Contact, Component, Behaviour, GameObject: the parts that need the scene ----

const std::string& Contact::OtherTag() const {
  // Static, so the reference returned for a contact without an object stays valid.
  static const std::string kNone;
  return otherObject ? otherObject->tag : kNone;
}

std::size_t detail::NextBaseIndex() {
  static std::size_t next = 0;
  return next++;
}

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!owner_) return;
  owner_->StructureChanged();
  owner_->scene().EnableChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

// Needs an object active in the hierarchy of a Live scene; otherwise the caller gets a default
// handle. Deactivated stops the routines again when the object is switched off.
RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!gameObject().ActiveInHierarchy() || gameObject().scene().GetKind() != Scene::Kind::Live) {
    log::Warn("scene", "a routine was not started because \"" + gameObject().name + "\" is inactive");
    return {};
  }
  return gameObject().scene().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) { gameObject().scene().Routines().Stop(handle); }

void Behaviour::StopAllRoutines() { gameObject().scene().Routines().StopAll(*this); }

GameObject::GameObject(Scene& scene, std::string objectName) : name(std::move(objectName)), scene_(&scene) {}

GameObject::~GameObject() = default;

// Changes only the object's own flag; RefreshActivation decides whether anything follows.
// Switching on an object under an inactive parent sets activeSelf_ and runs no hooks.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  StructureChanged();
  scene_->RefreshActivation(*this);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
  assert(component && !component->owner_ && "component already belongs to an object");
  Component& c = *component;
  assert(typeid(c) == c.Class().Type() && "a component class derives from another without Cloneable<>");
  // Owner and class are set before ComponentAdded, which may run OnCreate at once. `c` survives
  // growth of the vector, since only the owning pointers move.
  c.owner_ = this;
  c.class_ = &c.Class();
  components_.push_back(std::move(component));
  StructureChanged();
  scene_->ComponentAdded(c);
  return c;
}

void GameObject::OnParentChanged() { scene_->RefreshActivation(*this); }

void Destroy(GameObject& object) { object.scene().Destroy(object); }
void Destroy(Component& component) { component.gameObject().scene().Destroy(component); }

// ---- Scene ----

namespace {

// Fills the recycled blocks the routines and tweens draw on (engine/core/block_pool.h) when a scene is made, so
// the first busy frames of play (the first pickups collected at once) find them ready instead of growing them.
void WarmRecycledBlocks() {
  // 32 KiB of each size, at least 128 blocks: the small callbacks and records are the many ones.
  constexpr std::size_t kBytes = 32 * 1024;
  constexpr std::size_t kFewest = 128;
  constexpr std::size_t kLargestWarmed = 512;
  constexpr std::size_t kGrain = 16;
  static std::vector<void*> taken;
  taken.reserve(kBytes / kGrain);
  for (std::size_t size = kGrain; size <= kLargestWarmed; size += kGrain) {
    // Size 16 gets 2048 blocks and size 256 gets 128. Above that the floor decides: size 512 also
    // gets 128 blocks, which is 64 KiB.
    const std::size_t blocks = std::max(kFewest, kBytes / size);
    for (std::size_t i = 0; i < blocks; ++i) taken.push_back(pool::Allocate(size));
    // Blocks go back only after all of this size are taken; returning each at once could hand out
    // the same one again.
    for (void* block : taken) pool::Free(block, size);
    taken.clear();
  }
}

}  // namespace

Scene::Scene(std::string name, int buildIndex, Kind kind)
    : name_(std::move(name)), buildIndex_(buildIndex), kind_(kind) {
  WarmRecycledBlocks();
}

Scene::~Scene() { Unload(); }

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  if (parent) o.transform().SetParent(parent, false);
  return o;
}

// Copies parents before children, and Instantiate relies on that order in `created`. No hooks run
// here, and behaviours are registered by hand because ComponentAdded is bypassed. The map pairs
// each original with its copy for RemapReferences.
GameObject& Scene::CopyHierarchy(const GameObject& original, Transform* parent, CloneMap& map,
                                 std::vector<GameObject*>& created) {
  objects_.push_back(std::make_unique<GameObject>(*this, original.name));
  GameObject& copy = *objects_.back();
  created.push_back(&copy);
  map.Add(&original, &copy);
  copy.tag = original.tag;
  copy.layer = original.layer;
  copy.activeSelf_ = original.activeSelf_;
  Transform& t = copy.transform();
  t.localPosition_ = original.transform().LocalPosition();
  t.localRotation_ = original.transform().LocalRotation();
  t.localScale_ = original.transform().LocalScale();
  if (parent) {
    t.parent_ = parent;
    parent->children_.push_back(&t);
    parent->gameObject().StructureChanged();
  }
  for (const auto& c : original.components_) {
    if (c->pendingDestroy_) continue;
    std::unique_ptr<Component> clone = c->Clone();
    map.Add(c.get(), clone.get());
    clone->owner_ = &copy;
    clone->class_ = &clone->Class();
    if (auto* b = clone->As<Behaviour>()) behaviours_.push_back(b);
    copy.components_.push_back(std::move(clone));
  }
  for (const Transform* child : original.transform().Children()) CopyHierarchy(child->gameObject(), &t, map, created);
  // Room for a few children more than the original has: a copy is often given some later (a slot its bullet).
  if (t.children_.capacity() < t.children_.size() + 4) t.children_.reserve(t.children_.size() + 4);
  return copy;
}

GameObject& Scene::Instantiate(const GameObject& original, Transform* parent) {
  CloneMap map;
  std::vector<GameObject*> created;
  // Built without a parent first: if `parent` lies inside the original, linking the copy there now
  // would make the walk reach the copy itself.
  GameObject& root = CopyHierarchy(original, nullptr, map, created);
  if (parent) {
    root.transform().SetParent(parent, false);
  } else {
    // World values become the local ones at the root: an original at local (1, 0, 0) under an
    // unrotated, unscaled parent at (5, 0, 0) is copied to (6, 0, 0).
    root.transform().localPosition_ = original.transform().Position();
    root.transform().localRotation_ = original.transform().Rotation();
    root.transform().localScale_ = original.transform().LossyScale();
  }
  // The local fields were written past the setters. Clearing the flag lets MarkDirty walk down
  // from the root instead of returning at once.
  root.transform().dirty_ = false;
  root.transform().MarkDirty();
  // Waits until the whole tree is copied, since a component may refer to an object copied after
  // it, and comes before the hooks, which may use those references.
  for (GameObject* o : created)
    for (const auto& c : o->components_) c->RemapReferences(map);
  // Parents come first, so the parent's flag is already final. Under an active root, a child with
  // activeSelf_ off makes its own children inactive too, whatever their activeSelf_ says.
  for (GameObject* o : created) {
    Transform* p = o->transform().Parent();
    o->activeInHierarchy_ = o->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  }
  // A separate pass, so hooks find the flags of the whole copy settled. The test is made per
  // object because an earlier hook may have switched off or destroyed a later one.
  if (HooksLive())
    for (GameObject* o : created)
      if (o->activeInHierarchy_ && !o->pendingDestroy_) Activated(*o);
  return root;
}

// Recomputes the effective state from the object's own flag and its parent's. The walk stops where
// that state does not change, because the children take nothing else from above. Hooks of a parent
// run before those of its children.
void Scene::RefreshActivation(GameObject& object) {
  const Transform* parent = object.transform().Parent();
  const bool active = object.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  if (active == object.activeInHierarchy_) return;
  object.activeInHierarchy_ = active;
  if (HooksLive()) {
    if (active)
      Activated(object);
    else
      Deactivated(object);
  }
  // A hook may have re-parented or destroyed children: walk a snapshot, skipping those that moved. Nested calls
  // push theirs above this one and take them off again, so indices into it stay good.
  const std::size_t from = childSnapshots_.size();
  const std::vector<Transform*>& children = object.transform().Children();
  childSnapshots_.insert(childSnapshots_.end(), children.begin(), children.end());
  const std::size_t to = childSnapshots_.size();
  // Each child reads the parent's flag as it is now, so if a hook has flipped this object back,
  // the children follow the latest state.
  for (std::size_t i = from; i < to; ++i) {
    Transform* child = childSnapshots_[i];
    if (child->Parent() == &object.transform()) RefreshActivation(child->gameObject());
  }
  childSnapshots_.resize(from);
}

// Runs OnCreate and OnEnable of one component before going on to the next, so OnCreate cannot
// count on later components having been created. OnCreate runs once, on the first activation, even
// for a disabled component.
void Scene::Activated(GameObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    if (!object.activeInHierarchy_) return;  // a hook switched the object off again
    Component& c = *object.components_[i];
    if (c.pendingDestroy_) continue;
    if (!c.created_) {
      c.created_ = true;
      c.OnCreate();
    }
    // Tested again because OnCreate may have changed these flags. If it switched its component off
    // and on, EnableChanged has already sent OnEnable, and enableNotified_ prevents a second call.
    if (c.enabled_ && object.activeInHierarchy_ && !c.enableNotified_) NotifyEnable(c);
  }
}

// Goes by enableNotified_ rather than enabled_, so OnDisable answers an earlier OnEnable. Routines
// are stopped for disabled behaviours too, since disabling a behaviour alone leaves its routines
// running.
void Scene::Deactivated(GameObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.enableNotified_) NotifyDisable(c);
    if (auto* b = c.As<Behaviour>()) routines_.StopAll(*b);
  }
}

void Scene::NotifyEnable(Component& c) {
  c.enableNotified_ = true;
  c.OnEnable();
  // A behaviour switched off and on before its start is queued twice; the started_ test in
  // RunPendingStarts drops the second entry.
  if (auto* b = c.As<Behaviour>(); b && !b->started_) pendingStarts_.emplace_back(b);
}

void Scene::NotifyDisable(Component& c) {
  c.enableNotified_ = false;
  c.OnDisable();
}

void Scene::ComponentAdded(Component& c) {
  if (auto* b = c.As<Behaviour>()) behaviours_.push_back(b);
  GameObject& o = c.gameObject();
  // Before Awaken, or on an inactive object, the hooks are left to the first Activated call.
  if (!HooksLive() || !o.activeInHierarchy_) return;
  c.created_ = true;
  c.OnCreate();
  if (c.enabled_ && o.activeInHierarchy_ && !c.enableNotified_ && !c.pendingDestroy_) NotifyEnable(c);
}

void Scene::EnableChanged(Component& c) {
  if (!HooksLive() || c.pendingDestroy_) return;
  if (c.enabled_ && c.created_ && c.gameObject().activeInHierarchy_ && !c.enableNotified_)
    NotifyEnable(c);
  else if (!c.enabled_ && c.enableNotified_)
    NotifyDisable(c);
}

void Scene::Awaken() {
  if (kind_ != Kind::Live || awake_) return;
  // Set before the loop, because HooksLive() depends on it. Objects made by hooks are appended and
  // visited here as well, but created_ and enableNotified_ keep their hooks from running twice.
  awake_ = true;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (o.activeInHierarchy_ && !o.pendingDestroy_) Activated(o);
  }
  RunPendingStarts();
}

void Scene::RunPendingStarts() {
  // OnStart may enable further behaviours; they land in pendingStarts_ and form the next batch of
  // this same call.
  while (!pendingStarts_.empty()) {
    // Swapped with the spare buffer, so neither list loses its room.
    std::vector<Ref<Behaviour>> batch = std::move(spareStarts_);
    batch.swap(pendingStarts_);
    for (const Ref<Behaviour>& ref : batch) {
      Behaviour* b = ref.Get();
      // A behaviour that is switched off now loses its place in the queue; NotifyEnable queues it
      // again when it is next enabled.
      if (!b || b->started_ || b->pendingDestroy_ || !b->IsActiveAndEnabled()) continue;
      b->started_ = true;
      b->OnStart();
    }
    batch.clear();
    spareStarts_ = std::move(batch);
  }
}

// Tests each behaviour when its turn comes, so one switched off earlier in the pass is skipped.
// One queued for destruction is still called until FlushDestroyed marks it dead.
template <class Fn>
void Scene::ForEachBehaviour(Fn&& fn) {
  const std::size_t count = behaviours_.size();  // behaviours added during the loop wait for the next one
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (!b || !b->IsAlive() || !b->enabled_ || !b->owner_->activeInHierarchy_) continue;
    fn(*b);
  }
}

void Scene::RunFixedUpdate() {
  ForEachBehaviour([](Behaviour& b) {
    if (b.started_) b.OnFixedUpdate();
  });
}

void Scene::RunUpdate() {
  ForEachBehaviour([](Behaviour& b) {
    // Catches behaviours created since the last RunPendingStarts. Their queue entries are later
    // skipped because started_ is set.
    if (!b.started_) {
      b.started_ = true;
      b.OnStart();
      if (!b.IsActiveAndEnabled()) return;
    }
    b.OnUpdate();
  });
}

void Scene::RunLateUpdate() {
  ForEachBehaviour([](Behaviour& b) {
    if (b.started_) b.OnLateUpdate();
  });
}

void Scene::RunRoutines() { routines_.Tick(Time().time, Time().frameCount); }

// Activity is tested before each component, so a handler that switches the object off ends the
// delivery. started_ is not required: a contact can arrive before OnStart.
void Scene::SendTriggerEnter(GameObject& to, const Contact& contact) {
  for (std::size_t i = 0; i < to.components_.size() && to.activeInHierarchy_; ++i)
    if (auto* b = to.components_[i]->As<Behaviour>(); b && b->enabled_ && !b->pendingDestroy_)
      b->OnTriggerEnter(contact);
}

void Scene::SendCollisionEnter(GameObject& to, const Contact& contact) {
  for (std::size_t i = 0; i < to.components_.size() && to.activeInHierarchy_; ++i)
    if (auto* b = to.components_[i]->As<Behaviour>(); b && b->enabled_ && !b->pendingDestroy_)
      b->OnCollisionEnter(contact);
}

void Scene::Destroy(GameObject& object) {
  assert(&object.scene() == this && "object belongs to another scene");
  if (object.pendingDestroy_ || !object.IsAlive()) return;
  object.pendingDestroy_ = true;
  object.StructureChanged();
  pendingObjects_.push_back(&object);
  // Without live hooks, as in a template store or during building, the object is freed before this
  // returns and the caller's reference is dead.
  if (!HooksLive()) FlushDestroyed();
}

void Scene::Destroy(Component& component) {
  if (component.pendingDestroy_ || !component.IsAlive()) return;
  component.pendingDestroy_ = true;
  component.gameObject().StructureChanged();
  pendingComponents_.push_back(&component);
  if (!HooksLive()) FlushDestroyed();
}

void Scene::CollectPending(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (Transform* child : object.transform().Children()) CollectPending(child->gameObject(), out);
}

// Works in passes over the subtree, parents first: every OnDisable comes before the first
// OnDestroy, and nothing is marked dead until both are done. The memory is freed later, by
// FlushDestroyed.
void Scene::Teardown(GameObject& object) {
  std::vector<GameObject*> subtree = std::move(spareSubtree_);
  CollectPending(object, subtree);
  const bool hooks = HooksLive();
  for (GameObject* o : subtree) {
    for (const auto& c : o->components_) {
      if (hooks && c->enableNotified_) NotifyDisable(*c);
      if (auto* b = c->As<Behaviour>()) routines_.StopAll(*b);
    }
  }
  for (GameObject* o : subtree)
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (hooks && o->components_[i]->created_) o->components_[i]->OnDestroy();
  // Only the top object needs unlinking, or its parent would keep a pointer to a freed transform;
  // the links below it die with the subtree.
  object.transform().DetachFromParent();
  for (GameObject* o : subtree) {
    o->pendingDestroy_ = true;
    o->StructureChanged();
    for (const auto& c : o->components_) c->MarkDead();
    o->MarkDead();
  }
  subtree.clear();
  spareSubtree_ = std::move(subtree);
}

void Scene::FlushDestroyed() {
  bool removed = false;
  // Objects that lost single components; a destroyed object takes its components along.
  // Each list is swapped with a spare buffer and handed back cleared, so none loses its room.
  std::vector<GameObject*> lostComponents = std::move(lostComponents_);
  // The closing hooks may destroy more, so rounds go on until both lists stay empty.
  while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    std::vector<Component*> components = std::move(spareComponents_);
    components.swap(pendingComponents_);
    for (Component* c : components) {
      // A hook may queue a component whose object is torn down in the same round. It is dead by
      // the next round, but still readable because nothing is freed inside this loop.
      if (!c->IsAlive()) continue;
      if (HooksLive()) {
        if (c->enableNotified_) NotifyDisable(*c);
        if (c->created_) c->OnDestroy();
      }
      if (auto* b = c->As<Behaviour>()) routines_.StopAll(*b);
      c->MarkDead();
      lostComponents.push_back(&c->gameObject());
      removed = true;
    }
    components.clear();
    spareComponents_ = std::move(components);
    std::vector<GameObject*> objects = std::move(spareObjects_);
    objects.swap(pendingObjects_);
    for (GameObject* o : objects) {
      if (!o->IsAlive()) continue;  // already gone with an ancestor
      Teardown(*o);
      removed = true;
    }
    objects.clear();
    spareObjects_ = std::move(objects);
  }
  if (!removed) {
    lostComponents_ = std::move(lostComponents);
    return;
  }
  // Plain pointers go first; after the erasures below, IsAlive would read freed memory.
  std::erase_if(behaviours_, [](Behaviour* b) { return !b->IsAlive(); });
  // Before any object is freed: the list may name objects destroyed in this flush.
  for (GameObject* o : lostComponents)
    if (o->IsAlive()) {
      // An object that lost two components is listed twice; the second visit finds nothing to
      // erase.
      std::erase_if(o->components_, [](const auto& c) { return !c->IsAlive(); });
      o->StructureChanged();
    }
  lostComponents.clear();
  lostComponents_ = std::move(lostComponents);
  std::erase_if(objects_, [](const auto& o) { return !o->IsAlive(); });
}

void Scene::Unload() {
  if (unloading_) return;
  routines_.StopEverything();
  if (HooksLive()) {
    for (std::size_t i = 0; i < objects_.size(); ++i)
      if (objects_[i]->activeInHierarchy_)
        for (std::size_t k = 0; k < objects_[i]->components_.size(); ++k)
          if (objects_[i]->components_[k]->enableNotified_) NotifyDisable(*objects_[i]->components_[k]);
    for (std::size_t i = 0; i < objects_.size(); ++i)
      for (std::size_t k = 0; k < objects_[i]->components_.size(); ++k)
        if (objects_[i]->components_[k]->created_) objects_[i]->components_[k]->OnDestroy();
  }
  // Set after the closing hooks, which need HooksLive() to hold; from here on no hooks run.
  unloading_ = true;
  // The hooks above may have started new routines.
  routines_.StopEverything();
  for (const auto& o : objects_) {
    for (const auto& c : o->components_) c->MarkDead();
    o->MarkDead();
  }
  behaviours_.clear();
  pendingStarts_.clear();
  pendingObjects_.clear();
  pendingComponents_.clear();
  objects_.clear();
  modules_.clear();
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o->IsAlive() && o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
  return out;
}

GameObject* Scene::FindByName(std::string_view name) const {
  for (const auto& o : objects_)
    if (o->IsAlive() && o->activeInHierarchy_ && o->name == name) return o.get();
  return nullptr;
}

// Counts inactive objects and those still waiting for FlushDestroyed.
std::size_t Scene::ObjectCount() const {
  return static_cast<std::size_t>(
      std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->IsAlive(); }));
}

}  // namespace engine
