// Laser printing over overlays, through the raw port.
#include <gtest/gtest.h>

#include <iostream>

#include "print_fixture.h"

namespace kevul {
namespace {

class LaserTest : public testsupport::PrintFixture {};

TEST_F(LaserTest, Smoke) {
  FormState job = FormJob(60, testsupport::formrow::kF24, 8, 1, 14);
  job[PrintKind] = -6;
  const ChainRecord run = Print(job, "");
  for (auto& p : run.programs) std::cerr << p << " ";
  std::cerr << "\nfailure=" << run.failure << "\nmsg=" << returned.MessageText << "\n";
  std::string sink = Sink();
  for (char& c : sink) if (c == '\r') c = '|'; else if (c == 27) c = '~';
  std::cerr << sink << "\n";
  for (int r = 1; r <= 25; ++r) std::cerr << platform->screen.RowText(r) << "\n";
}

}  // namespace
}  // namespace kevul
