/*
 * Pins the table that turns an installer result code into its message and waiting time, and the
 * arithmetic that turns it into the code handed to the calling program. MessageOfResult works from
 * the code and a set of ResultFacts alone, so no simulated machine is needed.
 */
#include <gtest/gtest.h>

#include "install/results.h"
#include "platform/cp437.h"

using namespace kevul;
using namespace kevul::install;
using namespace kevul::literals;

namespace {

TEST(InstallerResults, EveryCodeHasItsMessageAndWait) {
  // The facts fill the variable parts of the texts: the version in 300 and 400, the drive F in 317
  // and 318, the year 25 in 322. The last one, the kind of media, is 0 here and selects the
  // diskette wording of 400.
  const ResultFacts facts{"  9.02", "F", "25", 0};
  struct Case {
    std::int16_t code;
    int seconds;
    std::string text;
  };
  // Texts are compared character by character, so the two trailing blanks of 300 and the double
  // blank in 495 belong to them. The asterisk opens every text but those of 299, 300 and 400,
  // which report work that was completed. A text and its wait must be changed here together with
  // the table.
  const Case cases[] = {
      {298, 0, "*Comando non valido"},
      {299, 0, "Disinstallazione KEVUL terminata"},
      {300, 8, "Installazione KEVUL  9.02 terminata  "},
      {301, 10, "*Versione DOS inferiore a 5"},
      {302, 90, "*Nessun disco fisso rilevato"},
      {303, 90, "*Rete non attiva: installazione impossibile"},
      {305, 3, std::string("*KEVUL su entrambe le unità A: e B:"_cp)},
      {306, 10, "*Modo di installazione KEVUL non valido"},
      {307, 3, "*Disco programmi 1 non valido"},
      {308, 3, "*Disco programmi 2 non valido"},
      {309, 90, "*Decompressione programmi non riuscita"},
      {310, 90, "*Copia programmi non riuscita"},
      {311, 10, "*Utenti collegati: operazione impossibile"},
      {312, 10, "*Collegamento con 740, 750, 760 non riuscito"},
      {313, 10, "*Installazione KEVUL salvataggio non riuscita"},
      {314, 200, "*Installazione KEVUL su Windows non riuscita"},
      {317, 200, "*Disco F non disponibile"},
      {318, 200, "*Disco F solo per salvataggio"},
      {319, 90, std::string("*Errore di determinazione delle unità disco"_cp)},
      {320, 200, "*Aggiornamento via Internet non valido!"},
      {321, 200, "*Protezione da scrittura: installazione inibita"},
      {322, 200, "*Salvataggio esercizio 25 non riuscito"},
      {323, 3, "*Aggiornamento via Internet incompleto!"},
      {324, 3, "*Aggiornamento via Internet mancante!"},
      {394, 200, "*Installazione fallita: altri utenti collegati?"},
      {395, 200, "*Installazione non riuscita, probabile guasto"},
      {396, 200, "*Installazione KEVUL non riuscita"},
      {397, 90, "*Installazione KEVUL interrotta"},
      {398, 3, "*Operazione interrotta"},
      {399, 3, "*Installazione KEVUL interrotta"},
      {400, 2, "Preparazione dischetti KEVUL  9.02 terminata"},
      {401, 90, "*Modo di preparazione dischetti non valido"},
      {402, 200, "*Versione DOS non idonea"},
      {403, 90, "*Programma di compresssione non presente"},
      {404, 90, "*Programma KEDROPIA non presente"},
      {405, 90, "*Formattazione non riuscita"},
      {406, 20, "*KEVUL incompleto: manca file KEVULPAR"},
      {407, 20, "*Precedente aggiornamento non riuscito"},
      {408, 3, "*Disco programmi 2 non valido"},
      {409, 90, "*Compressione programmi non riuscita"},
      {494, 200, "*Preparazione CD programmi KEVUL non riuscita"},
      {495, 200, "*Preparazione memoria USB  KEVUL non riuscita"},
      {496, 200, "*Preparazione dischetti non riuscita"},
      {498, 3, "*Operazione interrotta"},
      {499, 3, "*Preparazione dischetti interrotta"},
  };
  for (const Case& c : cases) {
    const auto m = MessageOfResult(c.code, facts);
    // This has to be an ASSERT: the next lines dereference the result, which is empty for a code
    // without a row.
    ASSERT_TRUE(m.has_value()) << c.code;
    EXPECT_EQ(m->text, c.text) << c.code;
    EXPECT_EQ(m->seconds, c.seconds) << c.code;
  }
  // Codes without a row: the message line keeps its text, no wait.
  for (int code : {0, 304, 315, 316, 325, 393, 410, 497, 500}) EXPECT_FALSE(MessageOfResult(static_cast<std::int16_t>(code), facts)) << code;
}

TEST(InstallerResults, PreparationSuccessByKindOfMedia) {
  struct Case {
    std::int16_t kind;
    int seconds;
    std::string text;
  };
  // One code has three wordings, chosen by the kind of media. The version brings its own leading
  // blank, so " 10.01" separates itself from the word before it; with "  9.02" two blanks appear.
  // The waits differ too: 2 seconds for diskettes, 200 for a CD and 3 for a USB stick.
  for (const Case& c : {Case{0, 2, "Preparazione dischetti KEVUL 10.01 terminata"},
                        Case{-1, 200, "Preparazione CD KEVUL 10.01 terminata"},
                        Case{5, 3, "Preparazione memoria USB 10.01 terminata"}}) {
    const auto m = MessageOfResult(result::kPreparationDone, ResultFacts{" 10.01", "", "", c.kind});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, c.text);
    EXPECT_EQ(m->seconds, c.seconds);
  }
}

TEST(InstallerResults, InternetUpdateHandsBackThreeHundredMore) {
  struct Case {
    std::int16_t code, program, handed;
  };
  // Program 11 gets 300 added, so 300 becomes 600 and 320 becomes 620, but 298 and 299 pass
  // unchanged. Program 10 gets 200 added, 300 to 500. Programs 0, 1 and 6 receive the code as it
  // is.
  for (const Case& c : {Case{300, 11, 600}, Case{320, 11, 620}, Case{299, 11, 299}, Case{298, 11, 298},
                        Case{300, 1, 300}, Case{320, 0, 320}, Case{400, 1, 400}, Case{300, 10, 500},
                        Case{300, 6, 300}}) {
    EXPECT_EQ(CallerCode(c.code, c.program), c.handed) << c.code << " from " << c.program;
  }
  // Success is asked of the code after the shift: 600 is the finished installation seen by program
  // 11. A completed removal, 299, does not count as success although its message carries no
  // asterisk.
  EXPECT_TRUE(IsSuccess(600));
  EXPECT_FALSE(IsSuccess(620));
  EXPECT_FALSE(IsSuccess(299));
}

}  // namespace
