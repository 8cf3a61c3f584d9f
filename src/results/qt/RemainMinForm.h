#pragma once
// What the two remainder minimum dialogs share on the Qt side: the window
// frame with only the system menu, the number filters and spin buttons of
// Edit1 and Edit2, captions and placement in the middle of the desktop.
#include <QHash>
#include <QString>
#include <QWidget>
#include <string>

namespace vetrix {

class Services;

// Frame flags, buttons that are never the default (Return: ReturnWalksToConfirm of FormLayout), decimal filters on Edit1 and
// Edit2 and their spin buttons (steps of 1, not below 0).
void SetUpMinimumForm(QWidget& form, const QHash<QString, QWidget*>& controls, Services* services);
// The caption of a label or button.
void SetCaption(QWidget* control, const std::string& text);
// Puts the window in the middle of its screen.
void CentreOnDesktop(QWidget& form);

}  // namespace vetrix
