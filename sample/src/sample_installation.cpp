// The sample installation of the accounting product: the companies the suite
// is shown and tried with.
//   000101  Caffè Roma: current archive of 2005, monthly, euro, a full journal
//   000102  Bianchi: 2005 closed in its earlier-years folder (HEPUL.05), and
//           the current archive of 2006 that takes the VAT credit
//   000103  Neri: fiscal year from July to June; journal kept over several
//           years, the previous fiscal year in HEPUL.04 / TIPUL1.04
//   000104  Verdi: a lire archive, flat-rate regime "C" at 50 %, no entries
#include "platform/cp437.h"
#include "sample/kedro_installation.h"

namespace kevul::sample {

using namespace kevul::literals;

namespace {

// Archive gives these four accounts to each company. They follow three other records in HEPUL,
// which is why the tests count 7 there even for a company without entries.
std::vector<Account> VatAccounts() {
  return {
      {"10001", ' ', "CLIENTI", std::string(16, '0')},
      {"20010", ' ', "IVA SU VENDITE", std::string(16, '0')},
      {"20020", ' ', "IVA SU ACQUISTI", std::string(16, '0')},
      {"20030", ' ', "IVA INDETRAIBILE PX", std::string(16, '0')},
  };
}

// A journal row: sale or purchase of taxable cents at a rate code.
JournalEntry Row(int day, int month, int row, int causal, std::string document, std::string year,
                 long long taxable, std::string rate, long long vat) {
  // row numbers the entries of one date: the two of 15 January are rows 1 and 2. The VAT is taken
  // as given, not worked out, so the caller must pass a matching amount, such as 20000 for 100000
  // at "20".
  JournalEntry e;
  e.day = day;
  e.month = month;
  e.row = row;
  e.causal = causal;
  e.document = std::move(document);
  e.year = std::move(year);
  // Causal codes below 500 are sales, the others purchases: 1 gives accounts 10001 and 20010, 501
  // gives 40001 and 20020.
  e.account = causal < 500 ? "10001" : "40001";
  e.counterAccount = causal < 500 ? "20010" : "20020";
  e.rateCode = std::move(rate);
  e.taxableCents = taxable;
  e.vatCents = vat;
  return e;
}

CompanyArchive Archive(std::string code, std::string folder, bool previous, std::string year, std::string name) {
  CompanyArchive a;
  a.company = std::move(code);
  a.folder = std::move(folder);
  a.previousYears = previous;
  a.year.year = std::move(year);
  a.year.name = std::move(name);
  a.accounts = VatAccounts();
  return a;
}

// The archive of an earlier fiscal year, closed, in the "QVP" folder.
CompanyArchive Closed(std::string code, std::string folder, std::string name, std::string first, std::string last,
                      int periodKind) {
  // The year comes from the last day, "300605" giving "05", and has to be read before last is
  // moved away below. For Neri it differs from the .04 of the file names, which is the year the
  // fiscal year began in.
  CompanyArchive a = Archive(std::move(code), std::move(folder), true, last.substr(4, 2), std::move(name));
  a.year.firstDay = std::move(first);
  a.year.lastDay = std::move(last);
  a.settings.vatPeriodKind = periodKind;
  a.settings.state = '-';
  return a;
}

CompanyArchive Cafe() {
  CompanyArchive a = Archive("000101", "00001", false, "05", std::string("Caffè Roma s.n.c."_cp));
  a.settings.vatPeriodKind = 0;
  a.journal = {
      Row(15, 1, 1, 1, "000001", "05", 100000, "20", 20000),
      Row(15, 1, 2, 1, "000001", "05", 30000, "10", 3000),
      Row(31, 1, 1, 2, "", "05", 50000, "10", 5000),
      Row(10, 2, 1, 501, "A00017", "05", 40000, "20", 8000),
      Row(12, 3, 1, 3, "000002", "05", 10000, "20", 2000),
      Row(20, 4, 1, 501, "A00031", "05", 30000, "V2", 3000),
  };
  // Booked in lire only: the euro amounts are the suite's to work out.
  JournalEntry lire = Row(5, 5, 1, 502, "A00040", "05", 0, "20", 0);
  // Row needs some number for the cents; the reset makes them absent rather than zero, and the
  // tests expect blanks in those columns. At 1936.27 lire to the euro, 193627 lire are 100.00 euro
  // and the VAT of 38725 is 20.00.
  lire.taxableCents.reset();
  lire.vatCents.reset();
  lire.taxableLire = 193627;
  lire.vatLire = 38725;
  a.journal.push_back(lire);
  JournalEntry cancelled = Row(10, 6, 1, 1, "000003", "05", 25000, "20", 5000);
  // A left-out entry still takes its record, the eighth, which begins with "FD" instead of "F ".
  cancelled.leftOut = true;
  a.journal.push_back(cancelled);
  JournalEntry december = Row(15, 12, 1, 1, "000004", "05", 200000, "04", 8000);
  // Makes the operation day differ from the entry day: this record reads 151201 and then 1012,
  // where the first one repeats its own 1501.
  december.operationDay = 10;
  a.journal.push_back(december);
  return a;
}

std::vector<CompanyArchive> Bianchi() {
  // Both archives share the folder code 00002; their kind sets them apart, as QVP00002 and
  // QVE00002.
  CompanyArchive closed = Closed("000102", "00002", "Bianchi Ferramenta S.r.l.", "010105", "311205", 1);
  closed.journal = {
      Row(20, 3, 1, 1, "000001", "05", 120000, "20", 24000),
      Row(18, 7, 1, 501, "F00210", "05", 80000, "20", 16000),
      Row(9, 11, 1, 601, "UE0001", "05", 60000, "20", 12000),
  };
  CompanyArchive current = Archive("000102", "00002", false, "06", "Bianchi Ferramenta S.r.l.");
  current.settings.vatPeriodKind = 1;
  current.journal = {Row(12, 1, 1, 1, "000001", "06", 15000, "20", 3000)};
  return {closed, current};
}

std::vector<CompanyArchive> Neri() {
  CompanyArchive previous = Closed("000103", "00003", "Neri Trasporti S.p.A.", "010704", "300605", 0);
  // One fiscal year spans two calendar years, so October carries "04" while February and June
  // carry "05".
  previous.journal = {
      Row(14, 10, 1, 1, "000120", "04", 90000, "20", 18000),
      Row(17, 2, 1, 1, "000190", "05", 70000, "20", 14000),
      Row(3, 6, 1, 501, "T00950", "05", 20000, "10", 2000),
  };
  CompanyArchive current = Archive("000103", "00003", false, "05", "Neri Trasporti S.p.A.");
  current.year.firstDay = "010705";
  current.year.lastDay = "300606";
  current.settings.vatPeriodKind = 0;
  current.flags.multiYearJournal = true;
  current.journal = {
      Row(22, 9, 1, 1, "000005", "05", 110000, "20", 22000),
      Row(30, 11, 1, 501, "T01010", "05", 45000, "V1", 9000),
      Row(16, 1, 1, 1, "000012", "06", 65000, "20", 13000),
  };
  return {previous, current};
}

CompanyArchive Verdi() {
  // The journal stays empty, yet TIPUL1 is still written, with zero bytes.
  CompanyArchive a = Archive("000104", "00004", false, "05", "Verdi Giuseppe");
  a.settings.vatPeriodKind = 1;
  a.settings.regimeLetter = 'C';
  a.settings.flatRate = 50;
  a.flags.euro = false;
  return a;
}

}  // namespace

Installation SampleInstallation() {
  Installation inst;
  inst.taxYear = "05";
  inst.rates = {
      {0, 0, "NON IMPONIBILE"},
      {1, 20, "ALIQUOTA ORDINARIA"},
      {2, 10, "ALIQUOTA RIDOTTA"},
      {3, 4, "ALIQUOTA MINIMA"},
  };
  // The causal codes follow the rates in KEDROTAB.05: 4 and 7 make its 11 records, and causal code
  // 3 is record 7.
  inst.causals = {
      {1, '1', ' ', ' ', "FATTURA DI VENDITA"},
      {2, '1', ' ', ' ', "CORRISPETTIVI"},
      {3, '3', ' ', ' ', "NOTA DI CREDITO A CLIENTE"},
      {501, '2', ' ', ' ', "FATTURA DI ACQUISTO"},
      {502, '4', ' ', ' ', "NOTA DI CREDITO DA FORNITORE"},
      {601, '2', ' ', ' ', "ACQUISTO INTRACOMUNITARIO"},
      {602, '4', '2', ' ', "NOTA DI CREDITO INTRACOMUNITARIA"},
  };
  // The order of the archives fixes the records of KEDROCOD and the indexes the tests change: 0 is
  // Caffè Roma, 1 and 2 are Bianchi, 3 and 4 Neri, 5 Verdi.
  inst.archives.push_back(Cafe());
  for (auto& a : Bianchi()) inst.archives.push_back(std::move(a));
  for (auto& a : Neri()) inst.archives.push_back(std::move(a));
  inst.archives.push_back(Verdi());
  inst.parameters = ProductParameters{
      "C:\\KEVUL\\STAMPE\\",
      "C:\\PROGRA~1\\MICROS~1\\OFFICE11\\WINWORD.EXE",
      "XP",
      "C:\\PROGRA~1\\PDFCREATOR\\PDFCREATOR.EXE",
  };
  inst.extraFolders = {"KEVUL\\STAMPE"};
  inst.printer = PrinterSettings{-1, 1};
  TransferBatch batch;
  // Four digits here, against the two of taxYear; left empty, the batch would make no import file.
  batch.importYear = "2006";
  inst.transfer = batch;
  return inst;
}

}  // namespace kevul::sample
