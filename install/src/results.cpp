/*
 * Turns a result code into a message text with its number of seconds, and into the code meant for
 * a calling program. MessageOfResult answers the preparation's success first, by the kind of
 * media, then searches a constant table for the other codes and puts the version, drive or year of
 * the run into the text where the row asks for it. CallerCode works on the number alone and does
 * not consult the table. Neither keeps any state, so they can be called in any order.
 */
#include "install/results.h"

#include <array>

#include "platform/cp437.h"

namespace kevul::install {

using namespace kevul::literals;

namespace {

// A fixed text, or one with a part of the run's facts put in.
enum class Fill : std::uint8_t { None, VersionBetween, DriveBetween, YearAfter };

// The texts are views, so they must point to constants that outlive the table, as string literals
// do.
struct ResultRow {
  std::int16_t code;
  int seconds;
  std::string_view text;   // the text, or the part before the fill
  Fill fill;
  std::string_view after;  // the part after the fill
};

constexpr ResultRow Row(std::int16_t code, int seconds, std::string_view text) {
  return {code, seconds, text, Fill::None, {}};
}
// No space is added around the fill. "*Disco " brings its own, while "Installazione KEVUL" does
// not, so the version must arrive with its leading space if one is wanted.
constexpr ResultRow Filled(std::int16_t code, int seconds, std::string_view before, Fill fill, std::string_view after) {
  return {code, seconds, before, fill, after};
}

// The search takes the first row with a matching code, so a second row for the same code would
// never be reached; otherwise the order has no effect. Only the uninstall and install successes
// lack the leading asterisk, and a new failure text should keep it. Texts with accented letters
// need the _cp suffix to match the screen's code page.
constexpr std::array kRows{
    Row(result::kInvalidCommand, 0, "*Comando non valido"),
    Row(result::kUninstallDone, 0, "Disinstallazione KEVUL terminata"),
    Filled(result::kInstallDone, 8, "Installazione KEVUL", Fill::VersionBetween, " terminata  "),
    Row(result::kDosTooOld, 10, "*Versione DOS inferiore a 5"),
    Row(result::kNoHardDisk, 90, "*Nessun disco fisso rilevato"),
    Row(result::kNetworkInactive, 90, "*Rete non attiva: installazione impossibile"),
    Row(result::kBothFloppies, 3, "*KEVUL su entrambe le unità A: e B:"_cp),
    Row(result::kInvalidInstallMode, 10, "*Modo di installazione KEVUL non valido"),
    Row(result::kBadProgramDisk1, 3, "*Disco programmi 1 non valido"),
    Row(result::kBadProgramDisk2, 3, "*Disco programmi 2 non valido"),
    Row(result::kExtractFailed, 90, "*Decompressione programmi non riuscita"),
    Row(result::kCopyFailed, 90, "*Copia programmi non riuscita"),
    Row(result::kUsersConnected, 10, "*Utenti collegati: operazione impossibile"),
    Row(result::kLinkFailed, 10, "*Collegamento con 740, 750, 760 non riuscito"),
    Row(result::kSaveInstallFailed, 10, "*Installazione KEVUL salvataggio non riuscita"),
    Row(result::kWindowsIconFailed, 200, "*Installazione KEVUL su Windows non riuscita"),
    Filled(result::kDiskUnavailable, 200, "*Disco ", Fill::DriveBetween, " non disponibile"),
    Filled(result::kBackupOnlyDisk, 200, "*Disco ", Fill::DriveBetween, " solo per salvataggio"),
    Row(result::kDriveScanError, 90, "*Errore di determinazione delle unità disco"_cp),
    Row(result::kInternetUpdateInvalid, 200, "*Aggiornamento via Internet non valido!"),
    Row(result::kWriteProtected, 200, "*Protezione da scrittura: installazione inibita"),
    Filled(result::kYearSaveFailed, 200, "*Salvataggio esercizio ", Fill::YearAfter, " non riuscito"),
    Row(result::kInternetUpdateIncomplete, 3, "*Aggiornamento via Internet incompleto!"),
    Row(result::kInternetUpdateMissing, 3, "*Aggiornamento via Internet mancante!"),
    Row(result::kOtherUsersConnected, 200, "*Installazione fallita: altri utenti collegati?"),
    Row(result::kProbableFault, 200, "*Installazione non riuscita, probabile guasto"),
    Row(result::kInstallFailed, 200, "*Installazione KEVUL non riuscita"),
    Row(result::kInstallInterrupted, 90, "*Installazione KEVUL interrotta"),
    Row(result::kOperationInterrupted, 3, "*Operazione interrotta"),
    Row(result::kInstallCancelled, 3, "*Installazione KEVUL interrotta"),
    Row(result::kInvalidPreparationMode, 90, "*Modo di preparazione dischetti non valido"),
    Row(result::kDosUnsuitable, 200, "*Versione DOS non idonea"),
    Row(result::kNoArchiver, 90, "*Programma di compresssione non presente"),
    Row(result::kNoCopyTool, 90, "*Programma KEDROPIA non presente"),
    Row(result::kFormatFailed, 90, "*Formattazione non riuscita"),
    Row(result::kParameterFileMissing, 20, "*KEVUL incompleto: manca file KEVULPAR"),
    Row(result::kPreviousUpdateFailed, 20, "*Precedente aggiornamento non riuscito"),
    Row(result::kDisk1StillInserted, 3, "*Disco programmi 2 non valido"),
    Row(result::kCompressFailed, 90, "*Compressione programmi non riuscita"),
    Row(result::kCdPreparationFailed, 200, "*Preparazione CD programmi KEVUL non riuscita"),
    Row(result::kUsbPreparationFailed, 200, "*Preparazione memoria USB  KEVUL non riuscita"),
    Row(result::kDiskettePreparationFailed, 200, "*Preparazione dischetti non riuscita"),
    Row(result::kPreparationInterrupted, 3, "*Operazione interrotta"),
    Row(result::kDiskPreparationInterrupted, 3, "*Preparazione dischetti interrotta"),
};

// The preparation's success by the kind of media.
struct PreparedRow {
  int seconds;
  std::string_view before;
};
constexpr PreparedRow kDiskettesPrepared{2, "Preparazione dischetti KEVUL"};
constexpr PreparedRow kCdPrepared{200, "Preparazione CD KEVUL"};
constexpr PreparedRow kUsbPrepared{3, "Preparazione memoria USB"};
// Closes all three success texts, after the version.
constexpr std::string_view kPreparedAfter = " terminata";

constexpr std::int16_t kInternetProgram = 10;
constexpr std::int16_t kInternetBase = 200;

}  // namespace

std::optional<ResultMessage> MessageOfResult(std::int16_t code, const ResultFacts& facts) {
  // This code has no row in the table, because its text and seconds depend on the media; it must
  // be answered before the search.
  if (code == result::kPreparationDone) {
    // Zero means diskettes, a negative kind the CD and a positive one the USB memory.
    const PreparedRow& row = facts.mediaKind == 0 ? kDiskettesPrepared : facts.mediaKind < 0 ? kCdPrepared : kUsbPrepared;
    return ResultMessage{std::string(row.before) + facts.version + std::string(kPreparedAfter), row.seconds};
  }
  for (const ResultRow& row : kRows) {
    if (row.code != code) continue;
    std::string text(row.text);
    switch (row.fill) {
      case Fill::None: break;
      case Fill::VersionBetween: text += facts.version; break;
      case Fill::DriveBetween: text += facts.drive; break;
      case Fill::YearAfter: text += facts.year; break;
    }
    text += row.after;
    return ResultMessage{std::move(text), row.seconds};
  }
  // A code without a row gives no message, and the caller has to handle the empty result.
  return std::nullopt;
}

// Codes below kInstallDone and programs below 10 pass through unchanged. Otherwise the last digit
// of the program number selects the step: program 12 gives code + 200 + 2 * kSuccessStep, program
// 10 only code + 200. The sum is formed as int and then narrowed, so it has to fit 16 bits.
std::int16_t CallerCode(std::int16_t code, std::int16_t currentProgram) {
  if (currentProgram < kInternetProgram || code < result::kInstallDone) return code;
  return static_cast<std::int16_t>(code + kInternetBase + result::kSuccessStep * (currentProgram % 10));
}

}  // namespace kevul::install
