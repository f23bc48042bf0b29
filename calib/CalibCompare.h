#pragma once
// What a meter holds after a write, compared byte for byte with what was
// sent: the write is good only when the read-back is the same.
#include <string>
#include <vector>

#include "archive/Tarn2Records.h"
#include "i18n/Lang.h"

namespace tarn2 {

// Entries (0..19) whose 25 bytes differ.
std::vector<int> DifferentNames(const TMatNames& sent, const TMatNames& read);

// One place where the read-back differs: a group's material count
// (Material -1), or one coefficient of a material and sensor as encoded.
struct TCoeffDifference {
  int Group = 0;
  int Material = -1;
  int Sensor = 0;
  int Coeff = 0;
  float Sent = 0, Read = 0;  // the coefficients, or the counts
};
// The differences, group by group; a group whose count differs has only
// that one. Only the materials a group holds are sent, so only they count.
std::vector<TCoeffDifference> DifferentCoeffs(const TMatCoeffs& sent, const TMatCoeffs& read);
// The groups of the differences, each once, ascending.
std::vector<int> GroupsOf(const std::vector<TCoeffDifference>& diffs);

// The lines that tell the user what differs, one a difference:
// "Имя 3: записано «Дуб», прочитано «Дуб?»" / "Coefficients: Wood, Planar, material 1 (Береза), A0: written 0.000212,
// read 1.000212".
std::vector<std::u16string> NamesDifferenceLines(const std::vector<int>& entries, const TMatNames& sent,
                                                 const TMatNames& read, TLang lang);
std::vector<std::u16string> CoeffsDifferenceLines(const std::vector<TCoeffDifference>& diffs, const TMatNames& names,
                                                  TLang lang);

// A float with every digit needed to read it back exactly: "0.000212", "-5.9e-05".
std::string ExactFloat(float v);

}  // namespace tarn2
