#pragma once
// Password edits show "*" for every character, whatever the platform style would draw.
class QLineEdit;

namespace ui {
void maskWithStars(QLineEdit* edit);
} // namespace ui
