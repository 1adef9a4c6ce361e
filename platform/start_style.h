// The toolkit's style with one change: the menu bar's overflow arrow is read
// when it is first drawn, not when the menu bar is made.
#pragma once

// Wraps the running application's style; call once the application exists.
void app_install_start_style();
