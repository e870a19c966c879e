/*
 * Builds a list of inactive copies per pool item, hands them out in rotation, and works out
 * beforehand how many objects a pool would make. OnCreate and AddObject both build through
 * ObjectPoolItemToPooledObject, which fills a list with MakeCopy; GetPooledObject searches that
 * list and calls MakeCopy only for an item that may grow. itemsToPool, pooledObjectsList and
 * positions share one index, so their order must stay in step.
 */
#include "foundation/pool/object_pooler.h"

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/content/rule_context.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace {
// A pool inside a copied template builds while the pool copying it builds. How deep such
// builds nest, and how many objects the outermost one has made so far.
constexpr int kMaxBuildDepth = 8;
// Shared by all pools rather than kept per pool, because an inner pool builds during the outer
// pool's Instantiate call.
int buildDepth = 0;
long long buildObjects = 0;

long long TreeSize(const tarmac::SceneObject& root) {
  long long n = 0;
  const_cast<tarmac::SceneObject&>(root).ForEachInHierarchy([&](tarmac::SceneObject&) { n++; });
  return n;
}

// Bounds amounts that skipped the content rule: -3 gives 0 copies and 1500 gives 1000.
int AmountOf(const ObjectPoolItem& item) { return std::clamp(item.amountToPool, 0, ObjectPooler::kMaxAmount); }
}  // namespace

// Amounts of 2 or less become 2. There is no upper bound here; AmountOf applies it when the list
// is built.
ObjectPoolItem::ObjectPoolItem(tarmac::Ref<tarmac::SceneObject> o, int amount, bool expand)
    : objectToPool(std::move(o)), amountToPool(amount <= 2 ? 2 : amount), shouldExpand(expand) {}

void ObjectPooler::OnCreate() {
  SharedInstance = tarmac::Ref<ObjectPooler>(this);
  // Starting from empty lists makes the first list built belong to item 0, the next to item 1, and
  // so on.
  pooledObjectsList.clear();
  positions.clear();
  pooledObjects = -1;
  for (int i = 0; i < static_cast<int>(itemsToPool.size()); ++i) ObjectPoolItemToPooledObject(i);
}

// Both sizes are checked because itemsToPool is public: an item pushed there directly has no copy
// list yet.
void ObjectPooler::CheckIndex(int index, const char* operation) const {
  if (index < 0 || index >= static_cast<int>(itemsToPool.size()) ||
      index >= static_cast<int>(pooledObjectsList.size()))
    throw std::out_of_range(std::string("ObjectPooler::") + operation + ": no pool item " + std::to_string(index) +
                            " (the pool has " + std::to_string(itemsToPool.size()) + ")");
}

tarmac::SceneObject* ObjectPooler::MakeCopy(const ObjectPoolItem& item) {
  // Content rules keep every case below out of loaded content; code that builds a pool by hand
  // gets a logged error and no copy, never an exception or a copy without end.
  tarmac::SceneObject* tmpl = item.objectToPool.Get();
  if (!tmpl) {
    tarmac::Log::Error(gameObject().name() + ": ObjectPooler: a pool item has no template to copy; no copy is made");
    return nullptr;
  }
  const long long size = TreeSize(*tmpl);
  // Checked before anything is created, so a refused copy leaves nothing behind. With 9990 objects
  // counted, a template of 10 still passes and one of 11 is refused.
  if (buildDepth >= kMaxBuildDepth || buildObjects + size > kMaxObjectsAtCreation) {
    tarmac::Log::Error(gameObject().name() + ": ObjectPooler: copies of copies " +
                       (buildDepth >= kMaxBuildDepth ? "nest more than " + std::to_string(kMaxBuildDepth) + " levels deep"
                                                     : "would make more than " + std::to_string(kMaxObjectsAtCreation) +
                                                           " objects at once") +
                       "; no further copy of '" + tmpl->name() + "' is made");
    return nullptr;
  }
  // Both counters go up before Instantiate, so pools created inside the copy already see this
  // level and its objects.
  buildDepth++;
  buildObjects += size;
  tarmac::SceneObject& copy = tarmac::Engine::Current().Instantiate(*tmpl);
  if (--buildDepth == 0) buildObjects = 0;
  // Inactive is what marks a copy as free; GetPooledObject would pass over an active one.
  copy.SetActive(false);
  copy.SetParent(&gameObject());
  return &copy;
}

// Appends rather than inserts, so lists must be built in item order, each once; otherwise the list
// position and `index` no longer match.
void ObjectPooler::ObjectPoolItemToPooledObject(int index) {
  if (index < 0 || index >= static_cast<int>(itemsToPool.size()))
    throw std::out_of_range("ObjectPooler: no pool item " + std::to_string(index));
  pooledObjectsList.emplace_back();
  pooledObjects = static_cast<int>(pooledObjectsList.size()) - 1;
  for (int made = 0; made < AmountOf(itemsToPool[static_cast<size_t>(index)]); ++made) {
    tarmac::SceneObject* copy = MakeCopy(itemsToPool[static_cast<size_t>(index)]);
    // The item keeps the copies made so far. Its position is still pushed below, so later items
    // stay aligned.
    if (!copy) break;
    pooledObjectsList[static_cast<size_t>(pooledObjects)].emplace_back(copy);
  }
  positions.push_back(0);
}

tarmac::SceneObject* ObjectPooler::GetPooledObject(int index) {
  CheckIndex(index, "GetPooledObject");
  auto& list = pooledObjectsList[static_cast<size_t>(index)];
  const int n = static_cast<int>(list.size());
  const int p = positions[static_cast<size_t>(index)];
  // The search starts after the copy found last and wraps round: with n = 4 and p = 2, i = 3, 4, 5
  // gives k = 3, 0, 1. An empty list skips the loop, so i % n never divides by zero.
  for (int i = p + 1; i < p + n; ++i) {
    int k = i % n;
    tarmac::SceneObject* copy = list[static_cast<size_t>(k)].Get();
    // The ref is tested first because a copy may have been destroyed elsewhere; its slot stays in
    // the list.
    if (copy && !copy->activeInHierarchy()) {
      positions[static_cast<size_t>(index)] = k;
      return copy;
    }
  }
  const ObjectPoolItem& item = itemsToPool[static_cast<size_t>(index)];
  if (!item.shouldExpand) return nullptr;
  tarmac::SceneObject* copy = MakeCopy(item);
  // The new copy joins the list for good, so growth is permanent and later searches can find it.
  if (copy) list.emplace_back(copy);
  return copy;
}

// Totals stop at limit + 1, which means "too many" rather than an exact count and keeps the
// products small. Example: a template of 3 objects holds a pool with 2 copies of a 4-object
// template, so each = 3 + 2 * 4 = 11, and 5 copies make 55.
long long ObjectPooler::ObjectsAtCreation(const std::vector<ObjectPoolItem>& items, long long limit, bool* endless) {
  // A template met again on its own path counts as past the limit (it would copy itself
  // without end).
  std::set<const tarmac::SceneObject*> path;
  std::function<long long(const std::vector<ObjectPoolItem>&)> count = [&](const std::vector<ObjectPoolItem>& list) {
    long long total = 0;
    for (const ObjectPoolItem& item : list) {
      const tarmac::SceneObject* t = item.objectToPool.Get();
      if (!t) continue;
      if (!path.insert(t).second) {
        if (endless) *endless = true;
        return limit + 1;
      }
      // One copy's objects, and what the pools inside it make when the copy is created.
      std::vector<ObjectPooler*> inner;
      t->GetComponentsInChildren<ObjectPooler>(inner, true);
      long long each = TreeSize(*t);
      for (ObjectPooler* p : inner) each = std::min(limit + 1, each + count(p->itemsToPool));
      // Taken off the path again, so a sibling item may use the same template without being
      // counted as endless.
      path.erase(t);
      total = std::min(limit + 1, total + std::min<long long>(AmountOf(item), limit + 1) * each);
    }
    return total;
  };
  return count(items);
}

// Returns the pool's own list, so changes to it change what is handed out. AddObject can
// reallocate the outer vector and leave the reference dangling.
std::vector<tarmac::Ref<tarmac::SceneObject>>& ObjectPooler::GetAllPooledObjects(int index) {
  CheckIndex(index, "GetAllPooledObjects");
  return pooledObjectsList[static_cast<size_t>(index)];
}

// The item must be stored before the build, which reads it by index. Its copies are created within
// this call.
int ObjectPooler::AddObject(tarmac::Ref<tarmac::SceneObject> GO, int amt, bool exp) {
  int index = static_cast<int>(itemsToPool.size());
  itemsToPool.emplace_back(std::move(GO), amt, exp);
  ObjectPoolItemToPooledObject(index);
  return index;
}

namespace {
const bool registeredItem = tarmac::ComponentRegistry::Global()
                                .RegisterRecord<ObjectPoolItem>()
                                .Field("objectToPool", &ObjectPoolItem::objectToPool)
                                .Field("amountToPool", &ObjectPoolItem::amountToPool)
                                .Field("shouldExpand", &ObjectPoolItem::shouldExpand)
                                .Done();
void PoolRule(ObjectPooler& p, tarmac::ContentRuleContext& ctx) {
  bool sound = true;
  for (size_t i = 0; i < p.itemsToPool.size(); ++i) {
    const std::string item = "itemsToPool[" + std::to_string(i) + "]";
    // &= does not short-circuit, so both checks run for every item and all problems are reported
    // together.
    sound &= ctx.RequireTemplate(item + ".objectToPool", p.itemsToPool[i].objectToPool);
    sound &= ctx.RequireRange(item + ".amountToPool", p.itemsToPool[i].amountToPool, 0, ObjectPooler::kMaxAmount);
  }
  // The count skips missing templates and clamps amounts, so for unsound items it would describe a
  // different pool from the one in the content.
  if (!sound) return;
  bool endless = false;
  const long long objects = ObjectPooler::ObjectsAtCreation(p.itemsToPool, ObjectPooler::kMaxObjectsAtCreation, &endless);
  // Tested first because an endless pool usually exceeds the limit as well; only the more precise
  // problem is reported.
  if (endless)
    ctx.Problem("itemsToPool", "a template of the pool holds a pool that copies that template again: copying never ends");
  else if (objects > ObjectPooler::kMaxObjectsAtCreation)
    ctx.Problem("itemsToPool", "the pool and the pools inside its templates make more than " +
                                   std::to_string(ObjectPooler::kMaxObjectsAtCreation) + " objects when it is created");
}

// Only itemsToPool is a content field; the lists and positions are rebuilt in OnCreate.
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<ObjectPooler>()
                            .Field("itemsToPool", &ObjectPooler::itemsToPool)
                            .Rule(PoolRule)
                            .Done();
}  // namespace
