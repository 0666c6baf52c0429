/*
 * Runs one tutorial step as a small state machine around showing_. OnEnable raises the flag; a
 * click on the target button or StepAside lowers it. The click saves the step as completed and
 * hands over to the next one, while StepAside saves nothing, so the step can show again when it is
 * next enabled. The click listener lives as long as the flag is up.
 */
#include "game/meta/tutorial.h"

#include "engine/prefs/prefs.h"
#include "game/core/prefs_keys.h"

namespace game {
namespace {

void SetInteractable(const engine::Ref<Tutorial>& step, bool interactable) {
  if (step && step->targetButton) step->targetButton->interactable = interactable;
}

}  // namespace

bool Tutorial::IsCompleted() const { return engine::prefs::GetInt(keys::Built(tutName, keys::kTutorialSuffix)) != 0; }

void Tutorial::OnEnable() {
  if (showing_ || IsCompleted()) return;
  showing_ = true;
  if (objectToShowAtTutorial) objectToShowAtTutorial->SetActive(true);
  if (nextTutorial) {
    // In a chain A, B, C, showing A locks B's button here and C's through B's DisableButtons.
    SetInteractable(nextTutorial, false);
    nextTutorial->DisableButtons();
  }
  if (maskObject) maskObject->gameObject().SetActive(true);
  if (targetButton) targetButton->onClick.AddListener<&Tutorial::StopTutorialButtonClicked>(*this);
}

void Tutorial::DisableButtons() { SetInteractable(nextTutorial, false); }

void Tutorial::StopTutorialButtonClicked() {
  if (!showing_) return;
  showing_ = false;
  if (maskObject) maskObject->gameObject().SetActive(false);
  if (Tutorial* next = nextTutorial.Get(); next && next->targetButton && next->targetButton->IsActiveAndEnabled()) {
    // Activating the next step lets it lock the buttons after it; its own was locked by this step
    // and is released on the following line.
    next->gameObject().SetActive(true);
    next->targetButton->interactable = true;
  }
  if (objectToShowAtTutorial) objectToShowAtTutorial->SetActive(false);
  engine::prefs::SetInt(keys::Built(tutName, keys::kTutorialSuffix), 1);
  if (targetButton) targetButton->onClick.RemoveListener<&Tutorial::StopTutorialButtonClicked>(*this);
}

void Tutorial::OnUpdate() {
  // Checked on each update, so the step also gives way if its button disappears while it is
  // waiting.
  if (showing_ && !(targetButton && targetButton->IsActiveAndEnabled())) StepAside();
}

void Tutorial::StepAside() {
  showing_ = false;
  if (maskObject) maskObject->gameObject().SetActive(false);
  if (objectToShowAtTutorial) objectToShowAtTutorial->SetActive(false);
  // What this step locked stays usable without it.
  if (nextTutorial) {
    // Undoes both locks from OnEnable; no click will end this step now, so nothing else here would
    // release them.
    SetInteractable(nextTutorial, true);
    SetInteractable(nextTutorial->nextTutorial, true);
  }
  if (targetButton) targetButton->onClick.RemoveListener<&Tutorial::StopTutorialButtonClicked>(*this);
}

void Tutorial::OnDestroy() {
  if (showing_ && targetButton) targetButton->onClick.RemoveListener<&Tutorial::StopTutorialButtonClicked>(*this);
}

}  // namespace game
