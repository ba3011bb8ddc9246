// The files of the extraction for the tests: lines of the rules file and
// the accounting product's rate and causal table, built from plain values.
#pragma once

#include <string>
#include <vector>

#include "sample/kedro_records.h"

namespace kevul::testsupport {

// One line of the rules file: columns 1-7, then the groups from column 8,
// "." in column 80, CR LF.
inline std::string RulesLine(const std::string& head, const std::vector<std::string>& groups = {}) {
  std::string line = head;
  line.resize(7, ' ');
  for (const std::string& g : groups) line += g;
  line.resize(79, ' ');
  return line + ".\r\n";
}

inline std::string RulesFile(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l;
  return all;
}

// Rates 0 (0 %), 1 (20 %), 2 (10 %), 3 (4 %); sales 001-003 (003 a credit
// note), purchases 501, 502 (a credit note), 601, 602 (which must carry the
// tax year), 605 (its sign forced positive), 606 (reversed).
inline std::vector<sample::Causal> TestCausals() {
  return {{1, '1', ' ', ' ', "VENDITA"},          {2, '1', ' ', ' ', "CORRISPETTIVI"},
          {3, '3', ' ', ' ', "NOTA CREDITO"},     {501, '2', ' ', ' ', "ACQUISTO"},
          {502, '4', ' ', ' ', "NOTA DA FORNITORE"}, {601, '2', ' ', ' ', "INTRA"},
          {602, '4', '2', ' ', "NOTA INTRA"},     {605, '3', ' ', '1', "FORZATA"},
          {606, '1', '6', ' ', "ROVESCIATA"},     {101, '1', ' ', ' ', "A"},
          {102, '1', ' ', ' ', "B"},              {103, '1', ' ', ' ', "C"},
          {104, '1', ' ', ' ', "D"},              {105, '1', ' ', ' ', "E"}};
}

inline std::string TestCausalTable() {
  std::string t;
  for (const sample::VatRate& r : std::vector<sample::VatRate>{{0, 0, "ESENTE"}, {1, 20, "VENTI"}, {2, 10, "DIECI"}, {3, 4, "QUATTRO"}})
    t += sample::BuildVatRateRecord(r);
  for (const sample::Causal& c : TestCausals()) t += sample::BuildCausalRecord(c);
  return t;
}

}  // namespace kevul::testsupport
