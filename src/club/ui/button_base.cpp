/*
 * Implements the helpers the club buttons share. The overlay test compares the saved balance with
 * upgradeCost, which must therefore be current before SwitchToColor runs; label and overlay writes
 * are skipped when their reference is empty.
 */
#include "club/ui/button_base.h"

#include "progress/persist_manager.h"

namespace Game::Scripts::UI {

tarmac::Button* ButtonBase::CurrentButton() const {
  if (tarmac::Button* assigned = _currentButton.Get()) return assigned;
  return gameObject().GetComponent<tarmac::Button>();
}

void ButtonBase::SwitchToColor() { ShowGray(Managers::PersistManager::Instance().Money() < upgradeCost); }

void ButtonBase::SetCostText(const std::string& text) {
  if (tarmac::Text* label = costText.Get()) label->text = text;
}

void ButtonBase::ShowGray(bool shown) {
  if (tarmac::SceneObject* gray = grayImage.Get()) gray->SetActive(shown);
}

}  // namespace Game::Scripts::UI
