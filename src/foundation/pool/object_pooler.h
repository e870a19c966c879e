// ObjectPooler: ready-made inactive copies of object templates, handed out without creating
// objects during play. A copy returns to circulation by being deactivated; nothing is returned
// or destroyed. Copies are children of the pool's object (the scene owns them; the pool holds
// refs). ObjectPooler::SharedInstance names the pool created last. Main thread only.
//
//   if (SceneObject* popup = ObjectPooler::SharedInstance->GetPooledObject(0)) {
//     popup->transform().SetPosition(p); popup->SetActive(true);
//   }
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_info.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

// One entry of the pool: a template and how many copies to make up front.
struct ObjectPoolItem {
  TARMAC_RECORD(ObjectPoolItem)
  ObjectPoolItem() = default;
  // Made at run time (AddObject): the amount is raised to at least 2.
  ObjectPoolItem(tarmac::Ref<tarmac::SceneObject> objectToPool, int amountToPool, bool shouldExpand);

  tarmac::Ref<tarmac::SceneObject> objectToPool;
  int amountToPool = 0;
  bool shouldExpand = false;
};

class ObjectPooler : public tarmac::Component {
  TARMAC_COMPONENT(ObjectPooler)

  // Content bounds: copies of one item, and scene objects one pool makes when it is created (the
  // objects of every copy, and those the pools inside the copies make). A pool never makes more,
  // whatever it holds.
  static constexpr int kMaxAmount = 1000;
  static constexpr int kMaxObjectsAtCreation = 10000;

  static inline tarmac::Ref<ObjectPooler> SharedInstance;

  std::vector<ObjectPoolItem> itemsToPool;  // scene-configured; position = pool index

  // An inactive copy of item `index` (the caller activates and places it), or null when none
  // is free and the item may not grow (or its template is gone). Throws std::out_of_range for an
  // index outside the items (a caller's error; content rules keep content from causing it).
  tarmac::SceneObject* GetPooledObject(int index);
  // The copy list of item `index` itself. Throws std::out_of_range outside the items.
  std::vector<tarmac::Ref<tarmac::SceneObject>>& GetAllPooledObjects(int index);
  // Adds an item at run time and returns its index.
  int AddObject(tarmac::Ref<tarmac::SceneObject> GO, int amt, bool exp);
  // Builds and appends the copy list of item `index`.
  void ObjectPoolItemToPooledObject(int index);

  // The scene objects a pool with `items` makes when it is created, counting those the pools
  // inside its copies make; stops counting past `limit`. `endless` is set when a template's
  // copy would copy that template again (the count is then past the limit).
  static long long ObjectsAtCreation(const std::vector<ObjectPoolItem>& items, long long limit,
                                     bool* endless = nullptr);

  void OnCreate() override;

 private:
  tarmac::SceneObject* MakeCopy(const ObjectPoolItem& item);
  void CheckIndex(int index, const char* operation) const;

  std::vector<std::vector<tarmac::Ref<tarmac::SceneObject>>> pooledObjectsList;
  int pooledObjects = -1;  // which list was built last (a working reference by index)
  std::vector<int> positions;
};
