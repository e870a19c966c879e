/*
 * Checks that a component type described by name can be inspected, filled and wired through its
 * description. Two small component types are registered during static initialisation, and the
 * tests then look them up to read field kinds, resize a list, set references and bind events to
 * operations. The last test sets the C++ members directly and follows the references and the
 * binding into an instantiated copy. Each test relies on the registration having run first.
 */
#include <gtest/gtest.h>

#include "platform/core/component_registry.h"
#include "test_support.h"

using namespace tarmac;
using tarmac::testing::EngineTest;

namespace {

enum class Mode { Slow, Fast };

struct Target : Component {
  TARMAC_COMPONENT(Target)
  int hits = 0;
  float last = 0;
  void Hit() { ++hits; }
  // Keeps the argument, so a test can tell that the raised value arrived and not just that a call
  // happened.
  void Take(float v) { last = v; }
};

struct Wired : Component {
  TARMAC_COMPONENT(Wired)
  int count = 3;
  Mode mode = Mode::Fast;
  Ref<SceneObject> child;
  std::vector<Ref<Target>> targets;
  ResponseEvent<> onPing;
  ResponseEvent<float> onValue;
};

const bool registered = [] {
  auto& r = ComponentRegistry::Global();
  r.Register<Target>().Op("Hit", &Target::Hit).Op("Take", &Target::Take).Done();
  r.Register<Wired>()
      .Field("count", &Wired::count)
      .Enum("mode", &Wired::mode, {"Slow", "Fast"})
      .Field("child", &Wired::child)
      .Field("targets", &Wired::targets)
      .Field("onPing", &Wired::onPing)
      .Field("onValue", &Wired::onValue)
      .Done();
  return true;
}();

TEST(ComponentRegistryTest, DescribesFieldsByKind) {
  const TypeInfo* info = ComponentRegistry::Global().Find("Wired");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->FindField("count")->kind, FieldKind::Int);
  EXPECT_EQ(info->FindField("mode")->enumNames, (std::vector<std::string>{"Slow", "Fast"}));
  EXPECT_EQ(info->FindField("child")->kind, FieldKind::ObjectRef);
  const FieldInfo* list = info->FindField("targets");
  EXPECT_EQ(list->kind, FieldKind::List);
  // A list is described on two levels: the field itself is a List, and element describes one
  // entry, including the component type its references accept.
  EXPECT_EQ(list->element->kind, FieldKind::ComponentRef);
  EXPECT_EQ(list->element->refType, "Target");
  EXPECT_EQ(info->FindField("onValue")->eventArg, OpArgKind::Float);
  EXPECT_EQ(info->FindField("missing"), nullptr);
}

class RegistryEngineTest : public EngineTest {};

TEST_F(RegistryEngineTest, RefFieldsRejectTheWrongTypeAndEventsCallBoundOperations) {
  auto& o = scene.CreateObject("o");
  auto& w = o.AddComponent<Wired>();
  auto& t = o.AddComponent<Target>();
  const TypeInfo* info = ComponentRegistry::Global().Find("Wired");
  const FieldInfo* list = info->FindField("targets");
  void* field = list->address(w);
  // The list starts empty, so it needs an entry before listAt(field, 0) has something to address.
  list->listResize(field, 1);
  EXPECT_FALSE(list->element->setRef(list->listAt(field, 0), &w)) << "a Wired is not a Target";
  EXPECT_TRUE(list->element->setRef(list->listAt(field, 0), &t));
  EXPECT_EQ(w.targets[0].Get(), &t);

  const TypeInfo* tinfo = ComponentRegistry::Global().Find("Target");
  const FieldInfo* ev = info->FindField("onValue");
  // The trailing {} gives no fixed argument, so Take receives what Invoke passes, and 2.5 ends up
  // in last.
  ev->bind(ev->address(w), t, *tinfo->FindOperation("Take"), {});         // the raised value
  info->FindField("onPing")->bind(info->FindField("onPing")->address(w), t, *tinfo->FindOperation("Hit"), {});
  w.onValue.Invoke(2.5f);
  w.onPing.Invoke();
  EXPECT_FLOAT_EQ(t.last, 2.5f);
  EXPECT_EQ(t.hits, 1);
}

TEST_F(RegistryEngineTest, InstantiatedCopiesGetTheirOwnRefsAndBindings) {
  SceneObject tmpl("T");
  auto& inner = tmpl.CreateChild("inner");
  auto& w = tmpl.AddComponent<Wired>();
  auto& t = inner.AddComponent<Target>();
  // The references and the binding below stay inside the template's own tree, which is why they
  // move with the copy: child becomes the copy's first child, and Hit is called on the copied
  // Target.
  w.child = Ref<SceneObject>(&inner);
  w.targets.emplace_back(&t);
  w.onPing.Bind(t, *ComponentRegistry::Global().Find("Target")->FindOperation("Hit"));

  auto& copy = engine.Instantiate(tmpl);
  auto* cw = copy.GetComponent<Wired>();
  auto* ct = copy.GetChild(0)->GetComponent<Target>();
  EXPECT_EQ(cw->child.Get(), copy.GetChild(0));
  EXPECT_EQ(cw->targets[0].Get(), ct);
  cw->onPing.Invoke();
  EXPECT_EQ(ct->hits, 1);
  EXPECT_EQ(t.hits, 0) << "the template's component is not called";
}

}  // namespace
