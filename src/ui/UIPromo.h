#pragma once
#include <string>

#include "platform/core/StaticState.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "ui/UIScreen.h"

namespace starvane {

/// The promo-code dialog: a field for the code, submit, and the outcome of the last attempt.
class UIPromo final : public UIScreen {
  STARVANE_COMPONENT(UIPromo)

 public:
  /// The dialog of the current menu scene.
  static inline Resettable<UIPromo*> instance{nullptr};
  /// Where the code is typed; it takes only what a code can hold.
  Ref<InputField> _inputField;
  /// The box that shows the outcome.
  Ref<GameObject> _outputObj;
  /// The outcome message.
  Ref<Text> _outputText;
  /// Shown when Submit is pressed with nothing typed.
  std::string _emptyText = "Type a code first";

  void Show() override;
  void Hide() override;
  /// Tries the field's text as it stands.
  void OnButtonSubmit();
  /// Enter in the field: the same as the submit button.
  void OnFieldSubmit(const std::string& text);
  /// Empties the field, hides the dialog and goes back to the settings dialog.
  void OnButtonClose();
  /// Empties the field.
  void OnEndEdit();
  /// Shows an attempt's outcome.
  void OutputResults(const std::string& value);
  /// Keeps the field to a code's length and characters while it is typed or pasted into.
  void FilterInput(const std::string& text);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace starvane
