/*
 * Registers Material as an asset type, with its color and texture as content fields, during static
 * initialization.
 */
#include "platform/render/material.h"

#include "platform/core/component_registry.h"

namespace tarmac {
namespace {
const bool registered = ComponentRegistry::Global()
                            .RegisterAsset<Material>()
                            .Field("color", &Material::color)
                            .Field("texture", &Material::texture)
                            .Done();
}  // namespace
}  // namespace tarmac
