// The form printer on the sample installation.
#include <gtest/gtest.h>

#include <iostream>

#include "print_fixture.h"

namespace kevul {
namespace {

class FormsPrintTest : public testsupport::PrintFixture {};

TEST_F(FormsPrintTest, Smoke) {
  const ChainRecord run = Print(FormJob(20, testsupport::formrow::kReturn, 1, 1, 14));
  for (auto& p : run.programs) std::cerr << p << " ";
  std::cerr << "\nfailure=" << run.failure << "\nmsg=" << returned.MessageText << "\n";
  std::string sink = Sink();
  for (char& c : sink) if (c == '\r') c = '|';
  std::cerr << sink << "\n";
  for (int r = 1; r <= 25; ++r) std::cerr << platform->screen.RowText(r) << "\n";
}

}  // namespace
}  // namespace kevul
