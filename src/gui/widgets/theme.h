#pragma once

class QApplication;
class QColor;
class QFont;
class QLabel;
class QPushButton;

namespace velmora {

// The height of every row of both lists; the style sheet says it too.
inline constexpr int list_row_height = 45;
// The height of the rows of the finder's list of values.
inline constexpr int finder_value_row_height = 24;

// Colour roles of buttons.
enum class ButtonRole { plain, primary, info, success, warning, secondary };

// Named text colours of labels.
enum class TextColour { plain, blue, green, grey, black };

// Installs the light theme (one style sheet) and the application font.
void apply_theme(QApplication& application);

// Gives a button its colour role, filled or outlined.
void set_button_role(QPushButton* button, ButtonRole role, bool outline = false);

// Gives a label a named text colour; may be called again at any time.
void set_text_colour(QLabel* label, TextColour colour);

// The darker shade of a role's colour, for text in that colour on a light tint.
QColor role_text_colour(ButtonRole role);

// Arial at `points`, falling back to Simplified Chinese families for CJK text.
QFont arial_font(int points, bool bold = false);

}  // namespace velmora
