// The settings command: shows the settings dialog. Loading and saving the
// settings belong to the dialog, which the program start binds to the
// document state.
#include "app/TMainForm.h"
#include "settings/TOptionsForm.h"

void TMainForm::Einstellungen1Click() {
  // The dialog's result does not matter here: saving already updated the
  // document, cancelling leaves it as the dialog's activation loaded it.
  if (TOptionsForm* options = OptionsForm()) options->ShowModal();
}
