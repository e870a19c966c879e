/*
 * Recomputes the camera's position from the target's current one at start and on every update,
 * with no smoothing or stored state.
 */
#include "runner/demo/demo_chase_camera.h"

#include "platform/content/rule_context.h"
#include "platform/core/component_registry.h"

void DemoChaseCamera::Follow() {
  const tarmac::SceneObject* t = target.Get();
  if (!t) return;
  const tarmac::Vector3 p = t->transform().position();
  // The factor scales the target's x before the offset is added: with followX 0.35 and offset (0,
  // 5, -9), a target at (2, 0, 10) puts the camera at (0.7, 5, 1).
  transform().SetPosition({p.x * followX + offset.x, p.y + offset.y, p.z + offset.z});
}

namespace {
const bool registered = tarmac::ComponentRegistry::Global()
                            .Register<DemoChaseCamera>()
                            .Field("target", &DemoChaseCamera::target)
                            .Field("offset", &DemoChaseCamera::offset)
                            .Field("followX", &DemoChaseCamera::followX)
                            .Rule([](DemoChaseCamera& c, tarmac::ContentRuleContext& ctx) {
                              ctx.Require("target", c.target);
                              // Written as a negated range so that NaN is reported as well.
                              if (!(c.followX >= 0 && c.followX <= 1)) ctx.Problem("followX", "must be from 0 to 1");
                            })
                            .Done();
}  // namespace
