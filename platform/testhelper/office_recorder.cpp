// A stand-in office program for the tests: it appends each argument after
// the first, one a line, to the file its first argument names, followed by
// the bytes of the file the last argument names as it found it.
//
//   kevul_office_recorder <record file> <argument>...
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::ofstream record(argv[1], std::ios::binary | std::ios::app);
  for (int i = 2; i < argc; ++i) record << "argument " << argv[i] << '\n';
  if (argc > 2) {
    std::ifstream document(argv[argc - 1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(document)), std::istreambuf_iterator<char>());
    record << "document " << bytes.size() << " bytes\n" << bytes;
  }
  return record ? 0 : 1;
}
