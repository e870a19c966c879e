// Materials: how a renderer's surface looks (a colour whose alpha is the opacity, and an
// optional texture name for the front end). Materials are assets (asset.h): content creates
// them, the asset registry owns them, and many renderers may share one. A renderer that changes
// its material's look works on its own copy (renderer.h), so the others keep theirs.
//
//   Material& m = renderer.material();   // this renderer's own copy
//   m.color.a -= fadeSpeed * DeltaTime();
#pragma once

#include <string>

#include "platform/core/asset.h"
#include "platform/math/color.h"

namespace tarmac {

class Material final : public Asset {
  TARMAC_ASSET(Material)
  Color color = Color::White();
  std::string texture;  // empty: colour only
};

}  // namespace tarmac
