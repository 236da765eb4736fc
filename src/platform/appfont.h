// The program's screen font, set once for the whole application.
#pragma once

namespace appfont {

// Noto Sans CJK JP at the program's size, for every screen, and the style
// that shows every button caption whole.
void apply();

} // namespace appfont
