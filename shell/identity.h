// The program's name, version and icon.
#pragma once

namespace gobix {

// Tells Qt the program's name and version and gives every window the program icon.
void identify_application();

}  // namespace gobix
