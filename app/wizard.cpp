/*
 * Gives the Next and Browse click handlers their empty bodies.
 */
#include "app/wizard.h"

namespace lumora {

void NextButton_Click() {}
void BrowseButton_Click() {}

}  // namespace lumora
