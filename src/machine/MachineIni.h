#pragma once
// Machine.ini: reading and writing the machine settings, and the machine list
// of the input window.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shapes/MachineFormats.h"
#include "shapes/MachineSettings.h"

namespace vetrix {

class TIniFile;

// Reads every Machine.ini key with its default (a missing or unreadable key
// keeps the default), then the rules that follow the reading: counters above
// 4000 start again at 0; two-way cutting is forced on unless the machine
// format allows one-way cutting (TMachineFormat::OneWayAllowed). MachineType is
// not read here (it comes from Vetrix.ini).
// A number beyond its key's bounds (a feed of 1e300 or of 0, a negative length)
// or a value that is no number ("0,5", "12000mm/min", "1.5" for a whole-number
// key, an empty value) keeps the value `m` held, so that no writer is handed a
// number it cannot write; one line per such key is returned for the operator.
// Where the file holds the access code only in a line that cannot be read (a
// spoilt file, the key in another form, a doubtful reading) or in a line cut
// short (inside its key, or a code that is not of the stored form:
// AccessCodeWellFormed), the code is kLockedAccessCodeHash, never the
// shipped one, and a line says so.
std::vector<std::string> ReadMachineIni(const TIniFile& ini, TMachineSettings& m);
// The line that names a Machine.ini key whose value was out of bounds and the value kept.
std::string MachineIniBoundText(const std::string& key, const std::string& value, double min, double max,
                                double kept);
// The line that names a Machine.ini key whose value is no number (no whole
// number for a whole-number key or a flag) and the value kept.
std::string MachineIniNotNumberText(const std::string& key, const std::string& value, bool whole, double kept);
// The line that says the access code could not be read and the parameters
// stay locked, and how the plant sets its code again; it names the lines of
// the code that were not read (`codeLines`), which no other line names.
std::string MachineIniCodeLockedText(const std::vector<std::string>& codeLines = {});
// Whether a line Machine.ini did not read holds the access code, or the
// first characters of its key alone (a file cut there).
bool MachineIniCodeLine(const std::string& key, const std::string& text);
// Whether ReadMachineIni takes the value of a key (a number of its kind within
// its bounds; any text for a text key).
bool MachineIniValueReads(std::string_view key, std::string_view value);
// Every key the program reads from Machine.ini, in the file's order.
std::vector<std::string> MachineIniKeys();
// The bounds of a machine setting, the same wherever a value comes in (the
// file, the parameter windows) and where an export reads it.
struct TMachineBound {
  const char* key;  // its Machine.ini key
  double min, max;
  // True for a finite value within [min, max].
  bool Holds(double v) const;
};
// The bounds of a setting; nullopt for one without (flags, counters, texts).
std::optional<TMachineBound> MachineSettingBound(double TMachineSettings::*member);
std::optional<TMachineBound> MachineSettingBound(int TMachineSettings::*member);
// One line for every setting outside its bounds, naming it and its value; empty
// when all hold.
std::vector<std::string> MachineSettingsOutOfBounds(const TMachineSettings& m);
// Title of the message that lists them.
inline constexpr const char* kMachineIniTitle = "Machine.ini";
// Writes every field under its key, in the file's order.
void WriteMachineIni(TIniFile& ini, const TMachineSettings& m);

}  // namespace vetrix
