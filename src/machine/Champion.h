#pragma once
// The Champion program (.Sia): a header that describes the sheet and sets up
// the table, the straight cuts, the outlines of the special shapes and a
// trailer, in G-code style words with directions (C) and feed ramps (a, F).
#include <memory>
#include <string>

#include "machine/PathProgram.h"

namespace vetrix {

// The Champion words of a job's settings.
std::unique_ptr<TPathWords> MakeChampionWords(const TMachineSettings& machine);

// The line builders: parts joined by single blanks.
std::string SiaLine(const std::string& word, double x, double y, double c, double a, double f);
std::string SiaArc(const std::string& word, double i, double j, double x, double y,
                   double reference, double c, double a, double f);
std::string SiaArcCentre(const std::string& word, double i, double j, double c, double a, double f);
// "0.000": three decimals with a point, whatever the locale.
std::string SiaFixed3(double v);
// A whole number, halves to even.
std::string SiaWhole(double v);

// "<stem>_<n>.Sia"
std::string ChampionFileName(const std::string& stem, int n);

}  // namespace vetrix
