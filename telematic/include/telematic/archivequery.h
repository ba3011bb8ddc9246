// The field query over another forms archive: the copy of an earlier year
// ("KEVULARC.nn" in the folder "\KEVUL\") or the archive of another year's
// installation ("\KEVULnn\KEVULARC."), read while the program keeps its own
// archive open as file 2. The archive is opened read-only with one query,
// its index (table bases and company codes, the layout of QuadroBases and
// CompanyCodes) is built from its directory records, fields are asked for
// by company code, and an empty query closes it.
//
// The query text, by reference:
//   14 characters  archive name (12, blank-padded) + file number (2 digits):
//                  open it; no field is read
//   30 characters  the same + a field query (16): open it unless it is the
//                  one open, then read the field
//   16 characters  field query: company code (6) + table (2) + row (3) +
//                  column (3) + length (2), in the archive open
//   empty          close the archive and forget its index
// A 14- or 30-character query is cut in the caller's variable to its part
// from character 15 on (the field query, or empty).
//
// Archive names: one beginning with "\KEVUL" is a folder, and "KEVULARC."
// of it is opened ("\KEVUL07\" opens "\KEVUL07\KEVULARC."); any other is a
// file of "\KEVUL\" ("KEVULARC.07" opens "\KEVUL\KEVULARC.07"; "KEVULARC"
// and a blank name open "\KEVUL\KEVULARC."). A name that would leave its
// folder ("..", a drive, wildcards) is refused as a bad file name. File
// number 0 takes the first free one, or the archive's own number when the
// query names the archive open; the forms archive's number 2 is refused,
// so that a query never closes the program's own archive.
#pragma once

#include <cstdint>
#include <string>

namespace kevul {

struct Library;

// StatusCode besides the DOS errors of the open and the reads.
inline constexpr std::int16_t kQueryCompanyMissing = 210;  // company code not in the archive: no message
inline constexpr std::int16_t kQueryKeyMismatch = 211;     // the record read carries another key
inline constexpr std::int16_t kQueryBadLength = 212;       // a query of a wrong length or form

// The query's lengths.
inline constexpr std::size_t kQueryOpenLength = 14;
inline constexpr std::size_t kQueryFieldLength = 16;
inline constexpr std::size_t kQueryFullLength = kQueryOpenLength + kQueryFieldLength;

// What the query keeps from one call to the next: the archive open, its
// index and the last company looked up.
struct ArchiveQueryState {
  std::string name;          // DOS name of the archive open
  std::int16_t fileNo = 0;   // its file number (0: none used yet)
  bool open = false;
  bool indexed = false;
  std::string bases;         // 200 bytes: table bases, block size at 199-200
  std::string codes;         // six characters a company
  std::string record;        // the file's record buffer
  std::string lastCode;      // the company looked up last, and its number
  int lastCompany = 0;
  bool limitsTaken = false;  // search limit and block size read from the index
  std::size_t searchLimit = 0;
  int blockSize = 0;
  std::string lastResult;
};

// The field's characters with trailing blanks removed, or "" (also for a
// missing or empty archive and a company not in it). StatusCode: 0, or the
// error met; errors other than a missing archive (53) and a missing
// company (210) are shown on the message line, with a pause of one second
// or a key: 211 "*Errore di lettura KEVUL " + table and row asked + " " +
// the key found, 212 "*Stringa di ricerca non valida", any other
// "*Archivio KEVUL non disponibile (err.n)".
std::string ReadArchiveField(Library& lib, std::string& query);

// The DOS name of the archive a query's name (12 characters) stands for,
// "" when the name would leave its folder.
std::string QueryArchiveName(const std::string& name);

}  // namespace kevul
