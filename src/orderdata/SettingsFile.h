#pragma once
// The settings file Vetrix.ini: the operator's optimisation, display, print and
// label settings, the machine type and the last work sheet, in the section
// "程序参数". It is read once into the input window's controls when the window
// is made and written from them once when it goes; in between the controls are
// the settings. Keys the program does not know stay in the file.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vetrix {

struct TSession;
struct TMachineInputSetup;
class TIniFile;

// The input window's controls as the settings file sees them, by designer name.
class TSettingsControls {
 public:
  virtual ~TSettingsControls() = default;
  // Check box or radio button. A radio button set true checks itself and
  // unchecks the rest of its group (its click handler runs); set false it is
  // only unchecked, so a group whose keys are all false shows none checked.
  virtual bool Checked(std::string_view control) const = 0;
  virtual void SetChecked(std::string_view control, bool checked) = 0;
  // Text of an edit (or the one line of a list).
  virtual std::string Text(std::string_view control) const = 0;
  virtual void SetText(std::string_view control, std::string_view text) = 0;
};

// Reads the file into the controls and the application: the previous work
// sheet, the label file, the knife-down safety distance, the machine type and
// the web pages.
// Missing keys give their defaults, and so do number keys (flags included)
// whose value is no number: one line for the operator names each of those.
// Of a radio group the one key the file sets checks its button, whatever the
// keys it lacks default to; a group the file sets several keys of (one
// switched by hand beside the one the program wrote), or none, is named: of
// several, the key that is not the group's default is taken (of more, the
// one on the later line), but where the machine fixes the group, its key.
std::vector<std::string> LoadSettings(const TIniFile& ini, TSettingsControls& controls, TSession& app);
// The line that names a key whose value is no number (no whole number for a
// whole-number key or a flag) and the value kept.
std::string SettingsFileNotNumberText(const std::string& key, const std::string& value, bool whole, double kept);
// Title of the message that lists them.
inline constexpr const char* kSettingsFileTitle = "Vetrix.ini";
// Writes the controls and the application's values back into the file's keys
// (the file object only; the caller saves it). A radio group the file sets in
// conflict keeps its lines while the window shows what the start took from
// them: only a choice the operator made in the program is written over them.
void SaveSettings(TIniFile& ini, const TSettingsControls& controls, TSession& app);

// The cut directions and cut priorities, by key: which priorities a
// direction lets the operator choose, and the one a click on the direction's
// button checks (the window enables and checks the priorities' buttons so;
// the start's reading of a direction that allows one priority alone takes it).
// Keys in table order; CutPriorityTakenBy is nullptr for a key of no direction.
std::array<const char*, 3> CutDirectionKeys();
std::array<const char*, 3> CutPriorityKeys();
bool CutDirectionAllows(std::string_view direction, std::string_view priority);
const char* CutPriorityTakenBy(std::string_view direction);
// The keys whose buttons a machine's set-up checks and locks (the cut
// direction and priority, the offcut side), in the order it checks them. A
// radio group the file sets in conflict shows the machine's key then, and
// the start names it so.
std::vector<const char*> SettingsKeysFixedBy(const TMachineInputSetup& setup);
// The designer name of the control a key is read into; nullptr for none.
const char* SettingsKeyControl(std::string_view key);

// Every key the program reads from or writes to the file.
std::vector<std::string> SettingsFileKeys();
// Whether the program can use `value` for `key` of Vetrix.ini: a whole number
// for a flag or a count, a number for a length or a time, any text else.
bool SettingsFileValueReads(std::string_view key, std::string_view value);

// The address when it is a plain http or https address (blanks around it
// dropped); otherwise "". A settings file cannot make the Help menu open a
// local file or program through the desktop.
std::string WebAddressOrEmpty(std::string_view text);

// The label template number that stands for a custom label file.
inline constexpr int kCustomLabelTemplate = 5;

}  // namespace vetrix
