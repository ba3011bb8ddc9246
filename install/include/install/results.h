// The installer's result codes: the first code a phase leaves ends the
// run, and selects the message shown on the message line and the seconds
// it stays there before the program ends or hands the code to the start
// program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kevul::install {

namespace result {
inline constexpr std::int16_t kInvalidCommand = 298;
inline constexpr std::int16_t kUninstallDone = 299;
inline constexpr std::int16_t kInstallDone = 300;
inline constexpr std::int16_t kDosTooOld = 301;
inline constexpr std::int16_t kNoHardDisk = 302;
inline constexpr std::int16_t kNetworkInactive = 303;
inline constexpr std::int16_t kBothFloppies = 305;
inline constexpr std::int16_t kInvalidInstallMode = 306;
inline constexpr std::int16_t kBadProgramDisk1 = 307;
inline constexpr std::int16_t kBadProgramDisk2 = 308;
inline constexpr std::int16_t kExtractFailed = 309;
inline constexpr std::int16_t kCopyFailed = 310;
inline constexpr std::int16_t kUsersConnected = 311;
inline constexpr std::int16_t kLinkFailed = 312;
inline constexpr std::int16_t kSaveInstallFailed = 313;
inline constexpr std::int16_t kWindowsIconFailed = 314;
inline constexpr std::int16_t kDiskUnavailable = 317;
inline constexpr std::int16_t kBackupOnlyDisk = 318;
inline constexpr std::int16_t kDriveScanError = 319;
inline constexpr std::int16_t kInternetUpdateInvalid = 320;
inline constexpr std::int16_t kWriteProtected = 321;
inline constexpr std::int16_t kYearSaveFailed = 322;
inline constexpr std::int16_t kInternetUpdateIncomplete = 323;
inline constexpr std::int16_t kInternetUpdateMissing = 324;
inline constexpr std::int16_t kOtherUsersConnected = 394;
inline constexpr std::int16_t kProbableFault = 395;
inline constexpr std::int16_t kInstallFailed = 396;
inline constexpr std::int16_t kInstallInterrupted = 397;
inline constexpr std::int16_t kOperationInterrupted = 398;
inline constexpr std::int16_t kInstallCancelled = 399;
inline constexpr std::int16_t kPreparationDone = 400;
inline constexpr std::int16_t kInvalidPreparationMode = 401;
inline constexpr std::int16_t kDosUnsuitable = 402;
inline constexpr std::int16_t kNoArchiver = 403;
inline constexpr std::int16_t kNoCopyTool = 404;
inline constexpr std::int16_t kFormatFailed = 405;
inline constexpr std::int16_t kParameterFileMissing = 406;
inline constexpr std::int16_t kPreviousUpdateFailed = 407;
inline constexpr std::int16_t kDisk1StillInserted = 408;
inline constexpr std::int16_t kCompressFailed = 409;
inline constexpr std::int16_t kCdPreparationFailed = 494;
inline constexpr std::int16_t kUsbPreparationFailed = 495;
inline constexpr std::int16_t kDiskettePreparationFailed = 496;
inline constexpr std::int16_t kPreparationInterrupted = 498;
inline constexpr std::int16_t kDiskPreparationInterrupted = 499;

// The first code an installation or media preparation can end with, and
// the step between codes that mean success (300, 400; 600 and 700 for an
// Internet update).
inline constexpr std::int16_t kFirst = kInvalidCommand;
inline constexpr std::int16_t kSuccessStep = 100;
}  // namespace result

// What a code shows: the text for the message line and the seconds it
// stays. The texts name the version text (IncrementBase), the drive letter
// of the message (KeyText) and the two-digit year (FieldText) where a code
// asks for them; the preparation's success depends on the kind of media
// (DecodeRequest: 0 diskettes, -1 a CD, above 0 a USB stick).
struct ResultFacts {
  std::string version;
  std::string drive;
  std::string year;
  std::int16_t mediaKind = 0;
};

struct ResultMessage {
  std::string text;
  int seconds = 0;
};

// The row of a code; nullopt for a code without one (the message line
// keeps what it holds and the program does not wait).
std::optional<ResultMessage> MessageOfResult(std::int16_t code, const ResultFacts& facts);

// The code handed back to the start program: an Internet update
// (CurrentProgram 10 or more) adds 200 + 100 x (CurrentProgram MOD 10) to
// the codes of 300 and more.
std::int16_t CallerCode(std::int16_t code, std::int16_t currentProgram);

// A code handed back means success when it is a multiple of 100.
constexpr bool IsSuccess(std::int16_t callerCode) { return callerCode % result::kSuccessStep == 0; }

}  // namespace kevul::install
