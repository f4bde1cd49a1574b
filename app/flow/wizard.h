// The Next button's three stages and the Browse button.
#pragma once

namespace lumora {

void NextButton_Click();
void BrowseButton_Click();

}  // namespace lumora
