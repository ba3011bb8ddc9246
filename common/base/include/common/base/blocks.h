// The two blocks of variables through which the modules talk.
//
// SharedBlock: declared alike by every program; it survives a chain to the
// next program together with the open map file (file 1) and forms archive
// (file 2). Library part first, then the program part. Integers are 16-bit
// signed, texts are CP437 byte strings, as the programs keep them.
//
// EditorBlock: the running program's work area of the field editor, the
// message line, the printer driver and the form engine; it starts empty in
// every program and does not survive a chain.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kevul {

struct SharedBlock {
  // ---- library part
  std::string MessageText;        // message for the message line (cleared once shown)
  std::string QuadroBases;        // 200 bytes: two-byte LE first record of each table
  std::string CompanyCodes;       // six characters per company
  double FieldRef = 0;            // archive field reference
  double FieldValue = 0;          // value read from or written to an archive field
  std::int16_t MessageRow = 0;    // row of the message line (0 default, -1 error box)
  std::int16_t MessageColumn = 0;
  std::int16_t CursorColumn = 0;  // cursor column inside the edited field (-1 end)
  std::int16_t CursorShape = 0;   // cursor end line (13 monochrome, 7 colour)
  std::int16_t FieldLevel = 0;
  std::int16_t FieldRepeatLevel = 0;
  std::int16_t FieldType = 0;
  std::int16_t StatusCode = 0;
  std::int16_t KeyCode = 0;
  std::int16_t MessageWidth = 0;
  std::int16_t LastMessageCode = 0;
  std::int16_t FieldColors = 0;   // foreground * 100 + background
  std::int16_t FieldRow = 0;
  std::int16_t FieldColumn = 0;
  std::int16_t FieldLength = 0;
  std::int16_t FieldAttributes = 0;
  std::int16_t PrintCommand = 0;
  std::int16_t CompanyListOffset = 0;
  std::int16_t CompanyCount = 0;
  std::int16_t CompanyBlockSize = 0;
  std::int16_t ListRecord = 0;
  std::int16_t UserNumber = 0;
  std::int16_t CurrentCompany = 0;
  std::int16_t MonoDisplay = 0;
  std::int16_t KeepScreenOnce = 0;
  std::int16_t ActivityFlag = 0;
  std::int16_t AccountingLink = 0;
  std::int16_t MousePosition = 0;  // 100 * row + column before a chain
  std::int16_t ProgramArgument = 0;
  std::int16_t NextProgram = 0;
  std::int16_t CurrentProgram = 0;
  std::int16_t ReturnStatus = 0;
  // ---- program part
  std::string ParameterRecord;    // 1-160 the suite's own, 161 on the accounting product's
  std::string ProgramDir;
  std::string DataDir;
  std::string InstallSource;
  std::int16_t ScratchFlagA = 0;
  std::int16_t ScratchFlagB = 0;
  std::string TransferYear;
  std::string ArchiveRecord;      // record buffer of file 2, bound to it
  std::string DefaultStatusText;
  std::string OutputFile;
  std::int16_t InstallerMode = 0;

  friend bool operator==(const SharedBlock&, const SharedBlock&) = default;
};

// Every field of the block in its order, for serialisation and tests.
template <typename Block, typename Visitor>
void VisitFields(Block& b, Visitor&& v) {
  v("MessageText", b.MessageText);
  v("QuadroBases", b.QuadroBases);
  v("CompanyCodes", b.CompanyCodes);
  v("FieldRef", b.FieldRef);
  v("FieldValue", b.FieldValue);
  v("MessageRow", b.MessageRow);
  v("MessageColumn", b.MessageColumn);
  v("CursorColumn", b.CursorColumn);
  v("CursorShape", b.CursorShape);
  v("FieldLevel", b.FieldLevel);
  v("FieldRepeatLevel", b.FieldRepeatLevel);
  v("FieldType", b.FieldType);
  v("StatusCode", b.StatusCode);
  v("KeyCode", b.KeyCode);
  v("MessageWidth", b.MessageWidth);
  v("LastMessageCode", b.LastMessageCode);
  v("FieldColors", b.FieldColors);
  v("FieldRow", b.FieldRow);
  v("FieldColumn", b.FieldColumn);
  v("FieldLength", b.FieldLength);
  v("FieldAttributes", b.FieldAttributes);
  v("PrintCommand", b.PrintCommand);
  v("CompanyListOffset", b.CompanyListOffset);
  v("CompanyCount", b.CompanyCount);
  v("CompanyBlockSize", b.CompanyBlockSize);
  v("ListRecord", b.ListRecord);
  v("UserNumber", b.UserNumber);
  v("CurrentCompany", b.CurrentCompany);
  v("MonoDisplay", b.MonoDisplay);
  v("KeepScreenOnce", b.KeepScreenOnce);
  v("ActivityFlag", b.ActivityFlag);
  v("AccountingLink", b.AccountingLink);
  v("MousePosition", b.MousePosition);
  v("ProgramArgument", b.ProgramArgument);
  v("NextProgram", b.NextProgram);
  v("CurrentProgram", b.CurrentProgram);
  v("ReturnStatus", b.ReturnStatus);
  v("ParameterRecord", b.ParameterRecord);
  v("ProgramDir", b.ProgramDir);
  v("DataDir", b.DataDir);
  v("InstallSource", b.InstallSource);
  v("ScratchFlagA", b.ScratchFlagA);
  v("ScratchFlagB", b.ScratchFlagB);
  v("TransferYear", b.TransferYear);
  v("ArchiveRecord", b.ArchiveRecord);
  v("DefaultStatusText", b.DefaultStatusText);
  v("OutputFile", b.OutputFile);
  v("InstallerMode", b.InstallerMode);
}

// The block as bytes: a tag, then each field in order (integers 2 bytes,
// doubles 8 bytes, little-endian; texts as a 4-byte length and the bytes).
std::string SerializeSharedBlock(const SharedBlock& block);
// False (block untouched) when the bytes are not a whole, valid block.
bool DeserializeSharedBlock(std::string_view bytes, SharedBlock& block, std::string* error = nullptr);

struct EditorBlock {
  std::string KeyText;       // raw key string of GetKey; packed hot-spot records
  std::string FieldText;     // edit buffer
  std::string FieldBlank;    // empty display form of the field
  std::string FieldMask;     // picture or mask
  std::string FieldAuxText;  // completion digits of dates; print job title
  std::string FieldDisplay;  // display form after editing
  std::string FieldBefore;   // content before editing
  std::string IncrementBase; // value continued by "+" in the first column
  std::string CharWork;      // one-character work text
  std::string SpoolPath;     // spool or export file path
  std::int16_t EditOption = 0;     // CopyFile block size; kind of tax id found
  std::int16_t DecodeRequest = 0;  // 1 = CheckTaxId also decodes
  std::int16_t LastPanel = 0;
  std::int16_t UpdateFlag = 0;
  std::int16_t SourceKind = 0;
  std::int16_t PanelShown = 0;
  std::int16_t MessageForeground = 0;  // negative = keep colours after the call
  std::int16_t MessageBackground = 0;
  std::string PrintText;       // line for PrintLine
  std::string MapLineBuffer;   // line just read by ReadViewLine
  double TypedValue = 0;       // value of the field just typed

  friend bool operator==(const EditorBlock&, const EditorBlock&) = default;
};

}  // namespace kevul
