#include "foundation/pool/object_pooler.h"

#include <stdexcept>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/engine/engine.h"

ObjectPoolItem::ObjectPoolItem(tarmac::Ref<tarmac::SceneObject> o, int amount, bool expand)
    : objectToPool(std::move(o)), amountToPool(amount <= 2 ? 2 : amount), shouldExpand(expand) {}

void ObjectPooler::OnCreate() {
  SharedInstance = tarmac::Ref<ObjectPooler>(this);
  pooledObjectsList.clear();
  positions.clear();
  pooledObjects = -1;
  for (int i = 0; i < static_cast<int>(itemsToPool.size()); ++i) ObjectPoolItemToPooledObject(i);
}

void ObjectPooler::CheckIndex(int index, const char* operation) const {
  if (index < 0 || index >= static_cast<int>(itemsToPool.size()) ||
      index >= static_cast<int>(pooledObjectsList.size()))
    throw std::out_of_range(std::string("ObjectPooler::") + operation + ": no pool item " + std::to_string(index) +
                            " (the pool has " + std::to_string(itemsToPool.size()) + ")");
}

tarmac::SceneObject* ObjectPooler::MakeCopy(const ObjectPoolItem& item) {
  tarmac::SceneObject* tmpl = item.objectToPool.Get();
  if (!tmpl) throw std::invalid_argument("ObjectPooler: a pool item has no template to copy");
  tarmac::SceneObject& copy = tarmac::Engine::Current().Instantiate(*tmpl);
  copy.SetActive(false);
  copy.SetParent(&gameObject());
  return &copy;
}

void ObjectPooler::ObjectPoolItemToPooledObject(int index) {
  if (index < 0 || index >= static_cast<int>(itemsToPool.size()))
    throw std::out_of_range("ObjectPooler: no pool item " + std::to_string(index));
  pooledObjectsList.emplace_back();
  pooledObjects = static_cast<int>(pooledObjectsList.size()) - 1;
  for (int made = 0; made < itemsToPool[static_cast<size_t>(index)].amountToPool; ++made) {
    tarmac::SceneObject* copy = MakeCopy(itemsToPool[static_cast<size_t>(index)]);
    pooledObjectsList[static_cast<size_t>(pooledObjects)].emplace_back(copy);
  }
  positions.push_back(0);
}

tarmac::SceneObject* ObjectPooler::GetPooledObject(int index) {
  CheckIndex(index, "GetPooledObject");
  auto& list = pooledObjectsList[static_cast<size_t>(index)];
  const int n = static_cast<int>(list.size());
  const int p = positions[static_cast<size_t>(index)];
  for (int i = p + 1; i < p + n; ++i) {
    int k = i % n;
    tarmac::SceneObject* copy = list[static_cast<size_t>(k)].Get();
    if (copy && !copy->activeInHierarchy()) {
      positions[static_cast<size_t>(index)] = k;
      return copy;
    }
  }
  const ObjectPoolItem& item = itemsToPool[static_cast<size_t>(index)];
  if (!item.shouldExpand) return nullptr;
  tarmac::SceneObject* copy = MakeCopy(item);
  list.emplace_back(copy);
  return copy;
}

std::vector<tarmac::Ref<tarmac::SceneObject>>& ObjectPooler::GetAllPooledObjects(int index) {
  CheckIndex(index, "GetAllPooledObjects");
  return pooledObjectsList[static_cast<size_t>(index)];
}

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
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<ObjectPooler>()
                            .Field("itemsToPool", &ObjectPooler::itemsToPool)
                            .Done();
}  // namespace
