#pragma once
// Start-up of the program: working folder, services, the first window.
#include <QString>

namespace vetrix {

class Services;

// Prepares the working folder (seeded from the data folder beside the program or
// of the source tree) and points the application object at it. False with a
// message when the folder cannot be made.
bool PrepareApplication(const QString& programDir, Services* services, QString* error);

}  // namespace vetrix
