/*
 * Registers Trail and its look settings as content fields during static initialization; the
 * component has no behaviour of its own to run.
 */
#include "platform/render/trail.h"

#include "platform/core/component_registry.h"

namespace tarmac {
namespace {
const bool registered = ComponentRegistry::Global()
                            .Register<Trail>()
                            .Field("time", &Trail::time)
                            .Field("width", &Trail::width)
                            .Field("color", &Trail::color)
                            .Field("emitting", &Trail::emitting)
                            .Done();
}  // namespace
}  // namespace tarmac
