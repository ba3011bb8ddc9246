// A small program for the file-sharing tests: it holds DOS files open on
// command, so that a test can meet a second, separate process. It reads one
// command per line on standard input and answers one line on standard
// output: the DOS error number, then any data.
//
//   kevul_file_holder <settings file>     (its [drives] give the drives)
//
//   open <n> <mode I|O|A|R|B> <access D|R|W|RW> <share C|DRW|DW|DR|DN> <length> <name>
//   close <n> | get <n> <record> | put <n> <record> <text> | read <n> <pos> <count>
//   write <n> <pos> <text> | lock <n> <first> <last> | unlock <n> <first> <last>
//   kill <name> | rename <from> <to> | chain <n>... (hands the files to a new
//   image of itself, which answers "ready") | quit
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/files.h"

using namespace kevul;

namespace {

bool ParseSpec(const std::string& m, const std::string& a, const std::string& s, int len, OpenSpec& out) {
  if (m == "I") out.mode = FileMode::Input;
  else if (m == "O") out.mode = FileMode::Output;
  else if (m == "A") out.mode = FileMode::Append;
  else if (m == "R") out.mode = FileMode::Random;
  else if (m == "B") out.mode = FileMode::Binary;
  else return false;
  if (a == "D") out.access = Access::Default;
  else if (a == "R") out.access = Access::Read;
  else if (a == "W") out.access = Access::Write;
  else if (a == "RW") out.access = Access::ReadWrite;
  else return false;
  if (s == "C") out.share = Share::Compatibility;
  else if (s == "DRW") out.share = Share::DenyReadWrite;
  else if (s == "DW") out.share = Share::DenyWrite;
  else if (s == "DR") out.share = Share::DenyRead;
  else if (s == "DN") out.share = Share::DenyNone;
  else return false;
  out.recordLength = len;
  return true;
}

std::string Rest(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  return rest;
}

// The hand-over of a chain in one argument: n fd mode access share length position record host|dos;...
std::string Encode(const std::vector<FileHandover>& files) {
  std::ostringstream o;
  for (const auto& f : files)
    o << f.number << ' ' << f.fd << ' ' << int(f.spec.mode) << ' ' << int(f.spec.access) << ' ' << int(f.spec.share)
      << ' ' << f.spec.recordLength << ' ' << f.position << ' ' << f.lastRecord << ' ' << f.hostPath << '|'
      << f.dosName << ';';
  return o.str();
}

std::vector<FileHandover> Decode(const std::string& text) {
  std::vector<FileHandover> out;
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ';')) {
    std::istringstream one(item);
    FileHandover f;
    int mode = 0, access = 0, share = 0;
    one >> f.number >> f.fd >> mode >> access >> share >> f.spec.recordLength >> f.position >> f.lastRecord;
    std::string names = Rest(one);
    f.spec.mode = static_cast<FileMode>(mode);
    f.spec.access = static_cast<Access>(access);
    f.spec.share = static_cast<Share>(share);
    f.hostPath = names.substr(0, names.find('|'));
    f.dosName = names.substr(names.find('|') + 1);
    out.push_back(f);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: kevul_file_holder <settings file> [hand-over]\n";
    return 2;
  }
  std::vector<std::string> errors;
  const Settings settings = Settings::Load(argv[1], &errors);
  DosWorld world(settings, &errors);
  FileTable files(&world);
  if (argc > 2) {
    const DosError e = files.ImportFromChain(Decode(argv[2]));
    std::cout << Code(e) << " ready" << std::endl;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    DosError e = DosError::None;
    std::string data;
    if (cmd == "quit") {
      break;
    } else if (cmd == "open") {
      int n = 0, len = 0;
      std::string m, a, s;
      in >> n >> m >> a >> s >> len;
      OpenSpec spec;
      e = ParseSpec(m, a, s, len, spec) ? files.Open(n, Rest(in), spec) : DosError::BadFileMode;
    } else if (cmd == "close") {
      int n = 0;
      in >> n;
      e = files.Close(n);
    } else if (cmd == "get") {
      int n = 0;
      long long r = 0;
      in >> n >> r;
      e = files.Get(n, r);
      if (e == DosError::None && files.RecordBuffer(n)) data = *files.RecordBuffer(n);
    } else if (cmd == "put") {
      int n = 0;
      long long r = 0;
      in >> n >> r;
      std::string text = Rest(in);
      std::string buffer;
      e = files.BindRecord(n, &buffer);
      buffer = text;
      if (e == DosError::None) e = files.Put(n, r);
      files.BindRecord(n, nullptr);
    } else if (cmd == "read") {
      int n = 0;
      long long pos = 0;
      std::size_t count = 0;
      in >> n >> pos >> count;
      e = files.ReadBytes(n, pos, data, count);
    } else if (cmd == "write") {
      int n = 0;
      long long pos = 0;
      in >> n >> pos;
      e = files.WriteBytes(n, pos, Rest(in));
    } else if (cmd == "lock" || cmd == "unlock") {
      int n = 0;
      long long first = 0, last = 0;
      in >> n >> first >> last;
      e = cmd == "lock" ? files.Lock(n, first, last) : files.Unlock(n, first, last);
    } else if (cmd == "kill") {
      e = files.Kill(Rest(in));
    } else if (cmd == "rename") {
      std::string from, to;
      in >> from >> to;
      e = files.Rename(from, to);
    } else if (cmd == "chain") {
      std::vector<int> numbers;
      int n = 0;
      while (in >> n) numbers.push_back(n);
      const std::string handover = Encode(files.ExportForChain(numbers));
      std::cout.flush();
      ::execl("/proc/self/exe", argv[0], argv[1], handover.c_str(), static_cast<char*>(nullptr));
      e = DosError::DeviceIO;
    } else {
      e = DosError::BadFileMode;
    }
    std::cout << Code(e);
    if (!data.empty()) std::cout << ' ' << data;
    std::cout << std::endl;
  }
  return 0;
}
