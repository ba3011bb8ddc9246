/*
 * Turns one line of fixed columns, counted from 1, into an F24LayoutLine. ParseF24LayoutLine cuts
 * out the numbers through Number and the single characters through CharAt, and keeps nothing
 * between calls. Bad input is not reported: a malformed number becomes 0 and a character past the
 * end of the line a blank.
 */
#include "telematic/f24layout.h"

#include "common/base/textutil.h"

namespace kevul {

namespace {

constexpr int kTypeColumn = 1, kArchiveMarkColumn = 3, kKindColumn = 11;
constexpr int kTableColumn = 14, kRowColumn = 16, kValueColumn = 19, kLengthColumn = 22;
constexpr int kPositionColumn = 25, kWidthColumn = 30, kCommandColumn = 35;
constexpr int kConstantColumn = 36, kConstantLength = 6, kComputedLength = 2;
constexpr int kDescriptionColumn = 42, kRowOffsetColumn = 49;
constexpr char kArchiveMark = 'D';

// The whole number of the digits of a column span; 0 unless every
// character is a digit or a blank (blanks around the digits allowed).
int Number(std::string_view line, int column, int n) {
  // Only outer blanks are trimmed, so " 7 " gives 7 while "1 2" gives 0. The widest span read has
  // four digits, so the value cannot overflow.
  const std::string field = text::FieldOf(line, column, n);
  const std::string_view digits = text::Trim(field);
  int value = 0;
  for (char c : digits) {
    if (!text::IsDigit(c)) return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

char CharAt(std::string_view line, int column) {
  return static_cast<std::size_t>(column) <= line.size() ? line[static_cast<std::size_t>(column - 1)] : ' ';
}

}  // namespace

F24LayoutLine ParseF24LayoutLine(std::string_view line) {
  F24LayoutLine out;
  out.type = CharAt(line, kTypeColumn);
  out.fromArchive = CharAt(line, kArchiveMarkColumn) == kArchiveMark;
  out.kind = Number(line, kKindColumn, 1);
  out.table = Number(line, kTableColumn, 2);
  out.row = Number(line, kRowColumn, 3);
  out.column = Number(line, kValueColumn, 3);
  out.length = Number(line, kLengthColumn, 2);
  out.position = Number(line, kPositionColumn, 4);
  out.width = Number(line, kWidthColumn, 4);
  out.command = CharAt(line, kCommandColumn);
  out.constant = std::string(text::TrimRight(text::FieldOf(line, kConstantColumn, kConstantLength)));
  // Columns 36 and 37 are read twice, as the start of the constant and as a number of their own.
  const int computed = text::TwoDigitValue(text::FieldOf(line, kConstantColumn, kComputedLength));
  out.computed = computed < 0 ? 0 : computed;
  // On a line that ends well before this column, substr would throw.
  if (line.size() >= static_cast<std::size_t>(kDescriptionColumn))
    out.description = std::string(text::TrimRight(line.substr(kDescriptionColumn - 1)));
  // Column 49 is also the eighth character of the description, which keeps it.
  const char offset = CharAt(line, kRowOffsetColumn);
  out.rowOffset = text::IsDigit(offset) ? offset - '0' : 0;
  return out;
}

}  // namespace kevul
