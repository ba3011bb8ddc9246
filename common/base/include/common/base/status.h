// The values of StatusCode that mean the same in every module.
//
// StatusCode is the register through which the library reports: 0 all is
// well, 1 to 9 the condition of a field just edited, 10 a warning was shown,
// 99 an error was shown, -1 the field was left by navigation; 51 to 79 are
// the DOS file and device errors (DosError); 100 and above are codes of one
// module, named in that module's header.
#pragma once

#include <cstdint>

namespace kevul::status {

inline constexpr std::int16_t kLeftByNavigation = -1;
inline constexpr std::int16_t kOk = 0;

// The field conditions that EditField and the checks leave (1-9); each has a
// fixed text on the message line.
inline constexpr std::int16_t kChanged = 1;     // "** Immissione dati non ammessa" where no entry is allowed
inline constexpr std::int16_t kEmpty = 2;       // "** Dato mancante"
inline constexpr std::int16_t kBadNumber = 3;   // 3-5: "** Dato numerico non valido"
inline constexpr std::int16_t kBadNumberLast = 5;
inline constexpr std::int16_t kBadDate = 6;     // 6-8: "** Data non valida"
inline constexpr std::int16_t kBadDateLast = 8;
inline constexpr std::int16_t kNotAllowed = 9;  // "** Dato non ammesso"
inline constexpr std::int16_t kLastFieldCondition = 9;

// The DOS file and device errors (DosError's numbers).
inline constexpr std::int16_t kFirstDosError = 51;
inline constexpr std::int16_t kLastDosError = 79;

inline constexpr std::int16_t kWarningShown = 10;
// Codes 10 to 98 are not shown twice in a row: the same code again passes
// as 0 (the operator confirms a warning by trying once more).
inline constexpr std::int16_t kLastRepeatSuppressed = 98;
inline constexpr std::int16_t kErrorShown = 99;
// Codes above this one, and the field conditions, take a fixed text.
inline constexpr std::int16_t kLastArchiveMessage = 899;
inline constexpr std::int16_t kMessageArchiveUnavailable = 999;

// 100 + the open kind: the open created the file (it was not there).
inline constexpr std::int16_t kCreated = 100;

constexpr bool IsFieldCondition(int code) { return code >= kChanged && code <= kLastFieldCondition; }
constexpr bool IsBadNumber(int code) { return code >= kBadNumber && code <= kBadNumberLast; }
constexpr bool IsBadDate(int code) { return code >= kBadDate && code <= kBadDateLast; }
constexpr bool IsRepeatSuppressed(int code) { return code >= kWarningShown && code <= kLastRepeatSuppressed; }
// A field whose typed text was refused: a bad number or date, or a value
// not allowed (3 to 9).
constexpr bool IsRefused(int code) { return code >= kBadNumber && code <= kNotAllowed; }
constexpr bool IsDosError(int code) { return code >= kFirstDosError && code <= kLastDosError; }

}  // namespace kevul::status
