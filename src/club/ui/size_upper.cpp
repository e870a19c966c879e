/*
 * Steps the club through its cabinets, one per saved size step. Loading hides them all and grows
 * the saved one; an upgrade shrinks the current cabinet, saves the next step and grows its
 * successor. No money is read or charged here: the number on the button is display only, and the
 * overlay depends solely on whether a larger cabinet remains.
 */
#include "club/ui/size_upper.h"

#include "club/managers/game_manager.h"
#include "club/settings/saved_step.h"
#include "platform/core/component_registry.h"
#include "platform/content/rule_context.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "progress/persist_manager.h"

namespace Game::Scripts::UI {

using Managers::GameManager;
using Managers::PersistManager;
using Settings::StepIndex;

void SizeUpper::OnCreate() {
  // Replaces whatever costText held; the controller found below is what every cabinet lookup goes
  // through.
  costText = gameObject().GetComponentInChildren<tarmac::Text>();
  _cabinetController = tarmac::Engine::Current().FindObjectOfType<Cabinets::CabinetController>();
}

void SizeUpper::OnLoadData() {
  Initialize();
  SwitchToColor();
}

// With 3 cabinets the last step is 2, so a saved 2 or 300 both count. A missing controller counts
// as the last step too, because Upgrade would do nothing.
bool SizeUpper::AtLastStep() const {
  const Cabinets::CabinetController* controller = _cabinetController.Get();
  return !controller ||
         PersistManager::Instance().SizeUpButtonIndex() >= static_cast<int>(controller->cabinets.size()) - 1;
}

// Replaces the balance test of the base class. At the last step the overlay is shown, the opposite
// of the income button, which hides it and reads "MAX".
void SizeUpper::SwitchToColor() { ShowGray(AtLastStep()); }

Cabinets::Cabinet* SizeUpper::CabinetAt(int index) const {
  const Cabinets::CabinetController* controller = _cabinetController.Get();
  if (!controller || index < 0 || static_cast<size_t>(index) >= controller->cabinets.size()) return nullptr;
  return controller->cabinets[static_cast<size_t>(index)].Get();
}

void SizeUpper::Initialize() {
  int step = PersistManager::Instance().SizeUpButtonIndex();
  if (const Cabinets::CabinetController* controller = _cabinetController.Get()) {
    // Cabinets and prices are limited separately because their tables may differ in length: a
    // saved step of 300 with 3 cabinets and 5 prices shows cabinet 2 and price entry 4. The saved
    // value itself is not corrected.
    int shown = StepIndex(step, controller->cabinets.size());
    if (shown >= 0) CreateCabinet(shown);
  }
  if (const Settings::GameSettings* settings = GameManager::Instance().settings.Get()) {
    int at = StepIndex(step, settings->sizeUpgradeCost.size());
    if (at >= 0) SeekCostText(settings->sizeUpgradeCost[static_cast<size_t>(at)]);
  }
}

void SizeUpper::Upgrade() {
  const Cabinets::CabinetController* controller = _cabinetController.Get();
  if (!controller) return;
  int count = static_cast<int>(controller->cabinets.size());
  int step = StepIndex(PersistManager::Instance().SizeUpButtonIndex(), controller->cabinets.size());
  // Also stops when there are no cabinets, where StepIndex gives -1. With 3 cabinets, steps 0 and
  // 1 can advance.
  if (step < 0 || step >= count - 1) return;  // the largest cabinet is shown
  // Both tweens start in this call and overlap: with durations of 1, the old cabinet shrinks over
  // 0.6 while the new one grows over 0.8. Passing false hides the old one once it has shrunk.
  if (Cabinets::Cabinet* shown = CabinetAt(step)) ScaleDownCabinet(step, tarmac::Vector3::Zero(), shown->duration, false);
  // Saves the limited step plus one, so a negative saved step becomes 1. An empty cabinet
  // reference skips its animation but not this save.
  PersistManager::Instance().SizeUpButtonIndex(step + 1);
  if (Cabinets::Cabinet* next = CabinetAt(step + 1)) ScaleUpCabinet(step + 1, tarmac::Vector3::One(), next->duration, true);
  if (const Settings::GameSettings* settings = GameManager::Instance().settings.Get()) {
    int at = StepIndex(step + 1, settings->sizeUpgradeCost.size());
    if (at >= 0) SeekCostText(settings->sizeUpgradeCost[static_cast<size_t>(at)]);
  }
  SwitchToColor();
}

// Every cabinet is hidden first, so whichever ones the scene left active, only the chosen one
// appears, switched on when its tween starts.
void SizeUpper::CreateCabinet(int index) {
  if (const Cabinets::CabinetController* controller = _cabinetController.Get())
    for (auto& ref : controller->cabinets)
      if (Cabinets::Cabinet* c = ref.Get()) c->gameObject().SetActive(false);
  if (Cabinets::Cabinet* cabinet = CabinetAt(index))
    ScaleUpCabinet(index, tarmac::Vector3::One(), cabinet->duration, true);
}

void SizeUpper::SeekCostText(int cost) {
  if (tarmac::Text* label = costText.Get()) label->SetWholeNumber("", cost);
}

void SizeUpper::ScaleUpCabinet(int index, tarmac::Vector3 scale, float duration, bool active) {
  Cabinets::Cabinet* cabinet = CabinetAt(index);
  if (!cabinet) return;
  // The callback runs later, so it holds a Ref and checks it again instead of keeping a raw
  // pointer to an object that may be gone by then.
  tarmac::Ref<tarmac::SceneObject> object(cabinet->gameObject());
  tarmac::Tween::Scale(cabinet->gameObject(), scale, duration * 0.8f)
      .SetEase(tarmac::Ease::InOutBack)
      .OnStart([object, active] {
        if (tarmac::SceneObject* o = object.Get()) o->SetActive(active);
      });
}

// The active flag is applied on completion, not at the start as in ScaleUpCabinet; hiding the
// cabinet at the start would make the shrinking invisible.
void SizeUpper::ScaleDownCabinet(int index, tarmac::Vector3 scale, float duration, bool active) {
  Cabinets::Cabinet* cabinet = CabinetAt(index);
  if (!cabinet) return;
  tarmac::Ref<tarmac::SceneObject> object(cabinet->gameObject());
  tarmac::Tween::Scale(cabinet->gameObject(), scale, duration * 0.6f)
      .SetEase(tarmac::Ease::Linear)
      .OnComplete([object, active] {
        if (tarmac::SceneObject* o = object.Get()) o->SetActive(active);
      });
}

namespace {
const bool registered = [] {
  auto b = tarmac::ComponentRegistry::Global().Register<SizeUpper>();
  RegisterButtonBase(b)
      .Op("OnLoadData", &SizeUpper::OnLoadData)
      .Op("Upgrade", &SizeUpper::Upgrade)
      .Rule([](SizeUpper&, tarmac::ContentRuleContext& ctx) {
        if (ctx.object() && !ctx.object()->GetComponentInChildren<tarmac::Text>(true))
          ctx.Problem("costText", "the size button shows its number in a Text on its object or a child; there is none");
        if (ctx.FindComponents<Cabinets::CabinetController>().empty())
          ctx.Problem("", "the scene needs a CabinetController for the size button to switch");
      });
  return b.Done();
}();
}  // namespace

}  // namespace Game::Scripts::UI
