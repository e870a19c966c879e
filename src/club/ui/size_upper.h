// SizeUpper: the size button. Upgrade moves the DJ cabinet display one cabinet on: the shown
// cabinet shrinks away (linear, 0.6 x its duration, then deactivated) while the next one is
// activated and grows in (in-out-back, 0.8 x its duration). It is free at every step; the label
// shows GameSettings::sizeUpgradeCost of the step. Being free, it never looks locked while a
// step is left; at the last cabinet the overlay shows it is done (presses do nothing). On load
// the cabinet of the saved step is
// shown; a saved step past the cabinets or the labels counts as the last (saved_step.h). The
// label is the first Text on this object or its children, found at creation.
//
//   (scene) Button.onClick: [SizeUpper.Upgrade]; onLoadData: [SizeUpper.OnLoadData]
#pragma once

#include "club/cabinets/cabinet_controller.h"
#include "club/ui/button_base.h"
#include "platform/math/vector.h"

namespace Game::Scripts::UI {

class SizeUpper : public ButtonBase {
  TARMAC_COMPONENT(SizeUpper)

  void OnCreate() override;  // finds the label and the scene's CabinetController
  void OnLoadData();         // Initialize(), then the overlay
  void Upgrade();
  void SwitchToColor() override;  // the overlay shows exactly at the last cabinet

 private:
  bool AtLastStep() const;
  void Initialize();
  void CreateCabinet(int index);  // hides every cabinet, then grows cabinets[index] in
  void SeekCostText(int cost);
  void ScaleUpCabinet(int index, tarmac::Vector3 scale, float duration, bool active);
  void ScaleDownCabinet(int index, tarmac::Vector3 scale, float duration, bool active);
  Cabinets::Cabinet* CabinetAt(int index) const;

  tarmac::Ref<Cabinets::CabinetController> _cabinetController;
};

}  // namespace Game::Scripts::UI
